/*
 * Turns a grid colour, plain or system, into a Qt colour and back into 0x00BBGGRR. ColorToQColor
 * sends system indexes to SystemQColor, which reads the application palette on each call, so a
 * changed palette shows at the next lookup. ColorToRGB goes there and back, which leaves a plain
 * number.
 */
#include "grid/colors.h"

#include <QApplication>
#include <QPalette>

namespace grid {

namespace {

// An index without a case of its own takes the window background, so the lookup does not fail.
QColor SystemQColor(int index) {
    const QPalette pal = QApplication::palette();
    switch (index) {
    // The toolkit has no title bar colours: an active title takes the selection colour, the text
    // of an inactive one the grey of disabled text.
    case 2: return pal.color(QPalette::Active, QPalette::Highlight);
    case 5: return pal.color(QPalette::Active, QPalette::Base);
    case 8: return pal.color(QPalette::Active, QPalette::Text);
    case 13: return pal.color(QPalette::Active, QPalette::Highlight);
    case 14: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Active, QPalette::Button);
    case 16: return pal.color(QPalette::Active, QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::Active, QPalette::ButtonText);
    case 19: return pal.color(QPalette::Disabled, QPalette::Text);
    case 20: return pal.color(QPalette::Active, QPalette::Light);
    case 21: return pal.color(QPalette::Active, QPalette::Shadow);
    case 22: return pal.color(QPalette::Active, QPalette::Midlight);
    case 24: return pal.color(QPalette::Active, QPalette::ToolTipBase);
    default: return pal.color(QPalette::Active, QPalette::Window);
    }
}

}  // namespace

QColor ColorToQColor(TColor c) {
    // Must come before the byte split: clNone has its top bit clear and its low three bytes full,
    // so it would come out white.
    if (c == clNone) return QColor(Qt::transparent);
    if (uint32_t(c) & 0x80000000u) return SystemQColor(int(uint32_t(c) & 0xFF));
    const uint32_t v = uint32_t(c);
    // Red sits in the lowest byte: clMaroon, 0x000080, gives red 128, green 0, blue 0.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Alpha is dropped, so the transparent colour of clNone comes back as 0, the number of clBlack.
TColor QColorToColor(const QColor& q) { return TColor(q.red() | (q.green() << 8) | (q.blue() << 16)); }

TColor ColorToRGB(TColor c) { return QColorToColor(ColorToQColor(c)); }

}  // namespace grid
