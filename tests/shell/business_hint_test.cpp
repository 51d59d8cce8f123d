// The bill list's longest rows are cut in their column; resting the mouse on one shows it
// whole over the cell.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "grid/kest_hints.h"
#include "grid/velm_db_grid.h"
#include "shell_test_support.h"
#include "support/fixtures.h"

using namespace shell;
using namespace core;
using namespace shelltest;

namespace {

TEST(BusinessHint, ACutBillRowShowsWholeOnHover) {
    MemorySecretStore secrets;
    TfrmVelmTrnToOrsk form(TShellOptions{TempFolder() + QStringLiteral("/config.ini"), &secrets});
    // Swapping the panels by hand puts the options page on show without a connection being made
    // first.
    form.Panel1->hide();
    form.Panel2->show();
    form.dbgBusiness->show();
    form.show();
    // The cell rectangles and the hover below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* g = dynamic_cast<grid::TVelmDBGrid*>(form.dbgBusiness);
    ASSERT_NE(g, nullptr);
    const QString longest = QStringLiteral("采购付款(预付冲应付)->往来核销单(预付冲应付)");
    int row = -1;
    // RecNo counts from 1 and the grid's data rows from 0, so record 5 gives row 4; a row left at
    // -1 means the name was not found.
    for (form.Migration().cdsBill.First(); !form.Migration().cdsBill.Eof() && row < 0; form.Migration().cdsBill.Next())
        if (form.Migration().cdsBill.FieldByName(QStringLiteral("billname"))->AsString() == longest) row = form.Migration().cdsBill.RecNo() - 1;
    // The search leaves the cursor past the match; back on the first record, the row is counted
    // from the top of the list.
    form.Migration().cdsBill.First();
    ASSERT_GE(row, 0);
    ASSERT_LT(row, g->VisibleDataRowCount());
    // CellRect takes raw grid coordinates: the title offset is added to the data row, and the data
    // column is converted.
    const QRect cell = g->CellRect(g->DataToRawColumn(1), g->TitleOffset() + row).ToQRect();
    QTest::mouseMove(g->viewport(), cell.center());
    QApplication::processEvents();
    grid::TKestToolTipsWindow* tip = g->Hints()->ToolTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), longest);
    QImage shot = g->viewport()->grab().toImage();
    shot.save(testsupport::GrabPath(QStringLiteral("business_grid.png")));
    tip->grab().save(testsupport::GrabPath(QStringLiteral("business_tip.png")));
    // A short row fits and shows none.
    QTest::mouseMove(g->viewport(), g->CellRect(g->DataToRawColumn(1), g->TitleOffset()).ToQRect().center());
    // The same tip window is checked again, so it must have been hidden by the move to the first
    // row.
    QApplication::processEvents();
    EXPECT_FALSE(tip->isVisible());
}

}  // namespace
