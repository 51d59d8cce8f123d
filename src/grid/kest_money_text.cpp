/*
 * Turns an amount into a string of cent digits and draws it in fixed cells. A caller converts its
 * value with FloatToMoneyText and passes the text to PaintMoneyText, which lays it out through
 * MoneyCellText before touching the canvas. That layout has exactly one character per cell, and
 * the drawing loop relies on this when it indexes from the right.
 */
#include "grid/kest_money_text.h"

#include <cmath>

#include "data/errors.h"
#include "grid/kest_draw.h"

namespace grid {

QString FloatToMoneyText(double value) {
    // Rounding works on the amount without its sign, so halves move away from zero on both sides:
    // -12.345 becomes 1234.5, then 1235, and gets its "-" back.
    const double cents = std::fabs(value * 100.0);
    // Also catches a finite value that overflows when multiplied by 100.
    if (!std::isfinite(cents)) return QStringLiteral("0");
    // Round what the amount reads as in 15 significant digits, so that 1.005 (stored as
    // 1.00499...) becomes 101 cents as written, not 100.
    bool ok = false;
    const double shown = QString::number(cents, 'g', 15).toDouble(&ok);
    if (!ok) return QStringLiteral("0");
    const QString digits = QString::number(std::floor(shown + 0.5), 'f', 0);
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

QString Space(int count) { return count > 0 ? QString(count, QLatin1Char(' ')) : QString(); }

QString MoneyCellText(const QString& text, int digitCount) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("0")) return Space(digitCount);
    if (!IsNumeric(trimmed))
        throw data::EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    if (trimmed.size() >= 2 && trimmed.toDouble() == 0) {
        // With fewer than three cells right() cuts the zeros to fit: two cells get "00".
        const QString zero = Space(digitCount - 3) + QStringLiteral("000");
        return zero.right(std::max(digitCount, 0));
    }
    // The sign shows as colour, never in a cell: leaving it out keeps the digits in their cells
    // when the amount fills every cell.
    const QString digits = trimmed.startsWith(QLatin1Char('-')) ? trimmed.mid(1) : trimmed;
    // Five digits in four cells give "####", while "-1234" in six cells gives two blanks and
    // "1234".
    if (digits.size() > digitCount) return QString(std::max(digitCount, 0), QLatin1Char('#'));
    return Space(digitCount - int(digits.size())) + digits;
}

int FontPointSize(const QFont& font) {
    if (font.pointSizeF() > 0) return qRound(font.pointSizeF());
    // Adding half the divisor rounds to the nearest point: 13 pixels give 984 / 96, so 10.
    return (font.pixelSize() * 72 + 48) / 96;
}

int MoneyCellWidth(const QFont& font) { return std::max(FontPointSize(font), 1); }

void PaintMoneyText(QPainter& canvas, const QString& Text, const TRect& ARect, bool NotNegative, TColor BackColor,
                    int DigitCount, bool Dichromatic, TColor SingleColor, TColor DoubleColor, int RowIndex) {
    const QString cells = MoneyCellText(Text, DigitCount);  // throws before anything is drawn

    QFont font = canvas.font();
    font.setFamily(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    canvas.setFont(font);
    const int S = MoneyCellWidth(font);
    TColor back = BackColor;
    if (Dichromatic) back = RowIndex % 2 == 0 ? SingleColor : DoubleColor;
    canvas.fillRect(ARect.ToQRect(), ColorToQColor(back));

    const QFontMetrics fm(font);
    const int zeroWidth = fm.horizontalAdvance(QLatin1Char('0'));
    const int textTop = ARect.Top + (ARect.Height() - S) / 2 - 1;
    const QColor digitColor = ColorToQColor(NotNegative ? clBlack : clRed);
    const auto vline = [&](int x, TColor c) {
        canvas.setPen(ColorToQColor(c));
        canvas.drawLine(QPoint(x, ARect.Top), QPoint(x, ARect.Bottom - 1));
    };

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // The line right of cell 0 stands on the cell's right edge; nothing else leaves the cell.
    canvas.setClipRect(QRect(ARect.Left, ARect.Top, ARect.Width() + 1, ARect.Height()), Qt::IntersectClip);
    for (int i = 0; i < DigitCount; ++i) {
        // The right edge of cell i. With 10-pixel cells the grey line for i = 5 lies 50 pixels
        // from the right, between thousands and hundreds.
        const int x = ARect.Right - S * i;
        const TColor line = i == 0 ? clSilver : i % 3 == 2 ? clGray : TColor(0xBFE0DF);
        if (x >= ARect.Left) vline(x, line);
        const QChar c = cells.at(DigitCount - 1 - i);
        if (c == QLatin1Char(' ')) continue;
        canvas.setPen(digitColor);
        canvas.drawText(QPoint(ARect.Right - S * (i + 1) + (S - zeroWidth) / 2 + 1, textTop + fm.ascent()), QString(c));
    }
    // Drawn after the loop to cover the grey line that i = 2 puts in the same place.
    vline(ARect.Right - 2 * S, clRed);
    canvas.restore();

    canvas.setFont(font);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(ColorToQColor(clRed));
}

}  // namespace grid
