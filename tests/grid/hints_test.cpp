// Tool tips over cut texts: shown at once over the cell, in the cell's font, with the whole
// text; none for a text that fits; a title's hint as an ordinary hint with the normal pause.
#include <QApplication>

#include "grid/kest_head_tree.h"
#include "grid/kest_hints.h"
#include "ledger_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

class CellHints : public LedgerGridTest {
protected:
    grid::TKestColumn* OpenNames(const std::vector<QString>& names, int width = 100) {
        std::vector<Entry> e;
        for (const QString& n : names) e.push_back({n, {}, {}});
        Open(e, QSize(400, 200));
        grid::TKestColumn* c = AddColumn(QStringLiteral("name"), QStringLiteral("名称"), width);
        c->SetToolTips(true);
        Grab();
        return c;
    }
    grid::TKestToolTipsWindow* Tip() const { return grid->Hints()->ToolTipWindow(); }
    bool TipShown() const { return Tip() && Tip()->isVisible(); }
    void Hover(const QPoint& p) {
        QTest::mouseMove(grid->viewport(), p);
        QApplication::processEvents();
    }
};

TEST_F(CellHints, ACutTextShowsWholeOverItsCellAndAFittingOneShowsNothing) {
    const QString longName = QStringLiteral("采购付款(预付冲应付)->往来核销单(预付冲应付)");
    grid::TKestColumn* c = OpenNames({QStringLiteral("短"), longName});
    Hover(Cell(0, 0).center());
    EXPECT_FALSE(TipShown());
    const QRect cell = Cell(0, 1);
    Hover(cell.center());
    ASSERT_TRUE(TipShown());
    EXPECT_EQ(Tip()->text(), longName);
    EXPECT_EQ(Tip()->font(), c->Font());
    EXPECT_EQ(Tip()->geometry().topLeft(), grid->viewport()->mapToGlobal(cell.topLeft() - QPoint(1, 1)));
    EXPECT_GE(Tip()->width(), QFontMetrics(c->Font()).horizontalAdvance(longName));
    Tip()->grab().save(testsupport::GrabPath(QStringLiteral("grid_tooltip.png")));
    // Moving inside the cell keeps it; moving to the short row takes it away.
    Hover(cell.center() + QPoint(10, 0));
    EXPECT_TRUE(TipShown());
    Hover(Cell(0, 0).center());
    EXPECT_FALSE(TipShown());
}

TEST_F(CellHints, OneCharacterTooManyIsCut) {
    const QFont f = [] {
        QFont s(QStringLiteral("宋体"));
        s.setPixelSize(12);
        return s;
    }();
    // The longest text that fits the cell's width less its margins, and one character more.
    QString fits = QStringLiteral("a");
    while (QFontMetrics(f).horizontalAdvance(fits + QLatin1Char('a')) <= 100 - 2) fits += QLatin1Char('a');
    OpenNames({fits, fits + QLatin1Char('a')});
    EXPECT_TRUE(grid->Hints()->HintAt(Cell(0, 0).center()).HintStr.isEmpty());
    EXPECT_EQ(grid->Hints()->HintAt(Cell(0, 1).center()).HintStr, fits + QLatin1Char('a'));
}

TEST_F(CellHints, ARightAlignedTextPastTheGridEdgeShowsAlthoughItWouldFit) {
    grid::TKestColumn* c = OpenNames({QStringLiteral("右对齐的文字")}, 600);
    c->SetAlignment(grid::TAlignment::taRightJustify);
    const grid::TKestHintInfo info = grid->Hints()->HintAt(Cell(0, 0).center());
    EXPECT_EQ(info.HintStr, QStringLiteral("右对齐的文字"));
    const int w = QFontMetrics(c->Font()).horizontalAdvance(info.HintStr);
    EXPECT_EQ(info.HintPos.x(), Cell(0, 0).left() + 600 + 1 - w - 7);
}

TEST_F(CellHints, TitleHintsAndTitleToolTips) {
    grid::TKestColumn* c = OpenNames({QStringLiteral("x")}, 40);
    grid::TKestColumnTitle* t = c->Title();
    t->SetCaption(QStringLiteral("一个很长的标题文字"));
    const QPoint title = grid->CellRect(0, 0).ToQRect().center();
    EXPECT_TRUE(grid->Hints()->HintAt(title).HintStr.isEmpty());  // no ToolTips on the title
    t->SetToolTips(true);
    grid::TKestHintInfo info = grid->Hints()->HintAt(title);
    EXPECT_EQ(info.HintStr, t->Caption());
    EXPECT_TRUE(info.ToolTipWindow);
    EXPECT_EQ(grid->Hints()->HintPauseAt(title, 500), 0);
    t->SetHint(QStringLiteral("提示"));  // a hint wins, with the normal pause
    info = grid->Hints()->HintAt(title);
    EXPECT_EQ(info.HintStr, QStringLiteral("提示"));
    EXPECT_FALSE(info.ToolTipWindow);
    EXPECT_EQ(grid->Hints()->HintPauseAt(title, 500), 500);
}

TEST_F(CellHints, AWrappedTipIsNoWiderThanTheCell) {
    Open({{QStringLiteral("一段很长很长的文字会换行显示在多行的单元格里面还是放不下"), {}, {}}}, QSize(400, 200));
    grid->SetRowLines(2);
    grid::TKestColumn* c = AddColumn(QStringLiteral("name"), QStringLiteral("名称"), 100);
    c->SetToolTips(true);
    c->SetWordWrap(true);
    Grab();
    ASSERT_TRUE(grid->MultiLineRows());
    const grid::TKestHintInfo info = grid->Hints()->HintAt(Cell(0, 0).center());
    ASSERT_FALSE(info.HintStr.isEmpty());
    EXPECT_EQ(info.HintMaxWidth, Cell(0, 0).width() - 4);
}

// The bands are sized to hold their wrapped captions: only a word longer than the column is cut.
TEST_F(CellHints, OverAGroupBandNoTipOverTheLeafBandOne) {
    Open({{QStringLiteral("x"), {}, {}}}, QSize(400, 200));
    grid::TKestColumn* a = AddColumn(QStringLiteral("name"), QStringLiteral("很长的组名称|Supercalifragilistic"), 50);
    AddColumn(QStringLiteral("name"), QStringLiteral("很长的组名称|b"), 50);
    a->Title()->SetToolTips(true);
    grid->SetMultiTitle(true);
    Grab();
    const QRect title = grid->CellRect(0, 0).ToQRect();
    const int leaf = grid->TitleLeaf(0)->Height;
    EXPECT_TRUE(grid->Hints()->HintAt(QPoint(title.center().x(), title.top() + 2)).HintStr.isEmpty());
    EXPECT_EQ(grid->Hints()->HintAt(QPoint(title.center().x(), title.bottom() - leaf / 2)).HintStr,
              QStringLiteral("Supercalifragilistic"));
}

}  // namespace
}  // namespace gridtest
