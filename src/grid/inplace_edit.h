#pragma once
// The editor a grid places over its current cell: a borderless line edit that asks the grid
// which keys it may take, hands navigation keys back to the grid, and is loaded from and
// written back to the grid's cell text. Qt delivers one key event where the grid's editor is
// written against a key-down followed by its character; the adapter here runs both phases.
#include <QLineEdit>

#include "grid/grid_types.h"
#include "grid/ime_settings.h"
#include "grid/key_events.h"

namespace grid {

class TKestCustomDBGrid;
class TInplaceWrapBox;

// The length, in UTF-16 units, of the first `chars` characters of a text (a surrogate pair
// counting as one character); the whole text's length when it has no more.
qsizetype CharsPrefixLength(const QString& text, int chars);

class TInplaceEdit : public QLineEdit, public TControlInput {
    Q_OBJECT
public:
    explicit TInplaceEdit(TKestCustomDBGrid* grid);
    ~TInplaceEdit() override;

    TKestCustomDBGrid* Grid() const { return grid_; }
    // Reloads the editor from the grid's current cell.
    virtual void UpdateContents();
    // Places the editor over a cell and shows it; Move repaints, UpdateLoc only when shown anew.
    void Move(const TRect& r) { InternalMove(r, true); }
    void UpdateLoc(const TRect& r) { InternalMove(r, false); }
    virtual void InternalMove(const TRect& r, bool redraw);
    virtual void Hide();
    // The editor's window is showing (not a flag: what the screen has).
    bool Visible() const { return isVisible(); }

    QString Text() const { return text(); }
    void SetText(const QString& t);
    // 0 means no limit. The limit counts characters as a field does: a character outside the
    // basic plane (two UTF-16 units) is one, and a text over the limit, typed, pasted or set,
    // is cut before a whole character, never between the halves of one.
    void SetMaxLength(int n);
    int MaxLength() const { return maxChars_; }
    void SetEditMask(const QString& m);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool v);
    // Whether the user changed the text since it was last loaded.
    bool Modified() const { return isModified(); }
    void Deselect();

    // A character typed from elsewhere (the calculator's keys, a key that opened the editor):
    // it passes through the editor's own key rules before it reaches the text.
    void SendChar(QChar ch);
    // Deletes the selected text, as the edit control's clear command does.
    void ClearSelected();
    // Replaces the whole text as an edit of the user's: only when the cell may change, and then
    // the change is written back like typing.
    bool ReplaceText(const QString& t);

    // Multi-line editing: the wrapping box that shows the text and takes the keys, or null
    // while the editor is one line.
    TInplaceWrapBox* WrapBox() const { return multiLine_ ? box_ : nullptr; }
    // The line of the caret as the text is wrapped on the screen, and the number of lines.
    int CaretLine() const;
    int LineCount() const;
    // The widget is the editor or part of it.
    bool OwnsFocus(const QWidget* w) const;

    // The input method the grid gives the editor for the current column.
    TImeMode ImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode m);
    QString ImeName() const { return imeName_; }
    void SetImeName(const QString& name) { imeName_ = name; }

protected:
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    virtual void FocusLost() {}
    // One key as it arrived: the key-down phase, then its character. Subclasses that route
    // keys elsewhere (an open drop-down) override this.
    virtual void HandleKey(QKeyEvent* e);
    void RunKey(QKeyEvent* e);
    // Called from a key-down handler: the character of this key is not delivered.
    void KillMessage() { charKilled_ = true; }

    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

    // Whether the platform part of a mouse press runs (text selection); false on the button.
    virtual bool PassMouseToEdit(int x, int y) const;

    // Swaps between the one-line edit and the wrapping box; the text, selection and focus go
    // along.
    void SetMultiLine(bool v);
    // The box's place: the whole editor but a strip at the right kept for a button.
    void PlaceWrapBox(int rightReserve);

private:
    friend class TInplaceWrapBox;
    void InsertChar(QChar ch);
    // What the control showing the text does with a key the editor lets through.
    void DefaultKey(QKeyEvent* e);
    void SyncToBox();
    void SyncFromBox();
    void WrapBoxFocusLost();
    void WrapBoxDoubleClick(QMouseEvent* e);
    // Hands a composition to the control showing the text, its committed characters through
    // the key rules as typed characters go.
    void ForwardComposition(QInputMethodEvent* e, const std::function<void(QInputMethodEvent*)>& control);

    TKestCustomDBGrid* grid_;
    int maxChars_ = 0;
    bool charKilled_ = false;
    TInplaceWrapBox* box_ = nullptr;  // a child, made when first needed and kept
    bool multiLine_ = false;
    bool syncing_ = false;
    TImeMode imeMode_ = TImeMode::imDontCare;
    QString imeName_ = DefaultImeName();
};

}  // namespace grid
