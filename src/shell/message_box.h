#pragma once
// Every message box of the tool goes through ShowMessageBox, so that a test can take the
// boxes instead of a user (a real box would wait for a click).
#include <QString>
#include <exception>
#include <functional>

#include "core/migration_base.h"

class QWidget;

namespace shell {

using TMessageBoxHandler = std::function<void(const QString& text, const QString& caption, core::TMessageIcon icon)>;

// Replaces the handler; an empty one restores the real boxes. Returns the previous one.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);
void ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, core::TMessageIcon icon);

// What the application shows for an exception that leaves an event handler: its message,
// under the application's name, with the error icon.
void ShowException(QWidget* parent, const std::exception& e);

// Runs an event handler; an exception leaving it is shown as above and the program goes on.
void RunGuarded(QWidget* parent, const std::function<void()>& handler);

}  // namespace shell
