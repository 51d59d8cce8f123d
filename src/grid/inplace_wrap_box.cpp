#include "grid/inplace_wrap_box.h"

#include <QInputMethodEvent>
#include <QTextBlock>
#include <QTextLayout>

#include "grid/inplace_edit.h"

namespace grid {

namespace {

// A CR LF pair is one line break in the box; a lone CR or LF is one too.
bool PairAt(const QString& s, int i) {
    return s.at(i) == QLatin1Char('\r') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n');
}

}  // namespace

QString WrapBoxText(const QString& lineText) {
    QString s = lineText;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

int LineToBoxPos(const QString& lineText, int linePos) {
    int box = 0;
    for (int i = 0; i < linePos && i < lineText.size(); ++i) {
        if (PairAt(lineText, i)) ++i;
        ++box;
    }
    return box;
}

int BoxToLinePos(const QString& lineText, int boxPos) {
    int i = 0;
    for (int box = 0; box < boxPos && i < lineText.size(); ++box) i += PairAt(lineText, i) ? 2 : 1;
    return i;
}

TInplaceWrapBox::TInplaceWrapBox(TInplaceEdit* editor) : QPlainTextEdit(editor), editor_(editor) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Text without blanks (Chinese names) breaks anywhere; other text at word ends.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text keeps two pixels clear of the cell's edges, as the one-line editor does.
    document()->setDocumentMargin(2);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setVisible(false);
}

void TInplaceWrapBox::SetReadOnly(bool v) {
    setReadOnly(v);
    if (v) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

int TInplaceWrapBox::CaretLine() const {
    const QTextCursor c = textCursor();
    const QTextBlock caretBlock = c.block();
    int line = 0;
    for (QTextBlock b = document()->firstBlock(); b.isValid() && b != caretBlock; b = b.next())
        line += std::max(b.layout() ? b.layout()->lineCount() : 1, 1);
    if (const QTextLayout* layout = caretBlock.layout(); layout && layout->lineCount() > 0) {
        const QTextLine l = layout->lineForTextPosition(c.positionInBlock());
        line += l.isValid() ? l.lineNumber() : layout->lineCount() - 1;
    }
    return line;
}

int TInplaceWrapBox::LineCount() const {
    int n = 0;
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next())
        n += std::max(b.layout() ? b.layout()->lineCount() : 1, 1);
    return n;
}

// Keys run through the editor's rules (what the grid takes, what the cell refuses, Tab moving
// between columns) and come back through DefaultKey when the box is to have them.
void TInplaceWrapBox::keyPressEvent(QKeyEvent* e) { editor_->keyPressEvent(e); }

void TInplaceWrapBox::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    editor_->WrapBoxFocusLost();
}

void TInplaceWrapBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    editor_->WrapBoxDoubleClick(e);
}

void TInplaceWrapBox::inputMethodEvent(QInputMethodEvent* e) {
    editor_->ForwardComposition(e, [this](QInputMethodEvent* c) { QPlainTextEdit::inputMethodEvent(c); });
}

}  // namespace grid
