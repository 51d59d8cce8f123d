// Money cells in digit cells with green rules between money columns, progress bars with their
// share, and serial numbers that follow the records as the grid scrolls.
#include <QPainter>

#include "grid/kest_draw.h"
#include "grid/kest_money_text.h"
#include "ledger_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

using DS = grid::TKestDisplayStyle;

std::vector<Entry> Ledger(int n) {
    std::vector<Entry> e;
    for (int i = 1; i <= n; ++i) e.push_back({QStringLiteral("行%1").arg(i), i * 10.25, double(i * 10 % 110)});
    return e;
}

class CellStyles : public LedgerGridTest {};

TEST_F(CellStyles, MoneyCellsAreDigitCellsAndMoneyColumnsMeetOnAGreenRule) {
    Open({{QStringLiteral("甲"), 1234.56, {}}, {QStringLiteral("乙"), -7.5, {}}, {QStringLiteral("丙"), std::nullopt, {}}});
    grid::TKestColumn* debit = AddColumn(QStringLiteral("amount"), QStringLiteral("借方"), 14 * 9, DS::dsMoney);
    AddColumn(QStringLiteral("amount"), QStringLiteral("贷方"), 14 * 9, DS::dsMoney);
    AddColumn(QStringLiteral("name"), QStringLiteral("摘要"), 80);
    QFont nine = grid->font();
    nine.setPointSize(9);
    debit->SetFont(nine);
    const QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_money.png")));
    const struct {
        int row;
        const char* cents;
        bool notNegative;
    } cases[] = {{0, "123456", true}, {1, "750", false}, {2, "0", true}};  // NULL shows the lines alone
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QRect r = Cell(0, c.row);
        QImage expected(r.size(), QImage::Format_RGB32);
        QPainter p(&expected);
        p.setFont(nine);
        grid::PaintMoneyText(p, QString::fromLatin1(c.cents), grid::TRect{0, 0, r.width(), r.height()},
                             c.notNegative, grid->Color(), debit->MoneyColCount(), true, grid->RowSingleColor(),
                             grid->RowDoubleColor(), c.row);
        p.end();
        EXPECT_EQ(img.copy(r), expected);
        EXPECT_EQ(img.pixelColor(r.right() + 1, r.center().y()), QColor(0, 0x80, 0));  // the rule between them
    }
    // The rule stops at the last money column.
    const QRect credit = Cell(1, 0);
    EXPECT_NE(img.pixelColor(credit.right() + 1, credit.center().y()), QColor(0, 0x80, 0));
}

TEST_F(CellStyles, AProgressBarShowsItsShareAndPercentage) {
    Open({{QStringLiteral("半"), {}, 50.256}, {QStringLiteral("满"), {}, 100}, {QStringLiteral("空"), {}, std::nullopt},
          {QStringLiteral("超"), {}, 250}});
    grid::TKestColumn* rate = AddColumn(QStringLiteral("rate"), QStringLiteral("进度"), 104, DS::dsProgressBar);
    const QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_progress.png")));
    const QColor highlight = grid::ColorToQColor(grid::clHighlight);
    const struct {
        int row;
        int filled;
    } cases[] = {{0, 50}, {1, 100}, {2, 0}, {3, 100}};  // a bar of 100 pixels; never past its end
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QRect r = Cell(0, c.row);
        const QRect topOfBar(r.left() + 2, r.top() + 2, r.width() - 4, 1);
        ASSERT_EQ(topOfBar.width(), 100);
        EXPECT_EQ(CountPixels(img, topOfBar, [&](QColor p) { return p == highlight; }), c.filled);
        // The rest of the bar, or past a full one the cell's two-pixel margin.
        const QRgb after = img.pixel(topOfBar.left() + c.filled, topOfBar.top());
        EXPECT_EQ(after, c.filled < 100 ? grid::ColorToQColor(grid::cl3DLight).rgb() : img.pixel(r.right(), r.top()));
    }
    // The label: the value cut after two decimals, as a share of MaxValue.
    rate->SetMaxValue(200);
    const QImage half = Grab();
    EXPECT_NE(half.copy(Cell(0, 1)), img.copy(Cell(0, 1)));
    EXPECT_EQ(CountPixels(half, Cell(0, 1).adjusted(2, 2, -2, -2), [&](QColor p) { return p == highlight; }) > 0,
              true);
}

TEST_F(CellStyles, SerialNumbersFollowTheRecordsAsTheGridScrolls) {
    Open(Ledger(30), QSize(300, 200));
    grid::TDBGridOptions o = grid->Options();
    o.Include(grid::TDBGridOption::dgIndicator);
    grid->SetOptions(o);
    grid->SetIndicatorBarWidth(28);
    grid->SetShowSerialNo(true);
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 120);
    // The number a cell should show, written as the grid writes it, inside the 3-D frame.
    const auto numberImage = [&](const QRect& r, int n) {
        QImage img(r.size(), QImage::Format_RGB32);
        img.fill(grid::ColorToQColor(grid->FixedColor()));
        QPainter p(&img);
        p.setFont(grid->TitleFont());
        p.setPen(grid::ColorToQColor(grid::clWindowText));
        p.setBrush(grid::ColorToQColor(grid->FixedColor()));
        grid::KestWriteText(p, grid::TRect{1, 1, r.width() - 1, r.height() - 1}, 1, 1, QString::number(n),
                            grid::TAlignment::taCenter, grid::TTextLayout::tlCenter, true, true, 0, 0);
        return img.copy(2, 2, r.width() - 4, r.height() - 4);
    };
    const auto shown = [&](const QImage& img, int dataRow) {
        const QRect r = grid->CellRect(0, grid->TitleOffset() + dataRow).ToQRect();
        return img.copy(r.adjusted(2, 2, -2, -2));
    };
    QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_serial.png")));
    for (int row = 1; row < 4; ++row) {
        const QRect r = grid->CellRect(0, grid->TitleOffset() + row).ToQRect();
        EXPECT_EQ(shown(img, row), numberImage(r, row + 1)) << row;
    }
    ledger->SetRecNo(25);
    img = Grab();
    const int active = grid->DataLink()->ActiveRecord();
    const int top = 25 - active;
    ASSERT_GT(top, 1);
    const int row = active == 0 ? 1 : 0;
    const QRect r = grid->CellRect(0, grid->TitleOffset() + row).ToQRect();
    EXPECT_EQ(shown(img, row), numberImage(r, top + row));
    // The footer's indicator cell carries no number.
    grid->SetShowCalcRow(true);
    img = Grab();
    const QRect footer = grid->CellRect(0, grid->RowCount() - 1).ToQRect();
    EXPECT_EQ(CountPixels(img, footer.adjusted(2, 2, -2, -2), IsDark), 0);
    // Selected records keep their numbers: Shift and a press on the indicator select from the
    // current record down to the pressed one.
    o.Include(grid::TDBGridOption::dgMultiSelect);
    grid->SetOptions(o);
    ledger->First();
    Grab();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->CellRect(0, grid->TitleOffset() + 2).ToQRect().center());
    std::vector<int> selected;
    for (int i = 0; i < grid->SelectedRows().Count(); ++i) {
        ledger->GotoBookmark(grid->SelectedRows().Items(i));
        selected.push_back(ledger->RecNo());
    }
    // Back on the first record, whose row carries the mark; the others show their numbers alone.
    ledger->First();
    img = Grab();
    int checked = 0;
    for (const int recNo : selected) {
        if (recNo == 1) continue;
        const int row = recNo - 1;
        EXPECT_EQ(shown(img, row), numberImage(grid->CellRect(0, grid->TitleOffset() + row).ToQRect(), recNo)) << row;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// A selected current row shows its number and a white arrow; the arrow stands on the dark grey
// of a selected row, not on the light colour the number is written on.
TEST_F(CellStyles, TheWhiteArrowOfASelectedCurrentRowStandsOnDarkGrey) {
    Open(Ledger(4), QSize(300, 160));
    grid::TDBGridOptions o = grid->Options();
    o.Include(grid::TDBGridOption::dgIndicator);
    o.Include(grid::TDBGridOption::dgMultiSelect);
    grid->SetOptions(o);
    grid->SetIndicatorBarWidth(28);
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 120);
    Grab();
    // A press on the top-left corner selects everything, the current row too.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 0).ToQRect().center());
    ASSERT_EQ(grid->GridSelection().SelectionType(), grid::TKestDBGridSelectionType::gstAll);
    for (const bool numbers : {false, true}) {
        SCOPED_TRACE(numbers ? "with serial numbers" : "without");
        grid->SetShowSerialNo(numbers);
        const QImage img = Grab();
        const QRect current = grid->CellRect(0, grid->TitleOffset()).ToQRect();
        img.copy(current).save(testsupport::GrabPath(QStringLiteral("grid_selected_mark_%1.png").arg(int(numbers))));
        const QRect mark(current.right() - 10, current.center().y() - 3, 8, 7);
        EXPECT_GT(CountPixels(img, mark, [](QColor p) { return p == QColor(Qt::white); }), 0);
        EXPECT_GT(CountPixels(img, mark, [](QColor p) { return p == grid::ColorToQColor(0x404040); }), 0);
        EXPECT_EQ(CountPixels(img, mark, [&](QColor p) { return p == grid::ColorToQColor(grid->FixedColor()); }), 0);
    }
}

// RowHighlight shows the current row as a whole, but not over a selection: with everything
// selected (a press on the top-left corner) the row's cells are painted as the others are.
TEST_F(CellStyles, RowHighlightGivesWayToASelection) {
    Open(Ledger(4), QSize(300, 160));
    grid::TDBGridOptions o = grid->Options();
    o.Include(grid::TDBGridOption::dgIndicator);
    grid->SetOptions(o);
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 80);
    AddColumn(QStringLiteral("amount"), QStringLiteral("金额"), 80);
    grid->SetRowHighlight(true);
    const QRgb highlight = grid::ColorToQColor(grid::clHighlight).rgb();
    const auto highlighted = [&](const QImage& img, int col, int row) {
        const QRect r = Cell(col, row);
        return img.pixel(r.left() + 2, r.bottom() - 1) == highlight;
    };
    QImage img = Grab();
    EXPECT_TRUE(highlighted(img, 1, 0));
    EXPECT_FALSE(highlighted(img, 1, 1));

    o.Include(grid::TDBGridOption::dgMultiSelect);
    grid->SetOptions(o);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 0).ToQRect().center());
    ASSERT_EQ(grid->GridSelection().SelectionType(), grid::TKestDBGridSelectionType::gstAll);
    // Without multi-select the cells are no longer asked about the selection; it stays.
    grid::TKestDBGridOptions ox = grid->OptionsEx();
    ox.Exclude(grid::TKestDBGridOption::dghClearSelection);
    grid->SetOptionsEx(ox);
    o.Exclude(grid::TDBGridOption::dgMultiSelect);
    grid->SetOptions(o);
    ASSERT_EQ(grid->GridSelection().SelectionType(), grid::TKestDBGridSelectionType::gstAll);
    img = Grab();
    EXPECT_FALSE(highlighted(img, 1, 0));
}

TEST_F(CellStyles, ARectangleSelectionShowsItsCellsHighlighted) {
    Open(Ledger(6), QSize(420, 200));
    grid::TDBGridOptions o = grid->Options();
    o.Include(grid::TDBGridOption::dgMultiSelect);
    o.Include(grid::TDBGridOption::dgIndicator);
    grid->SetOptions(o);
    grid->SetShowSerialNo(true);
    grid->SetIndicatorBarWidth(24);
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 80);
    AddColumn(QStringLiteral("amount"), QStringLiteral("金额"), 80);
    AddColumn(QStringLiteral("rate"), QStringLiteral("进度"), 80, DS::dsProgressBar);
    Grab();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, Cell(0, 1).center());
    QTest::mouseMove(grid->viewport(), Cell(1, 2).center());
    QTest::mouseMove(grid->viewport(), Cell(1, 3).center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, Cell(1, 3).center());
    ASSERT_EQ(grid->GridSelection().SelectionType(), grid::TKestDBGridSelectionType::gstRectangle);
    const QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_rectangle.png")));
    const QRgb highlight = grid::ColorToQColor(grid::clHighlight).rgb();
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 2; ++col) {
            const QRect r = Cell(col, row);
            const bool inside = row >= 1 && row <= 3;
            EXPECT_EQ(img.pixel(r.left() + 2, r.bottom() - 1) == highlight, inside) << row << "," << col;
        }
    // A cell rectangle selects no record: the indicator keeps its serial numbers.
    const QRect indicator = grid->CellRect(0, grid->TitleOffset() + 2).ToQRect();
    EXPECT_EQ(img.pixel(indicator.left() + 2, indicator.top() + 2), grid::ColorToQColor(grid->FixedColor()).rgb());
}


// Below the last record the indicator goes on numbering, through the filler row; the first
// footer row, which holds the totals, has no number. A row carries a number when its
// indicator cell changes as the numbers are switched on.
enum class RowKind { kLastRecord, kFiller, kFirstFooter };

struct NumberedRowCase {
    int records;
    int footerRows;
    RowKind row;
    bool numbered;
};

class NumberedRows : public LedgerGridTest, public ::testing::WithParamInterface<NumberedRowCase> {};

TEST_P(NumberedRows, GoOnBelowTheLastRecordButNotOnTheTotals) {
    const NumberedRowCase c = GetParam();
    Open(Ledger(c.records), QSize(300, 260));
    grid::TDBGridOptions o = grid->Options();
    o.Include(grid::TDBGridOption::dgIndicator);
    grid->SetOptions(o);
    grid->SetIndicatorBarWidth(28);
    AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 120);
    grid->SetFooterRowCount(c.footerRows);
    grid->SetShowCalcRow(true);
    const int filler = grid->RowCount() - c.footerRows - 1 - grid->TitleOffset();
    const int dataRow = c.row == RowKind::kLastRecord ? std::max(c.records - 1, 0)
                        : c.row == RowKind::kFiller   ? filler
                                                      : filler + 1;
    const QRect r = grid->CellRect(0, grid->TitleOffset() + dataRow).ToQRect();
    ASSERT_GT(r.height(), 4) << "the row shows";
    ASSERT_LT(dataRow, grid->RowCount() - grid->TitleOffset());
    const QImage plain = Grab().copy(r);
    grid->SetShowSerialNo(true);
    const QImage numbered = Grab().copy(r);
    EXPECT_EQ(numbered != plain, c.numbered);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberedRows,
                         ::testing::Values(NumberedRowCase{3, 1, RowKind::kLastRecord, true},
                                           NumberedRowCase{3, 1, RowKind::kFiller, true},
                                           NumberedRowCase{3, 1, RowKind::kFirstFooter, false},
                                           NumberedRowCase{3, 2, RowKind::kFiller, true},
                                           NumberedRowCase{3, 2, RowKind::kFirstFooter, false},
                                           // An empty ledger's single row is the first line to fill.
                                           NumberedRowCase{0, 1, RowKind::kLastRecord, true}));

}  // namespace
}  // namespace gridtest
