#pragma once
// Input-method settings of the grid's windows. Where the system speaks Chinese, Japanese or
// Korean, a grid can switch the input method per column (numbers without it, names with it).
// Qt can turn a window's input method off and hint the kind of text it wants; it has no way
// to pick an input method by name or to set its conversion mode, so names are only kept.
#include <QString>

class QWidget;

namespace grid {

enum class TImeMode {
    imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel,
    imHanguel
};

// The system locale's language is Chinese, Japanese or Korean; read once.
bool SysLocaleFarEast();
// Tests decide for themselves; returns the previous answer.
bool SetSysLocaleFarEast(bool farEast);

// The screen's default input method; Qt does not tell its name, so it is the empty one.
inline QString DefaultImeName() { return QString(); }

// A disabled mode turns the widget's input method off; the others turn it on with the hints
// that come closest (closed or half-width alphabet: Latin text only; full-width alphabet:
// Latin preferred; the rest: no hint).
void ApplyImeMode(QWidget* w, TImeMode mode);

}  // namespace grid
