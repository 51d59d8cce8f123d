// Footer aggregates over the whole data set, an empty value counting as 0, kept current by data events but
// not by scrolling; and the footer row that shows them, as text or as money digits.
#include <QApplication>
#include <QPainter>
#include <functional>

#include "grid/kest_calc_data_link.h"
#include "grid/kest_money_text.h"
#include "ledger_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

using CT = grid::TKestCalcType;

class FooterValues : public LedgerGridTest {
protected:
    grid::TKestColumn* Total(CT type) {
        grid::TKestColumn* c = AddColumn(QStringLiteral("amount"), QStringLiteral("金额"), 120);
        c->SetCalcType(type);
        c->SetShowCalcValue(true);
        return c;
    }
};

TEST_F(FooterValues, AnEmptyAmountCountsAsZero) {
    const struct {
        std::vector<std::optional<double>> amounts;
        double sum, count, average, max, min;
    } cases[] = {
        {{2, 5, 11}, 18, 3, 6, 11, 2},
        {{2, std::nullopt, 5, 11}, 18, 4, 4.5, 11, 0},
        {{std::nullopt, -3, std::nullopt}, -3, 3, -1, 0, -3},
        {{std::nullopt, std::nullopt}, 0, 2, 0, 0, 0},
        {{}, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amounts.size());
        std::vector<Entry> entries;
        for (const auto& a : c.amounts) entries.push_back({QStringLiteral("x"), a, std::nullopt});
        Open(entries);
        const std::pair<CT, double> expected[] = {
            {CT::ctSum, c.sum}, {CT::ctCount, c.count}, {CT::ctAveg, c.average}, {CT::ctMax, c.max}, {CT::ctMin, c.min}};
        for (const auto& [type, value] : expected) EXPECT_DOUBLE_EQ(Total(type)->CalcValue(), value) << int(type);
        Close();
    }
}

TEST_F(FooterValues, DataEventsRecomputeScrollingDoesNot) {
    Open({{QStringLiteral("a"), 2, {}}, {QStringLiteral("b"), 5, {}}, {QStringLiteral("c"), 11, {}}});
    grid::TKestColumn* sum = Total(CT::ctSum);
    grid::TKestColumn* count = AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 80);
    count->SetCalcType(CT::ctCount);
    count->SetShowCalcValue(true);
    grid::TKestColumn* average = Total(CT::ctAveg);
    EXPECT_EQ(sum->CalcValue(), 18);

    ledger->Last();
    ledger->Append();  // the record being inserted counts with its value
    Amount()->SetAsFloat(4);
    EXPECT_EQ(sum->CalcValue(), 22);
    EXPECT_EQ(count->CalcValue(), 4);
    EXPECT_EQ(average->CalcValue(), 5.5);  // over the four records summed
    ledger->Cancel();
    EXPECT_EQ(sum->CalcValue(), 18);

    ledger->First();
    ledger->Edit();
    Amount()->SetAsFloat(7);
    ledger->Post();
    EXPECT_EQ(sum->CalcValue(), 23);
    EXPECT_EQ(ledger->RecNo(), 1);  // the walk leaves the cursor where it was
    EXPECT_EQ(grid->DataLink()->ActiveRecord(), 0);

    sum->SetCalcValue(-1);  // a scroll is no data change
    ledger->Next();
    EXPECT_EQ(sum->CalcValue(), -1);
}

TEST_F(FooterValues, AnEmptyDataSetShowsTheRecordBeingAppended) {
    Open({});
    grid::TKestColumn* sum = Total(CT::ctSum);
    EXPECT_EQ(sum->CalcValue(), 0);
    ledger->Append();
    Amount()->SetAsFloat(9.5);
    EXPECT_EQ(sum->CalcValue(), 9.5);
    ledger->Post();
    EXPECT_EQ(sum->CalcValue(), 9.5);
}

TEST_F(FooterValues, TheLinkFollowsTheGridToAnotherDataSource) {
    Open({{QStringLiteral("a"), 2, {}}});
    grid::TKestColumn* sum = Total(CT::ctSum);
    auto other = MakeLedger({{QStringLiteral("b"), 40, {}}, {QStringLiteral("c"), 2, {}}});
    data::TDataSource otherSource(other.get());
    grid->SetDataSource(&otherSource);
    EXPECT_EQ(sum->CalcValue(), 42);
    grid->SetDataSource(source.get());
    EXPECT_EQ(sum->CalcValue(), 2);
}

// What the footer shows: an average as text with two decimals, a negative money total in red
// digits without a minus, and the footer colour alone where no value is shown.
TEST_F(FooterValues, TheFooterRowShowsTextAndMoney) {
    Open({{QStringLiteral("甲"), 2, {}}, {QStringLiteral("乙"), std::nullopt, {}}, {QStringLiteral("丙"), -12.5, {}}},
         QSize(520, 200));
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 80);
    grid::TKestColumn* money = Total(CT::ctSum);
    money->SetDisplayStyle(grid::TKestDisplayStyle::dsMoney);
    money->SetWidth(14 * 9 + 2);
    grid::TKestColumn* average = AddColumn(QStringLiteral("amount"), QStringLiteral("平均"), 100);
    average->SetCalcType(CT::ctAveg);
    average->SetShowCalcValue(true);
    average->SetAlignment(grid::TAlignment::taRightJustify);
    grid->SetShowCalcRow(true);
    EXPECT_EQ(money->CalcValue(), -10.5);
    EXPECT_EQ(grid->FooterText(average), QStringLiteral("-3.50"));

    const QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_footer.png")));
    const int footerRow = grid->RowCount() - 1 - grid->TitleOffset();
    const QColor footer = grid::ColorToQColor(grid->FooterColor());
    const QRect name = Cell(0, footerRow);
    // Only the footer colour, below the silver line that tops the footer of a short data set.
    EXPECT_EQ(img.pixelColor(name.left() + 3, name.top() + 1), grid::ColorToQColor(grid::clSilver));
    EXPECT_EQ(CountPixels(img, name.adjusted(0, 2, 0, 0), [&](QColor c) { return c != footer; }), 0);

    // The money footer is PaintMoneyText of the total, cell for cell.
    const QRect m = Cell(1, footerRow);
    QImage expected(m.size(), QImage::Format_RGB32);
    {
        QPainter p(&expected);
        p.setFont(grid->FooterFont());
        grid::PaintMoneyText(p, QStringLiteral("1050"), grid::TRect{0, 0, m.width(), m.height()}, false,
                             grid->FooterColor(), 14, false, 0, 0, 0);
        p.setPen(grid::ColorToQColor(grid::clSilver));
        p.drawLine(0, 1, m.width(), 1);
    }
    EXPECT_EQ(img.copy(m), expected);

    const QRect a = Cell(2, footerRow);
    EXPECT_GT(CountPixels(img, a, IsDark), 10);
    EXPECT_EQ(CountPixels(img, a.adjusted(0, 0, -a.width() / 2, 0), IsDark), 0);  // right-aligned
}

// A program writes its own footer texts and colours through the footer events.
TEST_F(FooterValues, TheFooterEventsGiveTextsAndColours) {
    Open({{QStringLiteral("甲"), 2, {}}, {QStringLiteral("乙"), 3, {}}}, QSize(400, 160));
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 80);
    grid::TKestColumn* money = Total(CT::ctSum);
    money->SetDisplayStyle(grid::TKestDisplayStyle::dsMoney);
    grid->SetShowCalcRow(true);
    std::vector<std::pair<int, int>> drawn;
    grid->OnGetFooterParams = [](grid::TKestCustomDBGrid*, int dataCol, int row, grid::TKestColumn*, QFont&,
                                 grid::TColor& background, grid::TAlignment&, grid::TGridDrawState, QString& text) {
        EXPECT_EQ(row, 0);
        background = 0xCCFFCC;
        if (dataCol == 0) text = QStringLiteral("合计");
        else text = QStringLiteral("-7.5");  // a money footer paints a numeric text as digits
    };
    grid->OnDrawFooterCell = [&](grid::TKestCustomDBGrid*, int dataCol, int row, grid::TKestColumn*,
                                 const grid::TRect&, grid::TGridDrawState) { drawn.emplace_back(dataCol, row); };
    const QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_footer_events.png")));
    const int footerRow = grid->RowCount() - 1 - grid->TitleOffset();
    const QRect name = Cell(0, footerRow);
    EXPECT_EQ(img.pixelColor(name.right() - 2, name.bottom() - 2), QColor(0xCC, 0xFF, 0xCC));
    EXPECT_GT(CountPixels(img, name.adjusted(0, 2, 0, 0), [](QColor c) { return c.red() < 150; }), 10);
    const QRect m = Cell(1, footerRow);
    QImage expected(m.size(), QImage::Format_RGB32);
    {
        QPainter p(&expected);
        p.setFont(money->Font());
        grid::PaintMoneyText(p, QStringLiteral("-750"), grid::TRect{0, 0, m.width(), m.height()}, false, 0xCCFFCC,
                             money->MoneyColCount(), false, 0, 0, 0);
        p.setPen(grid::ColorToQColor(grid::clSilver));
        p.drawLine(0, 1, m.width(), 1);
    }
    EXPECT_EQ(img.copy(m), expected);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::pair{0, 0}), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::pair{1, 0}), drawn.end());
}

// With ParentColor the grid and its footer take the colour of the form the grid is put on and
// follow it; a footer colour of the program's own ends that, and the form's later colours
// leave the footer alone. The footer's colour is read from its pixels.
TEST(FooterParentColor, FollowsTheFormUntilTheFooterIsGivenAColourOfItsOwn) {
    QWidget form;
    form.resize(320, 200);
    const auto paintForm = [&](QColor c) {
        QPalette p = form.palette();
        p.setColor(QPalette::Window, c);
        form.setPalette(p);
    };
    paintForm(QColor(10, 120, 200));
    grid::TVelmDBGrid* g = new grid::TVelmDBGrid;
    g->SetShowCalcRow(true);
    g->SetParentColor(true);
    EXPECT_EQ(g->FooterColor(), 14543080) << "no form yet";
    g->setParent(&form);
    g->setGeometry(0, 0, 320, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto footer = [&] {
        QApplication::processEvents();
        const QImage img = g->viewport()->grab().toImage();
        return img.pixelColor(g->CellRect(0, g->RowCount() - 1).ToQRect().center());
    };
    const struct {
        const char* step;
        std::function<void()> act;
        QColor footer;
        bool parentColor;
    } steps[] = {
        {"put on the form", [] {}, QColor(10, 120, 200), true},
        {"the form changes colour", [&] { paintForm(QColor(200, 60, 30)); }, QColor(200, 60, 30), true},
        {"a footer colour of its own", [&] { g->SetFooterColor(0x00FF00); }, QColor(0, 255, 0), false},
        {"the form changes again", [&] { paintForm(QColor(90, 90, 20)); }, QColor(0, 255, 0), false},
        {"following the form again", [&] { g->SetParentColor(true); }, QColor(90, 90, 20), true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(g->ParentColor(), s.parentColor);
        EXPECT_EQ(grid::ColorToQColor(g->FooterColor()), s.footer);
        EXPECT_EQ(footer(), s.footer);
    }
    EXPECT_EQ(grid::ColorToQColor(g->Color()), QColor(90, 90, 20)) << "the grid's own background follows too";
}

}  // namespace
}  // namespace gridtest
