#include "grid/inplace_edit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

#include "grid/grid_errors.h"
#include "grid/inplace_wrap_box.h"
#include "grid/kest_db_grid.h"

namespace grid {

using namespace vk;
using SS = TShiftStateItem;

namespace {

// A field's edit mask ("mask;keep literals;blank": 0 a digit and 9 an optional one, L and l
// letters, A and a letters or digits, C and c any character, # a digit or sign, > and < the
// case, <> no case, \ the next character as it is, _ a blank) in the line edit's own form.
// The line edit always keeps the literals in its text.
QString LineEditMask(const QString& mask) {
    if (mask.isEmpty()) return QString();
    const QStringList parts = mask.split(QLatin1Char(';'));
    const QString& body = parts.at(0);
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case '#': out += QLatin1Char('#'); break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        case '!': break;  // blanks kept at the front: the line edit has no such choice
        case '>': out += QLatin1Char('>'); break;
        case '<':
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '_': out += QLatin1Char(' '); break;
        case '\\':
            if (i + 1 < body.size()) {
                const QChar next = body.at(++i);
                if (special.contains(next)) out += QLatin1Char('\\');
                out += next;
            }
            break;
        default:
            if (special.contains(c)) out += QLatin1Char('\\');
            out += c;
        }
    }
    const QChar blank = parts.size() > 2 && !parts.at(2).isEmpty() ? parts.at(2).at(0) : QLatin1Char('_');
    return out + QLatin1Char(';') + blank;
}

// Keeps the editor's text within its limit in characters: what would go over is cut at a
// character's start.
class CharLimit final : public QValidator {
public:
    CharLimit(QObject* parent, const int& limit) : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int& pos) const override {
        if (limit_ > 0) {
            const qsizetype keep = CharsPrefixLength(input, limit_);
            if (keep < input.size()) {
                input.truncate(keep);
                pos = std::min(pos, int(keep));
            }
        }
        return Acceptable;
    }

private:
    const int& limit_;
};

}  // namespace

qsizetype CharsPrefixLength(const QString& text, int chars) {
    qsizetype i = 0;
    for (int n = 0; n < chars && i < text.size(); ++n)
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return i;
}

void TInplaceEdit::SetMaxLength(int n) {
    maxChars_ = n > 0 ? n : 0;
    // A text already there is cut to the new limit as a new text would be.
    if (maxChars_ > 0 && CharsPrefixLength(text(), maxChars_) < text().size()) setText(text());
}

TInplaceEdit::TInplaceEdit(TKestCustomDBGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
    setFrame(false);
    setVisible(false);
    setFocusPolicy(Qt::StrongFocus);
    setMaxLength(32767);
    setValidator(new CharLimit(this, maxChars_));
    // Whatever changes the text or the selection here shows in the wrapping box at once.
    connect(this, &QLineEdit::textChanged, this, [this] { SyncToBox(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { SyncToBox(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { SyncToBox(); });
}

TInplaceEdit::~TInplaceEdit() {
    // The box goes while the editor is whole: losing the focus, it would call back into it.
    setFocusProxy(nullptr);
    delete box_;
}

void TInplaceEdit::SetReadOnly(bool v) {
    setReadOnly(v);
    if (box_) box_->SetReadOnly(v);
}

void TInplaceEdit::SetMultiLine(bool v) {
    if (v == multiLine_) return;
    const bool focused = hasFocus();
    multiLine_ = v;
    if (v) {
        if (!box_) {
            box_ = new TInplaceWrapBox(this);
            ApplyImeMode(box_, imeMode_);
            connect(box_, &QPlainTextEdit::textChanged, this, [this] { SyncFromBox(); });
            connect(box_, &QPlainTextEdit::cursorPositionChanged, this, [this] { SyncFromBox(); });
            connect(box_, &QPlainTextEdit::selectionChanged, this, [this] { SyncFromBox(); });
        }
        box_->SetReadOnly(isReadOnly());
        PlaceWrapBox(0);
        SyncToBox();
        box_->show();
        setFocusProxy(box_);
        if (focused) box_->setFocus(Qt::OtherFocusReason);
    } else {
        setFocusProxy(nullptr);
        box_->hide();
        if (focused) setFocus(Qt::OtherFocusReason);
    }
}

void TInplaceEdit::PlaceWrapBox(int rightReserve) {
    if (!multiLine_) return;
    box_->setGeometry(0, 0, std::max(width() - rightReserve, 0), height());
    box_->ensureCursorVisible();
}

bool TInplaceEdit::OwnsFocus(const QWidget* w) const {
    return w && (w == this || (box_ && w == static_cast<const QWidget*>(box_)));
}

void TInplaceEdit::SetImeMode(TImeMode m) {
    imeMode_ = m;
    ApplyImeMode(this, m);
    if (box_) ApplyImeMode(box_, m);
}

void TInplaceEdit::ForwardComposition(QInputMethodEvent* e,
                                      const std::function<void(QInputMethodEvent*)>& control) {
    if (e->commitString().isEmpty()) {
        // A composition that begins replaces the selection at once: the cell must be one that
        // may change, as for a typed character.
        bool allowed = true;
        if (!e->preeditString().isEmpty() && hasSelectedText()) Guarded([&] { allowed = grid_->CanEditModify(); });
        if (allowed) control(e);
        else e->accept();
        return;
    }
    QString kept;
    Guarded([&] {
        for (QChar ch : e->commitString()) {
            QChar key = ch;
            KeyPress(key);
            if (!key.isNull()) kept += key;
        }
    });
    QInputMethodEvent checked(e->preeditString(), e->attributes());
    checked.setCommitString(kept, e->replacementStart(), e->replacementLength());
    control(&checked);
}

void TInplaceEdit::inputMethodEvent(QInputMethodEvent* e) {
    ForwardComposition(e, [this](QInputMethodEvent* c) { QLineEdit::inputMethodEvent(c); });
}

int TInplaceEdit::CaretLine() const { return multiLine_ ? box_->CaretLine() : 0; }
int TInplaceEdit::LineCount() const { return multiLine_ ? box_->LineCount() : 1; }

void TInplaceEdit::SyncToBox() {
    if (!multiLine_ || syncing_) return;
    syncing_ = true;
    const QString line = text();
    const QString shown = WrapBoxText(line);
    if (box_->toPlainText() != shown) box_->setPlainText(shown);
    const int caret = cursorPosition();
    int anchor = caret;
    if (hasSelectedText()) anchor = caret == selectionStart() ? selectionEnd() : selectionStart();
    QTextCursor c = box_->textCursor();
    c.setPosition(LineToBoxPos(line, anchor));
    c.setPosition(LineToBoxPos(line, caret), QTextCursor::KeepAnchor);
    box_->setTextCursor(c);
    syncing_ = false;
}

// A change the user made in the box. The line editor may keep less of it (its length limit,
// its mask): the box then shows what was kept.
void TInplaceEdit::SyncFromBox() {
    if (!multiLine_ || syncing_) return;
    syncing_ = true;
    const QString shown = box_->toPlainText();
    bool changed = false;
    if (WrapBoxText(text()) != shown) {
        // Line breaks go back in the form the cell's text had them.
        const bool crlf = text().contains(QLatin1String("\r\n"));
        setText(crlf ? QString(shown).replace(QLatin1Char('\n'), QLatin1String("\r\n")) : shown);
        setModified(true);
        changed = true;
    }
    const QString line = text();
    const QTextCursor c = box_->textCursor();
    const int anchor = BoxToLinePos(line, c.anchor());
    const int caret = BoxToLinePos(line, c.position());
    if (anchor == caret) setCursorPosition(caret);
    else setSelection(anchor, caret - anchor);
    syncing_ = false;
    if (changed && WrapBoxText(line) != shown) SyncToBox();
}

void TInplaceEdit::DefaultKey(QKeyEvent* e) {
    if (multiLine_) box_->DefaultKey(e);
    else QLineEdit::keyPressEvent(e);
}

void TInplaceEdit::WrapBoxFocusLost() {
    grid_->focusFromEditor_ = QApplication::focusWidget() == grid_;
    // Focus going back to the line edit is the editor changing its face, not leaving.
    if (QApplication::focusWidget() == this) return;
    Guarded([&] { FocusLost(); });
}

void TInplaceEdit::WrapBoxDoubleClick(QMouseEvent* e) {
    const QPoint p = box_->mapTo(this, e->position().toPoint());
    TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
    shift.Include(TShiftStateItem::ssDouble);
    Guarded([&] { MouseDown(MouseButtonOf(e->button()), shift, p.x(), p.y()); });
}

void TInplaceEdit::UpdateContents() {
    clear();
    const int col = grid_->Col();
    const int row = grid_->Row();
    SetEditMask(grid_->GetEditMask(col, row));
    // The limit first: the line edit cuts the text it is given to the limit it has, which
    // may still be that of a shorter cell.
    SetMaxLength(grid_->GetEditLimit());
    SetText(grid_->GetEditText(col, row));
}

void TInplaceEdit::SetText(const QString& t) {
    setText(t);
    setModified(false);
}

void TInplaceEdit::SetEditMask(const QString& m) {
    const QString mask = LineEditMask(m);
    if (mask != inputMask()) setInputMask(mask);
}

void TInplaceEdit::Deselect() {
    deselect();
    setCursorPosition(int(text().size()));
}

void TInplaceEdit::InternalMove(const TRect& r, bool redraw) {
    if (r.IsEmpty()) {
        Hide();
        return;
    }
    const bool hadGridFocus = grid_->hasFocus();
    const bool wasVisible = isVisible();
    setGeometry(r.ToQRect());
    raise();
    show();
    if (hadGridFocus) setFocus(Qt::OtherFocusReason);
    if (redraw || !wasVisible) update();
}

void TInplaceEdit::Hide() {
    if (!isVisible()) return;
    const bool hadFocus = hasFocus();
    hide();
    if (hadFocus) grid_->setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::SendChar(QChar ch) {
    Guarded([&] {
        QChar key = ch;
        KeyPress(key);
        if (!key.isNull()) InsertChar(key);
    });
}

void TInplaceEdit::ClearSelected() {
    if (hasSelectedText()) del();
}

bool TInplaceEdit::ReplaceText(const QString& t) {
    if (!grid_->CanEditModify()) return false;
    setText(t);
    setModified(true);
    return true;
}

void TInplaceEdit::InsertChar(QChar ch) {
    if (ch == QChar(8)) {
        backspace();
    } else if (ch.unicode() >= 32) {
        insert(QString(ch));
    } else {
        return;
    }
    setModified(true);
}

// The keys the editor itself does not use go to the grid: moving between records and
// columns, cancelling, inserting.
void TInplaceEdit::KeyDown(int& key, TShiftState shift) {
    auto toGrid = [&] {
        grid_->KeyDown(key, shift);
        key = 0;
    };
    const bool ctrl = shift.Has(SS::ssCtrl);
    const bool alwaysShow = grid_->Options().Has(TDBGridOption::dgAlwaysShowEditor);
    const int len = int(text().size());
    const bool atStart = !hasSelectedText() && cursorPosition() == 0;
    const bool atEnd = !hasSelectedText() && cursorPosition() == len;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE: toGrid(); break;
    case VK_INSERT:
        if (shift.Empty()) toGrid();
        else if (shift == TShiftState{SS::ssShift} && !grid_->CanEditModify()) key = 0;
        break;
    case VK_LEFT:
    case VK_HOME:
        if (ctrl || (alwaysShow && atStart)) toGrid();
        break;
    case VK_RIGHT:
    case VK_END:
        if (ctrl || (alwaysShow && atEnd)) toGrid();
        break;
    case VK_TAB:
        if (!shift.Has(SS::ssAlt)) toGrid();
        break;
    case VK_DELETE:
        if (ctrl) toGrid();
        else if (!grid_->CanEditModify()) key = 0;
        break;
    case VK_F2:
        Deselect();
        key = 0;
        break;
    default: break;
    }
}

// Characters pass when the grid accepts them and the cell may change; a refused one beeps.
void TInplaceEdit::KeyPress(QChar& key) {
    grid_->KeyPress(key);
    const ushort k = key.unicode();
    if (k >= 32 && !grid_->CanEditAcceptKey(key)) {
        key = QChar();
        MessageBeep();
        return;
    }
    if (k == 13 || k == 10 || k == 27 || k == 9) {
        key = QChar();
        return;
    }
    if ((k >= 32 || k == 8 || k == 22 || k == 24) && !grid_->CanEditModify()) key = QChar();
}

bool TInplaceEdit::PassMouseToEdit(int, int) const { return true; }

void TInplaceEdit::keyPressEvent(QKeyEvent* e) {
    Guarded([&] { HandleKey(e); });
    e->accept();
}

void TInplaceEdit::HandleKey(QKeyEvent* e) { RunKey(e); }

void TInplaceEdit::RunKey(QKeyEvent* e) {
    const TShiftState shift = ShiftStateOf(e->modifiers());
    charKilled_ = false;
    const int original = VirtualKeyOf(e);
    int key = original;
    if (key != 0) {
        KeyDown(key, shift);
        if (key == 0) {
            // The key-down was consumed; its character may still arrive, as the platform does.
            if (!charKilled_ && !e->text().isEmpty()) {
                QChar ch = e->text().at(0);
                KeyPress(ch);
            }
            return;
        }
        if (key != original) {
            // A handler turned the key into another one: the edit control sees that one.
            QKeyEvent other(QEvent::KeyPress, key == VK_LEFT ? Qt::Key_Left : Qt::Key_unknown, e->modifiers());
            DefaultKey(&other);
            return;
        }
    }
    const QString t = e->text();
    if (!charKilled_ && !t.isEmpty()) {
        const QChar typed = t.at(0);
        QChar ch = typed;
        KeyPress(ch);
        if (ch.isNull()) return;
        if (ch != typed) {
            InsertChar(ch);
            return;
        }
    }
    if (!isVisible()) return;
    DefaultKey(e);
}

void TInplaceEdit::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (PassMouseToEdit(p.x(), p.y())) QLineEdit::mousePressEvent(e);
    Guarded([&] { MouseDown(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (PassMouseToEdit(p.x(), p.y())) QLineEdit::mouseDoubleClickEvent(e);
    TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
    shift.Include(SS::ssDouble);
    Guarded([&] { MouseDown(MouseButtonOf(e->button()), shift, p.x(), p.y()); });
}

void TInplaceEdit::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (PassMouseToEdit(p.x(), p.y())) QLineEdit::mouseMoveEvent(e);
    Guarded([&] { MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TInplaceEdit::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    QLineEdit::mouseReleaseEvent(e);
    Guarded([&] { MouseUp(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TInplaceEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    grid_->focusFromEditor_ = QApplication::focusWidget() == grid_;
    // Focus going to the wrapping box is the editor changing its face, not leaving.
    if (box_ && QApplication::focusWidget() == box_) return;
    Guarded([&] { FocusLost(); });
}

bool TInplaceEdit::event(QEvent* e) {
    // Tab and Backtab belong to the grid's column moves, not to Qt's focus chain.
    if (QKeyEvent* tab = TabKeyEvent(e)) {
        keyPressEvent(tab);
        return true;
    }
    return QLineEdit::event(e);
}

}  // namespace grid
