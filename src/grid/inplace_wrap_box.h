#pragma once
// The multi-line face of the in-place editor: a borderless plain-text box over the editor that
// wraps at its own width and never scrolls sideways. The line editor underneath stays the one
// that holds the text, the selection, the length limit and the modified flag, so everything
// that talks to the editor keeps working; the box shows that state and takes the user's keys,
// mouse and focus, and every change in either is copied to the other at once.
#include <QPlainTextEdit>

namespace grid {

class TInplaceEdit;

// The line editor's text as the box shows it: every line break one character.
QString WrapBoxText(const QString& lineText);
// A position in the line editor's text and the same place in the box's text, both ways.
int LineToBoxPos(const QString& lineText, int linePos);
int BoxToLinePos(const QString& lineText, int boxPos);

class TInplaceWrapBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TInplaceWrapBox(TInplaceEdit* editor);

    // The line, as wrapped on the screen, that holds the caret, and how many lines there are.
    int CaretLine() const;
    int LineCount() const;
    // What the box itself does with a key the editor's rules let through.
    void DefaultKey(QKeyEvent* e) { QPlainTextEdit::keyPressEvent(e); }
    // Read-only still lets the caret move by keyboard, as the line editor does.
    void SetReadOnly(bool v);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    TInplaceEdit* editor_;
};

}  // namespace grid
