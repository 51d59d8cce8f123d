#pragma once
// Drawing primitives shared by the grid's painting: text into a cell, the bevelled edges of
// three-dimensional cells, and the size of one check box.
#include <QPainter>
#include <QString>
#include <optional>

#include "grid/colors.h"
#include "grid/grid_types.h"

namespace data {
class TField;
}

namespace grid {

// Writes Text into ARect with the painter's font and pen; the brush fills ARect first.
void KestWriteText(QPainter& canvas, const TRect& ARect, int DX, int DY, const QString& Text,
                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, int LeftMargin,
                   int RightMargin);
// The text cut with "..." to fit width, as the direct path of KestWriteText shortens it.
QString EllipsisText(const QFontMetrics& fm, const QString& text, int width);
// Text wrapped at width into the lines that height takes (one at least), joined by "\n": a
// line too wide for width (one long word) is cut with "...", and the last line ends in "..."
// when the text goes on past it. What the word-wrap path writes with EndEllipsis.
QString WrappedEllipsisText(const QFont& font, const QString& text, int width, int height);

enum class TEdgeStyle { RaisedInner, SunkenInner };
// One-pixel bevel along the given sides of r.
void DrawEdge(QPainter& canvas, const TRect& r, TEdgeStyle style, bool top, bool left, bool bottom, bool right);
void DrawFocusRect(QPainter& canvas, const TRect& r);

// The size of one system check box.
int CheckBoxWidth();
int CheckBoxHeight();
// A flat check box in r, ticked or empty.
void DrawFrameCheckBox(QPainter& canvas, const TRect& r, bool checked);

// A decimal number: blanks around it, a sign, digits with at most one ".", an exponent; no
// thousands separators, no "inf" or "nan", nothing beyond a double's range.
bool IsNumeric(const QString& text);

// A field's value as a number, for a column's money or bar style, its footer and the money
// edit: null reads as 0, a yes/no or a date as the number it stands for, a text only when it
// is a number (IsNumeric). A column keeps its style when its field changes to a text, so any
// other text is no number: it shows nothing and counts as empty, and never raises.
std::optional<double> FieldNumber(const data::TField& field);

}  // namespace grid
