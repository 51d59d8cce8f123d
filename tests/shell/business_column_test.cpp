// The business list's name column on the options page: its longest rows are wider than the
// column, and the user widens the column at its title border until they read whole.
#include <QFontMetrics>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "grid/kest_db_grid.h"
#include "shell_test_support.h"
#include "support/fixtures.h"

using namespace shell;
using namespace core;
using namespace shelltest;

TEST(BusinessColumn, UserWidensTheNameColumnUntilTheLongestRowsReadWhole) {
    MemorySecretStore secrets;
    TfrmVelmTrnToOrsk form(TShellOptions{TempFolder() + QStringLiteral("/config.ini"), &secrets});
    form.show();
    // The options page as the second step shows it, without connecting first.
    form.Panel1->hide();
    form.Panel2->show();
    form.rbBusiness->click();
    auto* grid = dynamic_cast<grid::TKestCustomDBGrid*>(form.dbgBusiness);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    QApplication::processEvents();

    const QStringList longest = {QStringLiteral("采购付款(预付冲应付)->往来核销单(预付冲应付)"),
                                 QStringLiteral("销售收款(预收冲应收)->往来核销(预收冲应收)")};
    const QFontMetrics fm(grid->font());
    int need = 0;
    // Cell text stands two pixels in from either side.
    for (const QString& name : longest) need = std::max(need, fm.horizontalAdvance(name) + 4);
    constexpr int kNameCol = 1;
    ASSERT_LT(grid->ColWidths(kNameCol), need) << "the rows fit already; nothing to show";

    const grid::TRect title = grid->CellRect(kNameCol, 0);
    const QPoint border(title.Right, title.Top + title.Height() / 2);
    const QPoint target = border + QPoint(need - grid->ColWidths(kNameCol) + 2, 0);
    QWidget* viewport = grid->viewport();
    QTest::mouseMove(viewport, border);
    EXPECT_EQ(viewport->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(viewport, Qt::LeftButton, {}, border);
    QTest::mouseMove(viewport, target);
    ASSERT_TRUE(form.grab().save(testsupport::GrabPath(QStringLiteral("business_column_sizing.png"))));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, target);

    EXPECT_GE(grid->ColWidths(kNameCol), need);
    EXPECT_EQ(grid->Columns()->Items(kNameCol)->Width(), grid->ColWidths(kNameCol));
    // The widened column lies inside the grid's client area: the whole name is on screen.
    EXPECT_LE(grid->CellRect(kNameCol, 1).Right, grid->ClientWidth());
    for (const QString& name : longest) ASSERT_TRUE(form.Migration().cdsBill.Locate(QStringLiteral("billname"), name));
    ASSERT_TRUE(form.grab().save(testsupport::GrabPath(QStringLiteral("business_column_widened.png"))));
}
