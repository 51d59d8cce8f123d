// The boundary between Qt's events and the grid's handlers. Qt delivers one key event where
// the platform delivered a key-down and then a character; the adapter runs both phases here.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <utility>

#include "grid/custom_grid.h"
#include "grid/grid_errors.h"
#include "grid/key_events.h"

namespace grid {

int VirtualKeyOf(const QKeyEvent* e) {
    const int k = e->key();
    switch (k) {
    case Qt::Key_Backspace: return vk::VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::VK_RETURN;
    case Qt::Key_Shift: return vk::VK_SHIFT;
    case Qt::Key_Control: return vk::VK_CONTROL;
    case Qt::Key_Alt: return vk::VK_MENU;
    case Qt::Key_Escape: return vk::VK_ESCAPE;
    case Qt::Key_Space: return vk::VK_SPACE;
    case Qt::Key_PageUp: return vk::VK_PRIOR;
    case Qt::Key_PageDown: return vk::VK_NEXT;
    case Qt::Key_End: return vk::VK_END;
    case Qt::Key_Home: return vk::VK_HOME;
    case Qt::Key_Left: return vk::VK_LEFT;
    case Qt::Key_Up: return vk::VK_UP;
    case Qt::Key_Right: return vk::VK_RIGHT;
    case Qt::Key_Down: return vk::VK_DOWN;
    case Qt::Key_Insert: return vk::VK_INSERT;
    case Qt::Key_Delete: return vk::VK_DELETE;
    case Qt::Key_F2: return vk::VK_F2;
    default: break;
    }
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
    return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    TShiftState s;
    if (m & Qt::ShiftModifier) s.Include(TShiftStateItem::ssShift);
    if (m & Qt::ControlModifier) s.Include(TShiftStateItem::ssCtrl);
    if (m & Qt::AltModifier) s.Include(TShiftStateItem::ssAlt);
    if (b & Qt::LeftButton) s.Include(TShiftStateItem::ssLeft);
    if (b & Qt::RightButton) s.Include(TShiftStateItem::ssRight);
    if (b & Qt::MiddleButton) s.Include(TShiftStateItem::ssMiddle);
    return s;
}

TMouseButton MouseButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return TMouseButton::mbRight;
    if (b == Qt::MiddleButton) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}

QKeyEvent* TabKeyEvent(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return nullptr;
    auto* k = static_cast<QKeyEvent*>(e);
    return (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) ? k : nullptr;
}

namespace {
BeepHandler& Beeper() {
    static BeepHandler handler;
    return handler;
}
}  // namespace

void MessageBeep() {
    if (Beeper()) Beeper()();
    else QApplication::beep();
}

BeepHandler SetBeepHandler(BeepHandler handler) {
    BeepHandler previous = std::move(Beeper());
    Beeper() = std::move(handler);
    return previous;
}

void TCustomGrid::KeyDown(int&, TShiftState) {}
void TCustomGrid::KeyUp(int&, TShiftState) {}
void TCustomGrid::KeyPress(QChar&) {}
// With editing on, a typed character opens the editor and goes into it.
void TCustomGrid::WMChar(QChar ch, TShiftState) {
    if (gridOptions_.Has(TGridOption::goEditing) && (ch.unicode() == 8 || ch.unicode() >= 32)) ShowEditorChar(ch);
    else KeyPress(ch);
}
bool TCustomGrid::DoMouseWheelDown(TShiftState, QPoint) { return false; }
bool TCustomGrid::DoMouseWheelUp(TShiftState, QPoint) { return false; }

void TCustomGrid::keyPressEvent(QKeyEvent* e) {
    const TShiftState shift = ShiftStateOf(e->modifiers());
    Guarded([&] {
        charKilled_ = false;
        int key = VirtualKeyOf(e);
        if (key != 0) KeyDown(key, shift);
        // The character follows the key-down even when the key-down consumed the key.
        const QString text = e->text();
        if (!charKilled_ && !text.isEmpty()) WMChar(text.at(0), shift);
    });
    e->accept();
}

void TCustomGrid::keyReleaseEvent(QKeyEvent* e) {
    Guarded([&] {
        int key = VirtualKeyOf(e);
        if (key != 0) KeyUp(key, ShiftStateOf(e->modifiers()));
    });
    e->accept();
}

void TCustomGrid::mousePressEvent(QMouseEvent* e) {
    mouseReceiver_.clear();
    const QPoint p = e->position().toPoint();
    Guarded([&] { MouseDown(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TCustomGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
    shift.Include(TShiftStateItem::ssDouble);
    Guarded([&] { MouseDown(MouseButtonOf(e->button()), shift, p.x(), p.y()); });
}

namespace {
// The same mouse event as the child sees it.
void Forward(QWidget* from, QWidget* to, QMouseEvent* e) {
    const QPointF at = to->mapFrom(from, e->position().toPoint());
    QMouseEvent copy(e->type(), at, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(to, &copy);
}
}  // namespace

void TCustomGrid::PassMousePress(QWidget* target, QPoint p) {
    if (!target || target == viewport() || target == this) return;
    mouseReceiver_ = target;
    QMouseEvent press(QEvent::MouseButtonPress, target->mapFrom(viewport(), p), viewport()->mapToGlobal(p),
                      Qt::LeftButton, Qt::LeftButton, QApplication::keyboardModifiers());
    QCoreApplication::sendEvent(target, &press);
}

const QString TGridDragData::kType = QStringLiteral("application/x-kest-grid");

TGridDragData::TGridDragData(TCustomGrid* source) : source_(source) {
    setData(kType, source ? source->objectName().toUtf8() : QByteArray());
}

void TCustomGrid::BeginDrag() {
    if (OnStartDrag) OnStartDrag(this);
    // Qt's drag runs to the drop; a target knows the grid as the drag's source.
    auto* drag = new QDrag(this);
    drag->setMimeData(new TGridDragData(this));
    QPointer<QDrag> guard(drag);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
    // Qt deletes the drag object itself, later.
    QObject* target = guard && action != Qt::IgnoreAction ? guard->target() : nullptr;
    if (OnEndDrag) OnEndDrag(this, target);
}

void TCustomGrid::mouseMoveEvent(QMouseEvent* e) {
    if (mouseReceiver_ && (e->buttons() & Qt::LeftButton)) {
        Forward(viewport(), mouseReceiver_, e);
        return;
    }
    const QPoint p = e->position().toPoint();
    Guarded([&] { MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TCustomGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (QPointer<QWidget> to = mouseReceiver_) {
        mouseReceiver_.clear();
        if (e->button() == Qt::LeftButton) {
            Forward(viewport(), to, e);
            return;
        }
    }
    const QPoint p = e->position().toPoint();
    Guarded([&] { MouseUp(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TCustomGrid::wheelEvent(QWheelEvent* e) {
    // Fine-grained wheels and touchpads send fractions of a notch: they add up to steps.
    wheelAccumulator_ += e->angleDelta().y();
    const int steps = wheelAccumulator_ / 120;
    wheelAccumulator_ -= steps * 120;
    const TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
    const QPoint pos = e->position().toPoint();
    Guarded([&] {
        for (int i = 0; i < std::abs(steps); ++i) {
            if (steps < 0) DoMouseWheelDown(shift, pos);
            else DoMouseWheelUp(shift, pos);
        }
    });
    e->accept();
}

void TCustomGrid::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    Guarded([&] { FocusEntered(); });
    InvalidateGrid();
}

void TCustomGrid::focusOutEvent(QFocusEvent* e) {
    Guarded([&] {
        CancelMode();
        FocusLeaving();
    });
    QAbstractScrollArea::focusOutEvent(e);
    InvalidateGrid();
}

// ---- the drop side of a drag ---------------------------------------------------------------

// Only a grid's drag comes here, as only such a drag leaves a grid; its source is the grid
// the drag carries, or the widget Qt names as the source.
bool TCustomGrid::AskDragOver(QDropEvent* e, TDragState state) {
    const QMimeData* mime = e->mimeData();
    if (!OnDragOver || !mime || !mime->hasFormat(TGridDragData::kType)) return false;
    const auto* data = qobject_cast<const TGridDragData*>(mime);
    QObject* source = data && data->Source() ? static_cast<QObject*>(data->Source()) : e->source();
    dragPos_ = e->position().toPoint();
    dragSource_ = source;
    bool accept = true;
    Guarded([&] { OnDragOver(this, source, dragPos_.x(), dragPos_.y(), state, accept); });
    return accept;
}

void TCustomGrid::dragEnterEvent(QDragEnterEvent* e) {
    if (!OnDragOver || !e->mimeData() || !e->mimeData()->hasFormat(TGridDragData::kType)) {
        e->ignore();
        return;
    }
    // Taken in either way, so that the moves are asked too: the answer may change on the way.
    dragAccepted_ = AskDragOver(e, TDragState::dsDragEnter);
    e->setDropAction(dragAccepted_ ? e->proposedAction() : Qt::IgnoreAction);
    e->accept();
}

void TCustomGrid::dragMoveEvent(QDragMoveEvent* e) {
    dragAccepted_ = AskDragOver(e, TDragState::dsDragMove);
    if (dragAccepted_) e->acceptProposedAction();
    else e->ignore();
}

void TCustomGrid::dragLeaveEvent(QDragLeaveEvent* e) {
    dragAccepted_ = false;
    if (OnDragOver) {
        bool accept = false;
        // The drag going out is still the drag that came in: the program is told whose it is.
        QObject* source = std::exchange(dragSource_, nullptr);
        Guarded([&] { OnDragOver(this, source, dragPos_.x(), dragPos_.y(), TDragState::dsDragLeave, accept); });
    }
    e->accept();
}

void TCustomGrid::dropEvent(QDropEvent* e) {
    const bool accepted = dragAccepted_ && e->mimeData() && e->mimeData()->hasFormat(TGridDragData::kType);
    dragAccepted_ = false;
    if (!accepted) {
        e->ignore();
        return;
    }
    const auto* data = qobject_cast<const TGridDragData*>(e->mimeData());
    QObject* source = data && data->Source() ? static_cast<QObject*>(data->Source()) : e->source();
    const QPoint p = e->position().toPoint();
    e->acceptProposedAction();
    if (OnDragDrop) Guarded([&] { OnDragDrop(this, source, p.x(), p.y()); });
}

// The focus in the grid or in a control of its own (the editor, its drop-downs) is the grid's;
// a window that goes inactive takes it nowhere.
void TCustomGrid::FocusMoved(QWidget* now) {
    if (!now) return;
    bool inside = false;
    for (const QWidget* w = now; w && !inside; w = w->parentWidget()) inside = w == this;
    if (inside == entered_) return;
    entered_ = inside;
    const auto& event = inside ? OnEnter : OnExit;
    if (event) Guarded([&] { event(this); });
}

bool TCustomGrid::focusNextPrevChild(bool next) {
    // With Tab moving between cells the grid keeps the Tab key for itself.
    if (gridOptions_.Has(TGridOption::goTabs)) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

}  // namespace grid
