/*
 * Delivers each message either to an installed handler or, when there is none, to a modal Qt box.
 * RunGuarded turns an exception from an event handler into such a message by way of ShowException.
 * The handler is a single static shared by all callers, so replacing it affects every later
 * message.
 */
#include "shell/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "core/exception_text.h"

namespace shell {

namespace {

TMessageBoxHandler& Handler() {
    static TMessageBoxHandler handler;
    return handler;
}

}  // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
    TMessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, core::TMessageIcon icon) {
    if (Handler()) {
        Handler()(text, caption, icon);
        return;
    }
    if (icon == core::TMessageIcon::Error)
        QMessageBox::critical(parent, caption, text, QMessageBox::Ok);
    else
        QMessageBox::information(parent, caption, text, QMessageBox::Ok);
}

void ShowException(QWidget* parent, const std::exception& e) {
    ShowMessageBox(parent, core::ExceptionText(e), QCoreApplication::applicationName(), core::TMessageIcon::Error);
}

void RunGuarded(QWidget* parent, const std::function<void()>& handler) {
    try {
        // Only exceptions derived from std::exception are caught; others pass through to the
        // caller.
        handler();
    } catch (const std::exception& e) {
        ShowException(parent, e);
    }
}

}  // namespace shell
