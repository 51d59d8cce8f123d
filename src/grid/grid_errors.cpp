/*
 * Turns an exception into text and passes it to one process-wide handler, or to a modal message
 * box while none is installed.
 */
#include "grid/grid_errors.h"

#include <QApplication>
#include <QMessageBox>

namespace grid {

namespace {
ExceptionHandler& Handler() {
    // Built on first use, so a call made during static initialisation already finds it
    // constructed.
    static ExceptionHandler handler;
    return handler;
}
}  // namespace

void RaiseGridError(const QString& message) { throw EInvalidGridOperation(message); }

QString ExceptionMessage(const std::exception& e) {
    if (const auto* own = dynamic_cast<const data::Exception*>(&e)) return own->Message();
    return QString::fromUtf8(e.what());
}

void HandleException(const std::exception& e) {
    const QString message = ExceptionMessage(e);
    if (Handler()) {
        Handler()(message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

ExceptionHandler SetExceptionHandler(ExceptionHandler handler) {
    ExceptionHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

}  // namespace grid
