// Multi-level titles in the grid: the title row is as tall as the bands need, each leaf writes
// its caption in its own band, and a group's caption stands centred over all its columns.
#include <functional>
#include <vector>

#include "grid/kest_head_tree.h"
#include "ledger_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

using DS = grid::TKestDisplayStyle;

class TitleLevels : public LedgerGridTest {
protected:
    void OpenTwoLevels() {
        Open({{QStringLiteral("甲"), 12.5, 30}, {QStringLiteral("乙"), -3, 80}}, QSize(420, 200));
        AddColumn(QStringLiteral("amount"), QStringLiteral("金额|借方"), 90);
        AddColumn(QStringLiteral("amount"), QStringLiteral("金额|贷方"), 90);
        AddColumn(QStringLiteral("name"), QStringLiteral("摘要"), 80);
        grid->SetMultiTitle(true);
    }
    // The horizontal extent of the dark pixels of r.
    static std::pair<int, int> InkSpan(const QImage& img, const QRect& r) {
        int left = r.right() + 1, right = r.left() - 1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (IsDark(img.pixelColor(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
};

TEST_F(TitleLevels, TheTitleRowHoldsEveryBand) {
    OpenTwoLevels();
    const grid::TKestHeadTreeNode* debit = grid->TitleLeaf(0);
    ASSERT_NE(debit, nullptr);
    EXPECT_EQ(debit->Text, QStringLiteral("借方"));
    ASSERT_NE(debit->Host, grid->TitleRoot());
    EXPECT_EQ(debit->Host->Text, QStringLiteral("金额"));
    EXPECT_EQ(grid->TitleLeaf(1)->Host, debit->Host);
    EXPECT_EQ(grid->TitleLeaf(2)->Host, grid->TitleRoot());
    const int line = QFontMetrics(grid->TitleFont()).boundingRect(QRect(0, 0, 80, 999), Qt::TextWordWrap,
                                                                    QStringLiteral("借方")).height();
    const int band = line + grid->VTitleMargin();
    EXPECT_EQ(debit->Height, band);
    EXPECT_EQ(debit->Host->Height, band);
    EXPECT_EQ(grid->TitleLeaf(2)->Height, 2 * band);
    EXPECT_EQ(grid->RowHeights(0), 2 * band - 1);
    // Switching the levels off gives the plain title row back.
    grid->SetMultiTitle(false);
    EXPECT_EQ(grid->TitleLeaf(0), nullptr);
    EXPECT_LT(grid->RowHeights(0), 2 * band - 1);
}

TEST_F(TitleLevels, AGroupCaptionIsCentredOverItsColumns) {
    OpenTwoLevels();
    const QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_two_level_title.png")));
    const QRect left = grid->CellRect(0, 0).ToQRect(), right = grid->CellRect(1, 0).ToQRect();
    const int band = grid->TitleLeaf(0)->Host->Height;
    const QRect groupBand(left.left() + 2, left.top() + 2, right.right() - left.left() - 3, band - 4);
    const auto [l, r] = InkSpan(img, groupBand);
    ASSERT_LT(l, r);
    EXPECT_LT(l, left.right());   // both cells write a part of it
    EXPECT_GT(r, right.left());
    EXPECT_LE(std::abs((l + r) / 2 - (left.left() + right.right()) / 2), 2);
    // Each leaf's caption sits in its own band, centred in its cell.
    const QRect leafBand(left.left() + 2, left.top() + band + 1, left.width() - 4, left.height() - band - 2);
    const auto [ll, lr] = InkSpan(img, leafBand);
    ASSERT_LT(ll, lr);
    EXPECT_LE(std::abs((ll + lr) / 2 - left.center().x()), 2);
    // No grid line crosses the group's band between its two columns, not even in its top row,
    // where the title's raised edge runs on over the line.
    for (int y = left.top(); y < left.top() + band; ++y)
        EXPECT_FALSE(IsDark(img.pixelColor(left.right() + 1, y))) << y;
    EXPECT_EQ(img.pixelColor(left.right() + 1, left.top()), img.pixelColor(left.right(), left.top()));
    EXPECT_TRUE(IsDark(img.pixelColor(left.right() + 1, left.top() + band + 4)));
}

// A column freed inside an update or a layout lock is painted around before any layout: the
// leaves left are those of the living columns, at their new indexes, and the freed one's node
// is tied to no column.
TEST_F(TitleLevels, AFreedColumnLeavesTheLeafTableBeforeTheNextLayout) {
    const std::vector<std::pair<const char*, std::function<void(grid::TKestCustomDBGrid&, bool)>>> locks = {
        {"update", [](grid::TKestCustomDBGrid& g, bool on) { on ? g.BeginUpdate() : g.EndUpdate(); }},
        {"layout", [](grid::TKestCustomDBGrid& g, bool on) { on ? g.BeginLayout() : g.EndLayout(); }}};
    for (const auto& [name, lock] : locks) {
        SCOPED_TRACE(name);
        OpenTwoLevels();
        Grab();
        const grid::TKestHeadTreeNode* freedLeaf = grid->TitleLeaf(0);
        lock(*grid, true);
        grid->Columns()->Delete(0);
        // The freed column's leaf has left the tree (only compared, no longer read).
        EXPECT_FALSE(grid->TitleRoot()->Child->Find(freedLeaf));
        const grid::TKestHeadTreeNode* credit = grid->TitleLeaf(0);
        ASSERT_NE(credit, nullptr);
        EXPECT_EQ(credit->Column, grid->Columns()->Items(0));
        EXPECT_EQ(credit->Text, QStringLiteral("贷方"));
        EXPECT_EQ(grid->TitleLeaf(1)->Column, grid->Columns()->Items(1));
        EXPECT_EQ(grid->TitleLeaf(2), nullptr);
        Grab();  // inside the lock
        lock(*grid, false);
        Grab();  // after it, before any other layout
        Close();
    }
}

// Columns freed or moved while the grid is locked: the title bands paint at once as over a grid
// made of the columns left, in their order; the grid's own columns follow when the lock ends,
// which lays out the layout the lock refused. After it the whole grid is the one built from the
// columns left: as many columns, as wide, and no empty column left over at the right.
TEST_F(TitleLevels, UnderALockTheTitleBandsShowTheColumnsAsTheyAreNow) {
    struct Column {
        const char* field;
        const char* caption;
    };
    const std::vector<Column> all{{"amount", "金额|借方"}, {"amount", "金额|贷方"}, {"name", "摘要"}};
    const struct {
        const char* how;
        std::function<void(grid::TKestDBGridColumns&)> change;
        std::vector<Column> left;
    } cases[] = {
        {"金额|借方 freed", [](grid::TKestDBGridColumns& c) { c.Delete(0); }, {all[1], all[2]}},
        {"金额|贷方 freed", [](grid::TKestDBGridColumns& c) { c.Delete(1); }, {all[0], all[2]}},
        {"摘要 moved to the front", [](grid::TKestDBGridColumns& c) { c.Move(2, 0); }, {all[2], all[0], all[1]}},
        {"金额|借方 moved to the end", [](grid::TKestDBGridColumns& c) { c.Move(0, 2); }, {all[1], all[2], all[0]}},
    };
    const std::vector<Entry> entries{{QStringLiteral("甲"), 12.5, 30}, {QStringLiteral("乙"), -3, 80}};
    const auto open = [&](const std::vector<Column>& columns) {
        Open(entries, QSize(420, 200));
        for (const Column& c : columns) AddColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.caption), 90);
        grid->SetMultiTitle(true);
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        open(c.left);
        const QImage expected = Grab();
        const QRect title(0, 0, grid->CellRect(int(c.left.size()) - 1, 0).Right, grid->RowHeights(0));
        std::vector<int> expectedWidths;
        for (int i = 0; i < grid->ColCount(); ++i) expectedWidths.push_back(grid->ColWidth(i));
        Close();

        open(all);
        Grab();
        grid->BeginUpdate();
        c.change(*grid->Columns());
        const QImage locked = Grab();
        grid->EndUpdate();
        const QImage after = Grab();
        std::vector<int> widths;
        for (int i = 0; i < grid->ColCount(); ++i) widths.push_back(grid->ColWidth(i));
        Close();
        locked.save(testsupport::GrabPath(QStringLiteral("grid_title_locked_%1.png").arg(n)));
        after.save(testsupport::GrabPath(QStringLiteral("grid_title_after_%1.png").arg(n)));
        expected.save(testsupport::GrabPath(QStringLiteral("grid_title_expected_%1.png").arg(n++)));
        EXPECT_EQ(locked.copy(title), expected.copy(title)) << "inside the lock";
        EXPECT_EQ(widths, expectedWidths) << "the grid's columns after the lock";
        EXPECT_TRUE(after == expected) << "the whole grid after the lock, before any other layout";
    }
}

// The grid this work is about, to look at: money, a progress bar, serial numbers, a two-level
// title and a footer with a sum and an average.
TEST_F(TitleLevels, AShowcaseGridToLookAt) {
    Open({{QStringLiteral("采购付款(预付冲应付)->往来核销单(预付冲应付)"), 1234.56, 45},
          {QStringLiteral("销售收款"), -88.2, 100},
          {QStringLiteral("费用开支"), std::nullopt, std::nullopt},
          {QStringLiteral("其他收入"), 5000, 12.5}},
         QSize(640, 220));
    grid::TDBGridOptions o = grid->Options();
    o.Include(grid::TDBGridOption::dgIndicator);
    grid->SetOptions(o);
    grid->SetIndicatorBarWidth(24);
    grid->SetShowSerialNo(true);
    grid->SetMultiTitle(true);
    AddColumn(QStringLiteral("name"), QStringLiteral("业务"), 150)->SetToolTips(true);
    grid::TKestColumn* debit = AddColumn(QStringLiteral("amount"), QStringLiteral("金额|借方"), 126, DS::dsMoney);
    debit->SetCalcType(grid::TKestCalcType::ctSum);
    debit->SetShowCalcValue(true);
    grid::TKestColumn* avg = AddColumn(QStringLiteral("amount"), QStringLiteral("金额|平均"), 90);
    avg->SetAlignment(grid::TAlignment::taRightJustify);
    avg->SetCalcType(grid::TKestCalcType::ctAveg);
    avg->SetShowCalcValue(true);
    AddColumn(QStringLiteral("rate"), QStringLiteral("进度"), 100, DS::dsProgressBar);
    grid->SetShowCalcRow(true);
    const QImage img = Grab();
    ASSERT_TRUE(img.save(testsupport::GrabPath(QStringLiteral("grid_showcase.png"))));
    EXPECT_DOUBLE_EQ(debit->CalcValue(), 1234.56 - 88.2 + 5000);
    EXPECT_DOUBLE_EQ(avg->CalcValue(), (1234.56 - 88.2 + 5000) / 4);  // the empty amount counts as 0
    const int footer = grid->RowCount() - 1;
    EXPECT_EQ(grid->CellRect(1, footer).Bottom, grid->ClientHeight());
}

}  // namespace
}  // namespace gridtest
