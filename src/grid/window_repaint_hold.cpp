/*
 * Filters the window and its native handle: the handle's Resize and Expose events are cloned and
 * kept in order of arrival, the window's UpdateRequest only sets a flag, and the destructor posts
 * them again.
 */
#include "grid/window_repaint_hold.h"

#include <QCoreApplication>

namespace grid {

TWindowRepaintHold::TWindowRepaintHold(QWidget* window) : window_(window), handle_(window->windowHandle()) {
    window_->installEventFilter(this);
    if (handle_) handle_->installEventFilter(this);
}

TWindowRepaintHold::~TWindowRepaintHold() {
    if (handle_) {
        handle_->removeEventFilter(this);
        for (std::unique_ptr<QEvent>& e : heldWindowEvents_) QCoreApplication::postEvent(handle_, e.release());
    }
    if (!window_) return;
    window_->removeEventFilter(this);
    // One request stands for however many were held; low priority queues it behind the resize and
    // expose events posted above.
    if (held_) QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool TWindowRepaintHold::eventFilter(QObject* watched, QEvent* e) {
    if (watched == handle_ && (e->type() == QEvent::Resize || e->type() == QEvent::Expose)) {
        heldWindowEvents_.emplace_back(e->clone());
        return true;
    }
    if (watched != window_ || e->type() != QEvent::UpdateRequest) return false;
    held_ = true;
    return true;
}

}  // namespace grid
