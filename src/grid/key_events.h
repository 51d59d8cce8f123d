#pragma once
// Qt's input events in the grid's terms: virtual-key codes, shift states, mouse buttons, and
// the beep that answers a refused key.
#include <QKeyEvent>
#include <functional>

#include "grid/grid_types.h"

namespace grid {

// 0 for a key the grid does not name.
int VirtualKeyOf(const QKeyEvent* e);
TShiftState ShiftStateOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);
TMouseButton MouseButtonOf(Qt::MouseButton b);

// The event when it is a press of Tab or Backtab, which the grid's editors keep for themselves.
QKeyEvent* TabKeyEvent(QEvent* e);

// The key and mouse handlers the grid's editors are written against, as the platform's
// controls have them: a key-down with its virtual-key code (0 when taken), then its
// character (a null one when taken); the mouse in the control's own coordinates. An editor
// that does nothing with the mouse keeps the empty handlers.
class TControlInput {
public:
    virtual ~TControlInput() = default;

protected:
    virtual void KeyDown(int& key, TShiftState shift) = 0;
    virtual void KeyPress(QChar& key) = 0;
    virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void MouseMove(TShiftState, int, int) {}
    virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
};

void MessageBeep();
// Tests count the beeps instead of hearing them; returns the previous handler.
using BeepHandler = std::function<void()>;
BeepHandler SetBeepHandler(BeepHandler handler);

}  // namespace grid
