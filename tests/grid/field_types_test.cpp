// What the grid does by the type of a column's field and by the field's display format: red
// negatives, word wrap, stepping a value, the editor a column gets, the characters typed into
// it, the footer text and the progress bar's label.
#include <QApplication>

#include "grid/kest_calculator.h"
#include "grid/kest_columns.h"
#include "grid/kest_inplace_edit.h"
#include "ledger_grid_fixture.h"

namespace gridtest {
namespace {

using data::TFieldType;
using ES = grid::TKestEditStyle;

// One record with a field of every type the grid tells apart (all NULL); the test fills in
// what it reads.
std::unique_ptr<data::TClientDataSet> MakeTyped() {
    auto ds = std::make_unique<data::TClientDataSet>();
    ds->AddFieldDef(QStringLiteral("i16"), TFieldType::ftSmallint);
    ds->AddFieldDef(QStringLiteral("i32"), TFieldType::ftInteger);
    ds->AddFieldDef(QStringLiteral("i64"), TFieldType::ftLargeint);
    ds->AddFieldDef(QStringLiteral("w"), TFieldType::ftWord);
    ds->AddFieldDef(QStringLiteral("f"), TFieldType::ftFloat);
    ds->AddFieldDef(QStringLiteral("cur"), TFieldType::ftCurrency, 2, 19);
    ds->AddFieldDef(QStringLiteral("bcd"), TFieldType::ftBCD, 2, 18);
    ds->AddFieldDef(QStringLiteral("raw"), TFieldType::ftBytes);
    ds->AddFieldDef(QStringLiteral("s"), TFieldType::ftString, 20);
    ds->AddFieldDef(QStringLiteral("m"), TFieldType::ftMemo);
    ds->AddFieldDef(QStringLiteral("fm"), TFieldType::ftFmtMemo);
    ds->CreateDataSet();
    ds->Append();
    ds->Post();
    ds->First();
    return ds;
}

class FieldTypes : public LedgerGridTest {
protected:
    data::TField* F(const char* name) const { return ledger->FieldByName(QString::fromLatin1(name)); }
    // Writes the record's values (texts, through each field's conversion) and posts them.
    void Set(std::initializer_list<std::pair<const char*, const char*>> values) {
        ledger->Edit();
        for (const auto& [field, text] : values) F(field)->SetAsString(QString::fromUtf8(text));
        ledger->Post();
    }
};

// With RedWord a cell whose text starts with a minus is written red, without the minus, for
// whole numbers, words, floats, currency and byte strings; an exact decimal (BCD) and a text
// keep their minus in the cell's own colour. One column a field: the record holds one value
// of each.
TEST_F(FieldTypes, RedNegativesByFieldType) {
    const struct {
        const char* field;
        const char* value;
        const char* format;
        bool red;
    } cases[] = {
        {"i16", "-5", "", true},
        {"i32", "-5", "", true},
        {"i64", "-5", "", true},
        {"w", "5", "'-'0", true},  // a word has no sign: only its display format writes a minus
        {"f", "-2.5", "", true},
        {"cur", "-3.25", "", true},
        {"bcd", "-3.25", "", false},
        {"raw", "-7", "", true},
        {"s", "-7", "", false},
    };
    OpenDataSet(MakeTyped(), QSize(int(std::size(cases)) * 60 + 40, 120));
    for (const auto& c : cases) {
        AddColumn(QString::fromLatin1(c.field), QString::fromLatin1(c.field), 60);
        F(c.field)->SetDisplayFormat(QString::fromLatin1(c.format));
        Set({{c.field, c.value}});
    }
    grid->SetRedWord(true);
    const QImage img = Grab();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].field) + " " + cases[i].value + " " + cases[i].format);
        EXPECT_EQ(CountPixels(img, Cell(int(i), 0), IsRed) > 0, cases[i].red);
    }
}

// A column without its own word-wrap setting wraps the texts of string, memo and formatted
// memo fields, and nothing else.
TEST_F(FieldTypes, DefaultWordWrapByFieldType) {
    const struct {
        const char* field;
        bool wraps;
    } cases[] = {{"s", true}, {"m", true}, {"fm", true}, {"i32", false}, {"w", false},
                 {"f", false}, {"cur", false}, {"bcd", false}, {"raw", false}};
    OpenDataSet(MakeTyped());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        grid::TKestColumn* col = AddColumn(QString::fromLatin1(c.field), QString::fromLatin1(c.field), 40);
        EXPECT_EQ(col->WordWrap(), c.wraps);
        EXPECT_EQ(col->DefaultWordWrap(), c.wraps);
    }
}

// Stepping a value (a double click or Space on a column that steps) adds the step to a number
// of every kind, exactly for currency and BCD; NULL becomes 0; a step the field refuses (a word
// below 0 or above 65535, a small integer past 32767) leaves the value as it was and reports
// nothing; a text is not stepped.
TEST_F(FieldTypes, SteppingANumberByFieldType) {
    const struct {
        const char* field;
        const char* before;  // empty: NULL
        double step;
        const char* after;
    } cases[] = {
        {"i16", "5", 1, "6"},
        {"i16", "32767", 1, "32767"},
        {"i32", "-1", -1, "-2"},
        {"i64", "7", 1, "8"},
        {"w", "", 1, "0"},
        {"w", "3", 1, "4"},
        {"w", "65535", 1, "65535"},
        {"w", "0", -1, "0"},
        {"f", "2.5", 1, "3.5"},
        {"cur", "1.25", 0.1, "1.35"},
        {"cur", "", 1, "0"},
        {"bcd", "2.50", -1, "1.5"},
        {"bcd", "0.10", 0.2, "0.3"},
        // Past the 15 or so digits a double holds: a step by way of one loses the cents.
        {"cur", "1234567890123456.78", 0.01, "1234567890123456.79"},
        {"bcd", "1234567890123456.78", 0.01, "1234567890123456.79"},
        {"s", "7", 1, "7"},
    };
    OpenDataSet(MakeTyped());
    for (const char* f : {"i16", "i32", "i64", "w", "f", "cur", "bcd", "s"}) {
        AddColumn(QString::fromLatin1(f), QString::fromLatin1(f), 40)->SetDblClickNextValue(true);
    }
    Grab();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.before + " stepped by " + std::to_string(c.step));
        ledger->Edit();
        if (*c.before) F(c.field)->SetAsString(QString::fromLatin1(c.before));
        else F(c.field)->Clear();
        ledger->Post();
        grid->ColumnByName(QString::fromLatin1(c.field))->SetNextFieldValue(c.step);
        EXPECT_EQ(F(c.field)->AsString(), QString::fromLatin1(c.after));
        ledger->Cancel();
    }
}

// The editor a column gets by its field: a calendar for dates, a calculator for currency (not
// for a read-only column, nor for floats and BCD), and what may be typed into it: digits and
// signs for whole numbers and words, also a decimal point for BCD, also an exponent for floats
// and currency.
TEST_F(FieldTypes, EditorAndTypedCharactersByFieldType) {
    OpenDataSet(MakeTyped());
    for (const char* f : {"i16", "w", "f", "cur", "bcd", "s", "i64"})
        AddColumn(QString::fromLatin1(f), QString::fromLatin1(f), 50);
    const struct {
        const char* field;
        bool readOnly;
        ES style;
    } styles[] = {{"cur", false, ES::esCalculator}, {"cur", true, ES::esSimple}, {"f", false, ES::esSimple},
                  {"bcd", false, ES::esSimple},     {"w", false, ES::esSimple},    {"s", false, ES::esSimple}};
    for (const auto& s : styles) {
        SCOPED_TRACE(std::string(s.field) + (s.readOnly ? " read-only" : ""));
        grid::TKestColumn* col = grid->ColumnByName(QString::fromLatin1(s.field));
        col->SetReadOnly(s.readOnly);
        EXPECT_EQ(grid::GetColumnEditStyle(col), s.style);
        col->SetReadOnly(false);
    }
    const struct {
        const char* field;
        const char* keys;
        const char* refused;
    } typing[] = {
        {"i16", "0123456789+-", ".eE"}, {"w", "0123456789+-", ".eE"},   {"i64", "0123456789+-", ".eE"},
        {"bcd", "0123456789+-.", "eE"}, {"cur", "0123456789+-.eE", "x"}, {"f", "0123456789+-.eE", "x"},
        {"s", "x.e-1", ""},
    };
    for (const auto& t : typing) {
        grid->SetSelectedIndex(grid->ColumnByName(QString::fromLatin1(t.field))->Index());
        for (const char* k = t.keys; *k; ++k) EXPECT_TRUE(grid->CanEditAcceptKey(QLatin1Char(*k))) << t.field << " " << *k;
        for (const char* k = t.refused; *k; ++k)
            EXPECT_FALSE(grid->CanEditAcceptKey(QLatin1Char(*k))) << t.field << " " << *k;
    }
}

// The calculator opens by itself from a currency cell's button key and starts with the
// cell's amount.
TEST_F(FieldTypes, ACurrencyCellDropsDownTheCalculatorWithItsAmount) {
    OpenDataSet(MakeTyped());
    AddColumn(QStringLiteral("s"), QStringLiteral("s"), 60);
    AddColumn(QStringLiteral("cur"), QStringLiteral("cur"), 80);
    Set({{"cur", "12.50"}});
    Grab();
    grid->activateWindow();
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->SetSelectedIndex(1);
    grid->ShowEditor();
    grid::TKestInplaceEdit* e = grid->InplaceEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EditStyle(), ES::esCalculator);
    QTest::keyClick(e, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(e->Calculator(), nullptr);
    EXPECT_EQ(double(e->Calculator()->Accumulator()), 12.5);
    e->Calculator()->close();
    QApplication::processEvents();
}

// The footer writes the aggregate with the field's display format; without one, floats and
// currency with two decimals and the other numbers as the general number text.
TEST_F(FieldTypes, FooterTextFollowsTheDisplayFormat) {
    const struct {
        const char* field;
        const char* value;
        const char* format;
        const char* footer;
    } cases[] = {
        {"f", "1234.5", "", "1234.50"},
        {"f", "1234.5", "#,##0.000", "1,234.500"},
        {"f", "-0.001", "", "0.00"},
        {"cur", "3.5", "", "3.50"},
        {"cur", "-3.5", "0.0;(0.0)", "(3.5)"},
        {"bcd", "3.25", "", "3.25"},
        {"bcd", "3", "0.00", "3.00"},
        {"i32", "3", "", "3"},
        {"i32", "3", "0.00", "3.00"},
        {"w", "1500", "#,##0", "1,500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value + " " + c.format);
        OpenDataSet(MakeTyped());
        grid::TKestColumn* col = AddColumn(QString::fromLatin1(c.field), QStringLiteral("x"), 80);
        F(c.field)->SetDisplayFormat(QString::fromLatin1(c.format));
        col->SetCalcType(grid::TKestCalcType::ctSum);
        col->SetShowCalcValue(true);
        Set({{c.field, c.value}});
        EXPECT_EQ(grid->FooterText(col), QString::fromUtf8(c.footer));
        Close();
    }
}

// A progress bar labels its share as the field writes its value: with a display format of one
// decimal, 50.256 is labelled as 50.3 is, not as 50.25.
TEST_F(FieldTypes, AProgressBarLabelsTheValueAsItsFormatWritesIt) {
    const auto bar = [&](const char* value, const char* format) {
        OpenDataSet(MakeTyped(), QSize(200, 80));
        AddColumn(QStringLiteral("f"), QStringLiteral("f"), 150, grid::TKestDisplayStyle::dsProgressBar);
        F("f")->SetDisplayFormat(QString::fromLatin1(format));
        Set({{"f", value}});
        const QImage img = Grab();
        const QImage cell = img.copy(Cell(0, 0));
        Close();
        return cell;
    };
    const QImage formatted = bar("50.256", "0.0");
    EXPECT_EQ(formatted, bar("50.3", ""));
    EXPECT_NE(formatted, bar("50.256", ""));
}

}  // namespace
}  // namespace gridtest
