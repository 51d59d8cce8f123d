#pragma once
// Errors of the grid pack, and the one place where an error that no caller catches reaches
// the application: Qt lets no exception leave an event handler, so every event entry of the
// grid catches and hands the error to HandleException, which shows it as the application's
// default handler does (a message box with the message).
#include <QString>
#include <exception>
#include <functional>

#include "data/errors.h"
#include "grid/grid_step.h"
#include "grid/window_repaint_hold.h"

namespace grid {

class EInvalidGridOperation : public data::Exception {
public:
    using data::Exception::Exception;
};

[[noreturn]] void RaiseGridError(const QString& message);

// Shows the error (or passes it to the installed handler). Never throws.
void HandleException(const std::exception& e);
// The text shown for an error: the message of our own exceptions, what() otherwise.
QString ExceptionMessage(const std::exception& e);

// Tests and the application may replace how errors are shown; returns the previous handler.
using ExceptionHandler = std::function<void(const QString& message)>;
ExceptionHandler SetExceptionHandler(ExceptionHandler handler);

// Runs an event's work as one step of the grid (what a handler retires outlives it) and
// routes whatever it throws to HandleException once the step has ended.
template <typename F>
void Guarded(F&& f) {
    try {
        TGridStep step(true);
        f();
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

// The same for the work of a paint that calls the program: the window's repaints wait for it
// (a dialog of a handler would paint the widget inside its own paint); an error is reported
// once the painter is done with the widget, and while its message is on screen the paints that
// the message box's own loop asks for skip the work (it would fail again and stack up message
// boxes). `reporting` is the widget's own flag.
template <typename F>
void GuardedPaint(QWidget* widget, bool& reporting, F&& f) {
    if (reporting) return;
    std::exception_ptr error;
    try {
        TGridStep step(true);
        TWindowRepaintHold hold(widget->window());
        f();
    } catch (const std::exception&) {
        error = std::current_exception();
    }
    if (!error) return;
    reporting = true;
    Guarded([&] { std::rethrow_exception(error); });
    reporting = false;
}

}  // namespace grid
