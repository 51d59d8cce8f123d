#pragma once
// Errors of the grid pack, and the one place where an error that no caller catches reaches
// the application: Qt lets no exception leave an event handler, so every event entry of the
// grid catches and hands the error to HandleException, which shows it as the application's
// default handler does (a message box with the message).
#include <QString>
#include <exception>
#include <functional>

#include "data/errors.h"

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

// Runs an event's work and routes whatever it throws to HandleException.
template <typename F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

}  // namespace grid
