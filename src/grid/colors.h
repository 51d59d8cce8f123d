#pragma once
// Colours as the grid's properties hold them: 0x00BBGGRR, or a system colour (high byte
// 0x80 plus the system colour index). ColorToQColor is the one place that turns either
// into something Qt paints with; system colours follow the application palette.
#include <QColor>
#include <cstdint>

namespace grid {

using TColor = int32_t;

constexpr TColor SystemColor(int index) { return TColor(0x80000000u | uint32_t(index)); }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clWhite = 0xFFFFFF, clFuchsia = 0xFF00FF;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clWindow = SystemColor(5), clWindowText = SystemColor(8), clHighlight = SystemColor(13),
                 clHighlightText = SystemColor(14), clBtnFace = SystemColor(15), clBtnShadow = SystemColor(16),
                 clGrayText = SystemColor(17), clBtnText = SystemColor(18), clBtnHighlight = SystemColor(20),
                 cl3DDkShadow = SystemColor(21), cl3DLight = SystemColor(22), clInfoBk = SystemColor(24);

QColor ColorToQColor(TColor c);
// 0x00BBGGRR of a colour as it shows (system colours resolved).
TColor ColorToRGB(TColor c);
// 0x00BBGGRR of a colour Qt paints with.
TColor QColorToColor(const QColor& q);

}  // namespace grid
