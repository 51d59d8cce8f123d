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

void MessageBeep();
// Tests count the beeps instead of hearing them; returns the previous handler.
using BeepHandler = std::function<void()>;
BeepHandler SetBeepHandler(BeepHandler handler);

}  // namespace grid
