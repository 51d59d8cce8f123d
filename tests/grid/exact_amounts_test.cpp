// Currency and BCD amounts to the last cent: a formatted cell read from the column and painted,
// and footers that total the exact amounts the data layer holds, in the column's format.
#include "data/decimal.h"
#include "grid/kest_columns.h"
#include "ledger_grid_fixture.h"

namespace gridtest {
namespace {

using data::TFieldType;
using CT = grid::TKestCalcType;

constexpr const char* kAmounts[] = {"1234.50", "-3.25", "12345678901234.56"};
const QString kYuan = QStringLiteral("#,##0.00元");

// The three amounts in a currency and a BCD field; "shown" holds a text for the cell painted
// beside a formatted one.
std::unique_ptr<data::TClientDataSet> MakeAmounts() {
    auto ds = std::make_unique<data::TClientDataSet>();
    ds->AddFieldDef(QStringLiteral("cur"), TFieldType::ftCurrency, 2, 19);
    ds->AddFieldDef(QStringLiteral("bcd"), TFieldType::ftBCD, 2, 18);
    ds->AddFieldDef(QStringLiteral("shown"), TFieldType::ftString, 40);
    ds->CreateDataSet();
    for (const char* amount : kAmounts) {
        ds->Append();
        const data::Decimal d = data::Decimal::FromString(QString::fromLatin1(amount));
        ds->FieldByName(QStringLiteral("cur"))->SetAsDecimal(d);
        ds->FieldByName(QStringLiteral("bcd"))->SetAsDecimal(d);
        ds->Post();
    }
    ds->First();
    return ds;
}

class ExactAmounts : public LedgerGridTest {
protected:
    data::TField* F(const QString& name) const { return ledger->FieldByName(name); }
};

// The column reads the currency field in its display format, and the cell paints exactly what a
// text cell of the same words paints; the same holds for every record.
TEST_F(ExactAmounts, AFormattedCurrencyCellReadsAndPaintsItsDisplayFormat) {
    const struct {
        int record;
        const char* shown;
    } cases[] = {{0, "1,234.50元"}, {2, "12,345,678,901,234.56元"}};
    OpenDataSet(MakeAmounts(), QSize(420, 160));
    F(QStringLiteral("cur"))->SetDisplayFormat(kYuan);
    grid::TKestColumn* formatted = AddColumn(QStringLiteral("cur"), QStringLiteral("金额"), 190);
    grid::TKestColumn* text = AddColumn(QStringLiteral("shown"), QStringLiteral("金额"), 190);
    formatted->SetAlignment(grid::TAlignment::taRightJustify);
    text->SetAlignment(grid::TAlignment::taRightJustify);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ledger->First();
        ledger->MoveBy(c.record);
        ledger->Edit();
        F(QStringLiteral("shown"))->SetAsString(QString::fromUtf8(c.shown));
        ledger->Post();
        EXPECT_EQ(F(QStringLiteral("cur"))->DisplayText(), QString::fromUtf8(c.shown)) << "the field";
        EXPECT_EQ(formatted->DisplayText(), QString::fromUtf8(c.shown)) << "the column";
    }
    ledger->First();
    const QImage img = Grab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(img.copy(Cell(0, c.record)), img.copy(Cell(1, c.record))) << "the painted cell";
    }
}

// A footer totals currency and BCD amounts exactly and writes them in the field's format: the
// sum of the three is …465.81, where doubles make it …465.80. Averages keep four places past
// the amounts' own before the format rounds; counts are counts; a money column's footer gets
// the exact cents.
TEST_F(ExactAmounts, FootersOfCurrencyAndBcdColumnsAreExactInTheColumnsFormat) {
    const struct {
        const char* field;
        CT calc;
        QString format;
        const char* footer;
    } cases[] = {
        {"cur", CT::ctSum, kYuan, "12,345,678,902,465.81元"},
        {"bcd", CT::ctSum, kYuan, "12,345,678,902,465.81元"},
        {"cur", CT::ctSum, QString(), "12345678902465.81"},
        {"bcd", CT::ctSum, QString(), "12345678902465.81"},
        {"cur", CT::ctAveg, kYuan, "4,115,226,300,821.94元"},
        {"bcd", CT::ctAveg, QStringLiteral("0.000000"), "4115226300821.936667"},
        {"cur", CT::ctMax, kYuan, "12,345,678,901,234.56元"},
        {"bcd", CT::ctMin, kYuan, "-3.25元"},
        {"cur", CT::ctCount, kYuan, "3.00元"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(int(c.calc)) + " " + c.format.toStdString());
        OpenDataSet(MakeAmounts());
        grid::TKestColumn* col = AddColumn(QString::fromLatin1(c.field), QStringLiteral("x"), 200);
        F(QString::fromLatin1(c.field))->SetDisplayFormat(c.format);
        col->SetCalcType(c.calc);
        col->SetShowCalcValue(true);
        EXPECT_EQ(grid->FooterText(col), QString::fromUtf8(c.footer));
        Close();
    }

    OpenDataSet(MakeAmounts());
    grid::TKestColumn* money = AddColumn(QStringLiteral("cur"), QStringLiteral("x"), 200, grid::TKestDisplayStyle::dsMoney);
    money->SetCalcType(CT::ctSum);
    money->SetShowCalcValue(true);
    EXPECT_EQ(grid::FooterMoneyText(*money), QStringLiteral("1234567890246581"));
    // A change of one amount is summed again to the cent.
    ledger->Last();
    ledger->Edit();
    F(QStringLiteral("cur"))->SetAsDecimal(data::Decimal::FromString(QStringLiteral("0.01")));
    ledger->Post();
    EXPECT_EQ(grid::FooterMoneyText(*money), QStringLiteral("123126"));
}

}  // namespace
}  // namespace gridtest
