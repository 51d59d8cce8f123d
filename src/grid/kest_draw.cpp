/*
 * Measures, shortens and paints cell text, draws bevels, focus frames and check boxes, and turns
 * field values into numbers. KestWriteText has two paths: unwrapped text is cut by EllipsisText
 * and placed by its baseline, while wrapped text goes through WrappedEllipsisText and is then laid
 * out by Qt inside a rectangle. Font, pen and brush come from the painter, so callers set them
 * first; KestWriteText and DrawFocusRect restore the painter's state before they return.
 * FieldNumber relies on IsNumeric to decide whether a text counts as a number.
 */
#include "grid/kest_draw.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include "data/field.h"

namespace grid {

QString EllipsisText(const QFontMetrics& fm, const QString& text, int width) {
    if (fm.horizontalAdvance(text) <= width) return text;
    // The dots replace at least two characters: a five-letter "Total" that is too wide is first
    // tried as "Tot...". Texts of one or two characters go straight to the bare dots, which are
    // returned even when they are wider than width.
    for (qsizetype n = text.size() - 2; n > 0; --n) {
        const QString candidate = text.left(n) + QStringLiteral("...");
        if (fm.horizontalAdvance(candidate) <= width) return candidate;
    }
    return QStringLiteral("...");
}

namespace {

// shown, with more text after it: as much of it as fits with "..." behind.
QString EllipsisAfter(const QFontMetrics& fm, const QString& shown, int width) {
    // Starts from the full length, unlike EllipsisText, because the dots must appear even when
    // shown itself fits.
    for (qsizetype n = shown.size(); n > 0; --n) {
        const QString candidate = shown.left(n) + QStringLiteral("...");
        if (fm.horizontalAdvance(candidate) <= width) return candidate;
    }
    return QStringLiteral("...");
}

}  // namespace

QString WrappedEllipsisText(const QFont& font, const QString& text, int width, int height) {
    const QFontMetrics fm(font);
    QString laid = text;
    // QTextLayout breaks lines at the line separator character, not at "\n", so both newline forms
    // are converted first.
    laid.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    // Only whole lines count: a height of 40 with a font height of 16 gives two. The inner max
    // guards the division, the outer one keeps one line in a very low cell.
    const int room = std::max(1, height / std::max(1, fm.height()));
    QStringList lines;
    bool cut = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Getting one more valid line after the room is used up proves that text remains.
        if (lines.size() == room) {
            cut = true;
            break;
        }
        line.setLineWidth(std::max(0, width));
        QString shown = laid.mid(line.textStart(), line.textLength());
        while (!shown.isEmpty() && (shown.back() == QChar::LineSeparator || shown.back().isSpace())) shown.chop(1);
        // Word wrap does not split a word, so a single long word can still exceed width here.
        lines << (fm.horizontalAdvance(shown) > width ? EllipsisText(fm, shown, width) : shown);
    }
    layout.endLayout();
    if (cut && !lines.isEmpty()) lines.last() = EllipsisAfter(fm, lines.last(), width);
    return lines.join(QLatin1Char('\n'));
}

void KestWriteText(QPainter& canvas, const TRect& ARect, int DX, int DY, const QString& Text,
                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, int LeftMargin,
                   int RightMargin) {
    const QFontMetrics fm(canvas.font());
    canvas.save();
    // Intersecting keeps the clip the caller already set, so a partly covered cell does not paint
    // outside it.
    canvas.setClipRect(ARect.ToQRect(), Qt::IntersectClip);
    if (canvas.brush().style() != Qt::NoBrush) canvas.fillRect(ARect.ToQRect(), canvas.brush());
    if (!WordWrap) {
        // Direct path: the text starts DY below the top whatever the layout.
        const QString text = EndEllipsis ? EllipsisText(fm, Text, ARect.Width() - DX) : Text;
        const int w = fm.horizontalAdvance(text);
        int x = ARect.Left + DX;
        // Right-justified text ignores DX and keeps three pixels free: with Right at 100 and a
        // text 40 wide, x is 57.
        if (Alignment == TAlignment::taRightJustify) x = ARect.Right - w - 3;
        else if (Alignment == TAlignment::taCenter) x = ARect.Left + ARect.Width() / 2 - w / 2;
        // Drawing at a point takes the baseline, hence the ascent added to the top.
        canvas.drawText(QPoint(x, ARect.Top + DY + fm.ascent()), text);
        canvas.restore();
        return;
    }
    // Always top-aligned, because the vertical layout is done below by moving r.Top.
    int flags = Qt::TextExpandTabs | Qt::TextWordWrap | Qt::AlignTop;
    flags |= Alignment == TAlignment::taLeftJustify ? Qt::AlignLeft
             : Alignment == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
    TRect r{ARect.Left + DX + LeftMargin, ARect.Top + DY, ARect.Right - DX - RightMargin, ARect.Bottom - DY};
    // Wrapped text that goes on past the lines the cell shows ends its last line in "...".
    const QString text = EndEllipsis ? WrappedEllipsisText(canvas.font(), Text, r.Width(), r.Height()) : Text;
    int h = 0;
    if (Layout != TTextLayout::tlTop) h = fm.boundingRect(r.ToQRect(), flags, text).height();
    // With a top of 0, a height of 40 and text 16 high, the text starts at 12. Text higher than r
    // starts above it and is cut by the clip.
    if (Layout == TTextLayout::tlCenter) r.Top = r.Top + r.Height() / 2 - h / 2;
    else if (Layout == TTextLayout::tlBottom) r.Top = r.Bottom - h;
    // Done after the placement, so the extra pixel does not shift centred or bottom text.
    if (DX > 0) r.Bottom += 1;
    canvas.drawText(r.ToQRect(), flags, text);
    canvas.restore();
}

void DrawEdge(QPainter& canvas, const TRect& r, TEdgeStyle style, bool top, bool left, bool bottom, bool right) {
    const QColor light = ColorToQColor(clBtnHighlight);
    const QColor dark = ColorToQColor(clBtnShadow);
    const QColor tl = style == TEdgeStyle::RaisedInner ? light : dark;
    const QColor br = style == TEdgeStyle::RaisedInner ? dark : light;
    // Right and Bottom lie just outside the rectangle, hence the minus one. Top and left are
    // painted last and so own the corners they share with the other two sides.
    if (bottom) canvas.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), br);
    if (right) canvas.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), br);
    if (top) canvas.fillRect(QRect(r.Left, r.Top, r.Width(), 1), tl);
    if (left) canvas.fillRect(QRect(r.Left, r.Top, 1, r.Height()), tl);
}

void DrawFocusRect(QPainter& canvas, const TRect& r) {
    canvas.save();
    QPen pen(ColorToQColor(clWindowText));
    pen.setStyle(Qt::DotLine);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen covers one pixel more than its given size, so both
    // sizes are reduced to stay inside r.
    canvas.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    canvas.restore();
}

int CheckBoxWidth() { return QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth); }
int CheckBoxHeight() { return QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight); }

void DrawFrameCheckBox(QPainter& canvas, const TRect& r, bool checked) {
    QStyleOptionButton opt;
    opt.rect = r.ToQRect();
    opt.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    opt.palette = QApplication::palette();
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &canvas);
}

bool IsNumeric(const QString& text) {
    // A decimal number only: the conversion would also take "inf", "nan" and the like.
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    // Accepts "12.", ".5" and "-3e2"; rejects an empty text, a lone "." and "1,000".
    if (!decimal.match(text).hasMatch()) return false;
    bool ok = false;
    // The pattern does not limit the size, so the conversion still has to refuse something like
    // "1e999".
    text.trimmed().toDouble(&ok);
    return ok;
}

std::optional<double> FieldNumber(const data::TField& field) {
    const data::Variant value = field.Value();
    if (value.type() != data::Variant::Type::String) return value.AsFloat();
    const QString text = value.AsString();
    if (!IsNumeric(text)) return std::nullopt;
    // No success flag is needed, since IsNumeric has already made this same conversion.
    return text.trimmed().toDouble();
}

}  // namespace grid
