// The platform events a grid publishes besides its own: the focus coming and going (the grid
// and its editor count as one control), key releases, and the horizontal bar's thumb that the
// columns follow only with Tracking.
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "editor_grid_fixture.h"

namespace gridtest {
namespace {

class PublishedEvents : public EditorGridTest {};

TEST_F(PublishedEvents, EnterAndExitCountTheGridAndItsEditorAsOneControl) {
    QStringList told;
    grid->OnEnter = [&](grid::TCustomGrid*) { told << QStringLiteral("enter"); };
    grid->OnExit = [&](grid::TCustomGrid*) { told << QStringLiteral("exit"); };
    Edit(kName);
    ASSERT_TRUE(Editor() && Editor()->isVisible());
    EXPECT_TRUE(told.isEmpty()) << "the editor is part of the grid";

    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    EXPECT_EQ(told, QStringList{QStringLiteral("exit")});

    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->setFocus();
    EXPECT_EQ(told, (QStringList{QStringLiteral("exit"), QStringLiteral("enter")}));
}

TEST_F(PublishedEvents, KeyUpTellsTheReleasedKey) {
    std::vector<int> released;
    grid->OnKeyUp = [&](grid::TKestCustomDBGrid*, int& key, grid::TShiftState) { released.push_back(key); };
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(released, std::vector<int>{grid::vk::VK_RIGHT});
}

// The columns follow the thumb while it is dragged only with Tracking; without it they move
// when the thumb is let go.
TEST_F(PublishedEvents, HorizontalTrackingDecidesWhetherTheColumnsFollowTheThumb) {
    grid->resize(220, 200);
    QApplication::processEvents();
    QScrollBar* bar = grid->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), bar->minimum());
    for (const bool tracking : {false, true}) {
        SCOPED_TRACE(tracking);
        grid->HorzScrollBar()->SetTracking(tracking);
        bar->setValue(bar->minimum());
        const int left = grid->LeftCol();
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = Qt::Horizontal;
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = opt.sliderValue = bar->value();
        opt.pageStep = bar->pageStep();
        opt.singleStep = bar->singleStep();
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
        const QPoint from = thumb.center();
        const QPoint to(bar->width() - 2, from.y());
        QTest::mousePress(bar, Qt::LeftButton, {}, from);
        QTest::mouseMove(bar, (from + to) / 2);
        QTest::mouseMove(bar, to);
        EXPECT_EQ(grid->LeftCol() != left, tracking);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
        EXPECT_GT(grid->LeftCol(), left);
    }
}

}  // namespace
}  // namespace gridtest
