#pragma once
// Amounts in fixed digit cells, the way a ledger writes money: one digit per cell, thin lines
// between the cells, a grey line at every thousands group and a red line before the cents.
// Grid cells, footers and the money edit all paint through PaintMoneyText.
#include <QPainter>
#include <QString>

#include "grid/colors.h"
#include "grid/grid_types.h"

namespace grid {

// The amount in whole cents, rounded half away from zero; "-" in front of a negative value
// (so -0.001 gives "-0"). Never throws: an amount that cannot be written gives "0".
QString FloatToMoneyText(double value);

// Count blanks; none for a count of 0 or less.
QString Space(int count);

// The text that PaintMoneyText puts into its digit cells, one character a cell, cell 0 (the
// hundredths) last. A blank or "0" text gives blanks only; a zero written with two or more
// characters ("00", "-0") gives "000" in the units and decimal cells. The minus sign is left
// out, as a negative amount shows in red. An amount with more digits than cells would show a
// different amount, so every cell gets "#" instead. Throws data::EConvertError for a text that
// is not a number.
QString MoneyCellText(const QString& text, int digitCount);

// Paints the amount Text (in cents) into ARect in DigitCount cells of the font's point size
// each. The background is BackColor, or with Dichromatic the colour of the row's parity.
// Digits are black, or red when NotNegative is false. Leaves the painter with the fixed-pitch
// font, no brush and the red pen.
void PaintMoneyText(QPainter& canvas, const QString& Text, const TRect& ARect, bool NotNegative, TColor BackColor,
                    int DigitCount, bool Dichromatic, TColor SingleColor, TColor DoubleColor, int RowIndex);

// A font's size in whole points; a pixel-sized font counts at 96 dots per inch, as the
// platform rounds it.
int FontPointSize(const QFont& font);

// Width of one digit cell for a font: its point size in pixels.
int MoneyCellWidth(const QFont& font);

}  // namespace grid
