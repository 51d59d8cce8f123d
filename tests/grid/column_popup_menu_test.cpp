// A column's own context menu: it is a property of the column that Assign copies, a right
// click on the column pops it up where the mouse is, and a menu that goes away leaves no
// dangling reference behind.
#include <QMenu>

#include "editor_grid_fixture.h"

namespace gridtest {
namespace {

class ColumnPopupMenuTest : public EditorGridTest {
protected:
    QPoint CellCenter(EditorCol c, int rawRow) const {
        return grid->CellRect(grid->DataToRawColumn(int(c)), rawRow).ToQRect().center();
    }
    void RightClick(QPoint at) { QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at); }
};

TEST_F(ColumnPopupMenuTest, ARightClickOnTheColumnPopsItsMenuUpAtTheMouse) {
    QMenu menu;
    menu.addAction(QStringLiteral("复制"));
    Column(kQty)->SetPopupMenu(&menu);
    const struct {
        const char* where;
        EditorCol column;
        int rawRow;
        bool pops;
    } cases[] = {
        {"a record's cell", kQty, 1, true},
        {"the title", kQty, 0, true},
        {"another column", kPrice, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const QPoint at = CellCenter(c.column, c.rawRow);
        RightClick(at);
        EXPECT_EQ(menu.isVisible(), c.pops);
        if (c.pops) {
            EXPECT_EQ(menu.pos(), grid->viewport()->mapToGlobal(at));
        }
        menu.close();
    }
}

// A menu of the forms' kind pops up by itself only with AutoPopup, and knows the grid it
// popped up over.
TEST_F(ColumnPopupMenuTest, AutoPopupDecidesAndThePopupComponentIsTheGrid) {
    grid::TPopupMenu menu;
    menu.addAction(QStringLiteral("复制"));
    Column(kQty)->SetPopupMenu(&menu);
    const QPoint at = CellCenter(kQty, 1);
    menu.SetAutoPopup(false);
    RightClick(at);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(menu.PopupComponent(), nullptr);
    menu.SetAutoPopup(true);
    RightClick(at);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.PopupComponent(), grid.get());
    menu.close();
}

TEST_F(ColumnPopupMenuTest, AssignCopiesTheMenuAndADestroyedMenuIsForgotten) {
    auto menu = std::make_unique<QMenu>();
    Column(kQty)->SetPopupMenu(menu.get());
    Column(kPrice)->Assign(*Column(kQty));
    EXPECT_EQ(Column(kPrice)->PopupMenu(), menu.get());
    menu.reset();
    EXPECT_EQ(Column(kQty)->PopupMenu(), nullptr);
    EXPECT_EQ(Column(kPrice)->PopupMenu(), nullptr);
    RightClick(CellCenter(kQty, 1));  // nothing to pop up, nothing to crash
}

}  // namespace
}  // namespace gridtest
