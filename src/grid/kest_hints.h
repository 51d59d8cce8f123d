#pragma once
// Pop-up texts of the grid: a title's Hint as an ordinary hint, and for a cell whose text does
// not fit (in a column, or title, with ToolTips on) the whole text in a tool-tip window laid
// exactly over the cell, in the cell's own font, shown at once.
#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QString>

#include "grid/grid_types.h"

namespace grid {

class TKestCustomDBGrid;

// What the grid says about the hint at a point of its viewport.
struct TKestHintInfo {
    QString HintStr;           // empty: no hint
    bool ToolTipWindow = false;  // shown over the cell by TKestToolTipsWindow, else as an ordinary hint
    QPoint HintPos;            // viewport coordinates of the window's top-left corner
    int HintMaxWidth = 0;      // 0: no limit
    TRect CursorRect;          // the hint stays valid while the mouse is inside
    QFont Font;
};

// The window of an over-cell tool tip: the cell's font, window-text colour, no delay.
class TKestToolTipsWindow : public QLabel {
    Q_OBJECT
public:
    TKestToolTipsWindow();
    // Size of the window for the text in the font, wrapped to maxWidth when that is above 0.
    QRect CalcHintRect(int maxWidth, const QString& text, const QFont& font);
    void ActivateHint(const QRect& screenRect, const QString& text, const QFont& font);
};

// Watches the grid's viewport and shows and hides both kinds of hint.
class TKestGridHints : public QObject {
    Q_OBJECT
public:
    explicit TKestGridHints(TKestCustomDBGrid* grid);
    ~TKestGridHints() override;
    // The hint for the point, as CM_HINTSHOW describes it.
    TKestHintInfo HintAt(QPoint pos);
    // 0 over a tool-tip cell (shown at once), else the given normal pause.
    int HintPauseAt(QPoint pos, int normalPause) const;
    TKestToolTipsWindow* ToolTipWindow() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(QPoint pos, bool fromToolTipEvent);
    void Hide();

    TKestCustomDBGrid* grid_;
    // The viewport as it was when watching began: events still arrive while the grid is being
    // destroyed, when the grid can no longer be asked for it.
    QObject* viewport_ = nullptr;
    TKestToolTipsWindow* window_ = nullptr;
    TRect shownRect_;
    bool shown_ = false;
};

}  // namespace grid
