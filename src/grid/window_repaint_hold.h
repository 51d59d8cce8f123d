#pragma once
// Holds back a window's repaints while a widget of the grid paints and calls the program. A
// dialog that a handler opens turns the event loop, and the window's repaint run there would
// paint the widget inside its own paint, or end the paint of the window the widget's painter
// is still drawing into. The window is asked to repaint once the paint is over. A new size or
// exposure of the window that reaches it in that loop (the program resized it just before)
// is held back too and delivered after: handled there, it would make the window's store of
// pixels anew under the painter.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

namespace grid {

class TWindowRepaintHold : public QObject {
public:
    explicit TWindowRepaintHold(QWidget* window);
    ~TWindowRepaintHold() override;
    TWindowRepaintHold(const TWindowRepaintHold&) = delete;
    TWindowRepaintHold& operator=(const TWindowRepaintHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    std::vector<std::unique_ptr<QEvent>> heldWindowEvents_;
    bool held_ = false;
};

}  // namespace grid
