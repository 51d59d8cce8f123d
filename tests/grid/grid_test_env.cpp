// One application object for the whole test program: widgets need it, and the grid's
// errors are collected instead of shown in message boxes. Each test starts with every mouse
// button up.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "grid/grid_errors.h"

namespace {

// QTest's double click on a widget sends the second press alone and no release: its button
// stays down, for the application (QGuiApplication::mouseButtons()) and for QTest, whose later
// mouse moves are then drags. Whatever test ran before, the next one starts with the buttons
// let go of, as a real mouse would have.
class ButtonsUp : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        const Qt::MouseButtons held = QGuiApplication::mouseButtons();
        if (held == Qt::NoButton) return;
        Sink sink;
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (held.testFlag(button)) QTest::mouseRelease(&sink, button);
    }

private:
    // Takes the releases, so that QTest finds them handled.
    class Sink : public QWidget {
    protected:
        void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    };
};

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_grid";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
const auto* const kButtonsUp = [] {
    auto* listener = new ButtonsUp;
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
}();

}  // namespace
