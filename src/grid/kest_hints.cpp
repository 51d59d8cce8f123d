/*
 * Shows the full text of cells and titles that are cut off, and the hints set on titles. The event
 * filter on the viewport drives it: mouse moves and Qt's tool-tip event lead to Show, which asks
 * HintAt what to say and where, then opens its own window over the cell or hands the text to
 * QToolTip. CellAt maps the pointer to a column for both HintPauseAt and HintAt. shown_ and
 * shownRect_ remember the cell the window stands for, so moves inside that cell leave it alone.
 */
#include "grid/kest_hints.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "grid/grid_errors.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_head_tree.h"

namespace grid {

// ---- the tool-tip window -------------------------------------------------------------------------

TKestToolTipsWindow::TKestToolTipsWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("KestToolTipsWindow"));
    // The window comes up over the cell and often under the pointer, so it must take neither the
    // focus nor the mouse events meant for the grid.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The text starts where the cell's own text starts: the window stands one pixel above
    // and left of the cell, the cell writes its text two pixels in.
    setMargin(2);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(clInfoBk));
    pal.setColor(QPalette::WindowText, ColorToQColor(clWindowText));
    setPalette(pal);
}

QRect TKestToolTipsWindow::CalcHintRect(int maxWidth, const QString& text, const QFont& font) {
    setFont(font);
    // A maxWidth of 0 means no wrapping. The wrap mode is set only here, so this has to run before
    // ActivateHint for each new text.
    setWordWrap(maxWidth > 0);
    const QFontMetrics fm(font);
    const int flags = Qt::TextExpandTabs | (maxWidth > 0 ? Qt::TextWordWrap : 0);
    const QRect r = fm.boundingRect(QRect(0, 0, maxWidth > 0 ? maxWidth : 0x7FFF, 0x7FFF), flags, text);
    // The 6 pixels are the frame of 1 and the margin of 2, on both sides.
    return QRect(0, 0, r.width() + 6, r.height() + 6);
}

void TKestToolTipsWindow::ActivateHint(const QRect& screenRect, const QString& text, const QFont& font) {
    setFont(font);
    setText(text);
    setGeometry(screenRect);
    show();
    raise();
}

// ---- the grid's hint handling ----------------------------------------------------------------------

TKestGridHints::TKestGridHints(TKestCustomDBGrid* grid) : QObject(grid), grid_(grid) {
    // The grid is the QObject parent and deletes this object. The viewport is kept so that
    // eventFilter can compare against it.
    viewport_ = grid_->viewport();
    viewport_->installEventFilter(this);
}

// The window was created without a parent, so nothing else deletes it.
TKestGridHints::~TKestGridHints() { delete window_; }

namespace {

// A null column means that the pointer is over nothing that can have a hint.
struct HintCell {
    TKestColumn* column = nullptr;
    TGridCoord cell;
    bool title = false;
};

HintCell CellAt(const TKestCustomDBGrid& g, QPoint pos) {
    HintCell h;
    const TGridCoord c = g.MouseCoord(pos.x(), pos.y());
    if (c.X < g.IndicatorOffset() || c.Y < 0) return h;
    const int dataCol = c.X - g.IndicatorOffset();
    if (dataCol >= g.Columns()->Count()) return h;
    // The title is the last row before the data: with a TitleOffset of 1 it is row 0, and the data
    // rows start at 1.
    h.title = g.TitleOffset() > 0 && c.Y == g.TitleOffset() - 1;
    const bool data = g.DataLink()->Active() && c.Y >= g.TitleOffset() && c.Y < g.TitleOffset() + g.DataRowCount();
    if (!h.title && !data) return h;
    h.column = g.Columns()->Items(dataCol);
    h.cell = c;
    return h;
}

bool HintBlocked() {
    // The keyboard is queried directly because Ctrl may have gone down since the last event Qt
    // processed.
    return QWidget::mouseGrabber() != nullptr || QGuiApplication::mouseButtons() != Qt::NoButton ||
           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

}  // namespace

// A pause of 0 marks the places where a cut-off text shows at once, on the mouse move. A title
// with a Hint of its own keeps the normal pause.
int TKestGridHints::HintPauseAt(QPoint pos, int normalPause) const {
    const HintCell h = CellAt(*grid_, pos);
    if (!h.column) return normalPause;
    if (h.title) return h.column->Title()->ToolTips() && h.column->Title()->Hint().isEmpty() ? 0 : normalPause;
    return h.column->ToolTips() ? 0 : normalPause;
}

TKestHintInfo TKestGridHints::HintAt(QPoint pos) {
    TKestHintInfo info;
    const HintCell at = CellAt(*grid_, pos);
    if (!at.column) return info;
    const HintCell& h = at;
    TKestColumn* column = h.column;
    TKestColumnTitle* title = column->Title();
    // A title's own hint wins over the cut-off text, and comes before the HintBlocked test, so a
    // held button or Ctrl does not suppress it.
    if (h.title && !title->Hint().isEmpty()) {
        info.HintStr = title->Hint();
        info.CursorRect = grid_->CellRect(h.cell.X, h.cell.Y);
        return info;
    }
    if (h.title ? !title->ToolTips() : !column->ToolTips()) return info;
    if (HintBlocked()) return info;

    TRect r = grid_->CellRect(h.cell.X, h.cell.Y);
    int right = r.Left + column->Width();  // where the cell would end if nothing cut it
    QString text;
    TAlignment alignment;
    bool wrap;
    QFont font;
    if (h.title) {
        const int marking = title->SortMarkingWidth();
        // The sort marking takes room from the text: a marking of 16 moves both the visible and
        // the full right edge 14 pixels to the left.
        if (marking > 2) {
            r.Right -= marking - 2;
            right -= marking - 2;
        }
        const TKestHeadTreeNode* leaf = grid_->MultiTitle() ? grid_->TitleLeaf(column->Index()) : nullptr;
        if (leaf) {
            // Over the group bands above the leaf no tool tip shows.
            if (pos.y() < r.Bottom - leaf->Height + 1) return info;
            text = leaf->Text;
        } else {
            text = title->Caption();
        }
        wrap = grid_->MultiTitle() || grid_->TitleHeight() != 0 || grid_->TitleLines() != 0;
        alignment = title->Alignment();
        font = title->Font();
    } else {
        TKestGridDataLink* link = grid_->DataLink();
        const TKestCustomDBGrid::TActiveRecordGuard restore(grid_);
        // The text has to come from the row under the pointer, not the current one: with a
        // TitleOffset of 1, grid row 3 is record 2. The guard is set up before the move.
        link->SetActiveRecord(h.cell.Y - grid_->TitleOffset());
        const int button = grid_->EditButtonWidth(column);
        if (button > 0) {
            // The edit button narrows the text area, but r.Right only moves if the button's left
            // edge lies within the visible part.
            right = r.Left + column->Width() - button;
            if (right < r.Right) r.Right = right;
        }
        text = column->DisplayText();
        alignment = column->Alignment();
        wrap = column->WordWrap() && grid_->MultiLineRows();
        font = column->Font();
        TColor background = grid_->Color();
        bool readOnly = false;
        // Of the values passed in, only the font is used further on, so the measuring has to come
        // after this call.
        grid_->GetCellParams(column, font, background, readOnly, TGridDrawState{});
    }

    // A cell 100 wide leaves 98 pixels for a single line and 96 for wrapped text.
    const int available = r.Width() - 2 - (wrap ? 2 : 0);
    const QFontMetrics fm(font);
    const int flags = Qt::TextExpandTabs | (wrap ? Qt::TextWordWrap : 0);
    const QRect measured = fm.boundingRect(QRect(0, 0, std::max(available, 1), 0x7FFF), flags, text);
    // One line is as high as the font, whatever fallback glyphs it draws with.
    const int w = wrap ? measured.width() : fm.horizontalAdvance(text);
    const int height = wrap ? measured.height() : fm.height();
    const bool fits = available >= w && height <= r.Height() - 3;
    // Right-aligned text in a column cut off at its right edge loses its end even if it would fit
    // the visible width, so it gets a tool tip as well.
    const bool rightCut = alignment == TAlignment::taRightJustify && right - 2 > r.Right;
    if (fits && !rightCut) return info;
    info.HintStr = text;
    info.ToolTipWindow = true;
    info.CursorRect = r;
    info.Font = font;
    // The window is placed so that its text covers the cell's text. With r.Left 100, right 200 and
    // w 50, right alignment gives x = 144, and the window, 56 wide, ends at 200. Centred text
    // gives 201 - 56 + 25 - 48 = 122; the text starts 3 pixels in and runs from 125 to 175, around
    // the cell's middle at 150.
    if (alignment == TAlignment::taLeftJustify) info.HintPos = QPoint(r.Left - 1, r.Top - 1);
    else if (alignment == TAlignment::taRightJustify) info.HintPos = QPoint(right + 1 - w - 7, r.Top - 1);
    else info.HintPos = QPoint(right + 1 - w - 6 + w / 2 - (right - r.Left - 4) / 2, r.Top - 1);
    // This equals the wrapped `available` width, so the lines break where they were measured to
    // break.
    if (wrap) info.HintMaxWidth = r.Width() - 4;
    return info;
}

void TKestGridHints::Show(QPoint pos, bool fromToolTipEvent) {
    // Without this test each mouse move within the cell would hide and reopen the window.
    if (shown_ && shownRect_.Contains(pos.x(), pos.y())) return;
    Hide();
    const TKestHintInfo info = HintAt(pos);
    if (info.HintStr.isEmpty()) return;
    QWidget* viewport = grid_->viewport();
    if (!info.ToolTipWindow) {
        // A title's hint waits for Qt's tool-tip event; a mouse move alone does not show it.
        if (fromToolTipEvent)
            QToolTip::showText(viewport->mapToGlobal(pos), info.HintStr, viewport, info.CursorRect.ToQRect());
        return;
    }
    // The window is created on first use and then reused.
    if (!window_) window_ = new TKestToolTipsWindow;
    const QRect size = window_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.Font);
    window_->ActivateHint(QRect(viewport->mapToGlobal(info.HintPos), size.size()), info.HintStr, info.Font);
    shownRect_ = info.CursorRect;
    shown_ = true;
}

void TKestGridHints::Hide() {
    if (window_) window_->hide();
    // shownRect_ keeps its old value, so it means something only while shown_ is set or for
    // deciding whether to hide again.
    shown_ = false;
}

bool TKestGridHints::eventFilter(QObject* watched, QEvent* event) {
    if (watched != viewport_) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            Guarded([&] {
                // The -1 only has to differ from 0. Show also hides the old window when the new
                // cell's text fits, so the else branch is left with places that have no immediate
                // tool tip.
                if (HintPauseAt(pos, -1) == 0) Show(pos, false);
                else if (!shownRect_.Contains(pos.x(), pos.y())) Hide();
            });
            break;
        }
        case QEvent::ToolTip: {
            const QPoint pos = static_cast<QHelpEvent*>(event)->pos();
            Guarded([&] { Show(pos, true); });
            // Returning true keeps the viewport from handling the tool-tip event a second time;
            // the other events are passed on.
            return true;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Hide:
            Hide();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace grid
