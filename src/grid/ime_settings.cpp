/*
 * Caches whether the system language is Chinese, Japanese or Korean, and separately turns an input
 * mode into a widget's Qt attribute and hints.
 */
#include "grid/ime_settings.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>
#include <QWidget>
#include <optional>

namespace grid {

namespace {

std::optional<bool>& FarEastAnswer() {
    static std::optional<bool> answer;
    return answer;
}

}  // namespace

bool SysLocaleFarEast() {
    std::optional<bool>& answer = FarEastAnswer();
    if (!answer) {
        const QLocale::Language l = QLocale::system().language();
        answer = l == QLocale::Chinese || l == QLocale::Japanese || l == QLocale::Korean;
    }
    return *answer;
}

bool SetSysLocaleFarEast(bool farEast) {
    // Fills the cache from the locale if still empty, so the result can be set back later.
    const bool previous = SysLocaleFarEast();
    FarEastAnswer() = farEast;
    return previous;
}

void ApplyImeMode(QWidget* w, TImeMode mode) {
    // Clears just the two Latin hints: the widget's other hints survive, and going from imAlpha to
    // imHira leaves no Latin preference behind.
    Qt::InputMethodHints hints = w->inputMethodHints() & ~(Qt::ImhLatinOnly | Qt::ImhPreferLatin);
    switch (mode) {
    case TImeMode::imClose:
    case TImeMode::imSAlpha: hints |= Qt::ImhLatinOnly; break;
    case TImeMode::imAlpha: hints |= Qt::ImhPreferLatin; break;
    default: break;
    }
    const bool enabled = mode != TImeMode::imDisable;
    // Must be worked out before the two setters below, which would make both comparisons equal.
    const bool changed = enabled != w->testAttribute(Qt::WA_InputMethodEnabled) || hints != w->inputMethodHints();
    w->setAttribute(Qt::WA_InputMethodEnabled, enabled);
    w->setInputMethodHints(hints);
    // The input method reads the settings of the widget that has the focus when it starts.
    if (changed && w->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

}  // namespace grid
