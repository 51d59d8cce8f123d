// What the grid paints beyond plain text: money columns in digit cells with green rules
// between adjacent money columns, progress bars, serial numbers in the indicator column, the
// stripes of the indicator below the last record, and the footer row with its aggregates.
#include <QPainter>
#include <cmath>

#include "data/dataset.h"
#include "data/errors.h"
#include "data/number_format.h"
#include "data/variant.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_draw.h"
#include "grid/kest_inplace_edit.h"
#include "grid/kest_money_text.h"

namespace grid {

using O = TDBGridOption;
using OX = TKestDBGridOption;

namespace {

constexpr TColor clTeal = 0x808000;

}  // namespace

// ---- footer ----------------------------------------------------------------------------------------

// The aggregate as the column's field shows its numbers: with the field's display format, or,
// without one, with two decimals for float and currency fields and as the general number text
// for the others.
QString TKestCustomDBGrid::FooterText(TKestColumn* column) const { return FooterValueText(*column); }

void TKestCustomDBGrid::GetFooterParams(int dataCol, int footerRow, TKestColumn* column, QFont& font,
                                        TColor& background, TAlignment& alignment, TGridDrawState state,
                                        QString& text) {
    if (OnGetFooterParams) OnGetFooterParams(this, dataCol, footerRow, column, font, background, alignment, state, text);
}

// With RedWord a negative text is written in red; `drop` also takes its minus away.
void TKestCustomDBGrid::ApplyRedWord(QString& text, bool drop) {
    if (!redWord_ || !text.startsWith(QLatin1Char('-'))) return;
    Canvas()->setPen(ColorToQColor(clRed));
    if (drop) text.remove(0, 1);
}

void TKestCustomDBGrid::WriteFooterText(const TRect& r, int inset, const QString& text, TAlignment alignment,
                                        TKestColumn* column) {
    QPainter& p = *Canvas();
    const int dy = (r.Height() - QFontMetrics(p.font()).height()) / 2 + inset;
    KestWriteText(p, r, inset, dy, text, alignment, TTextLayout::tlCenter, multiLineRows_, column->EndEllipsis(), 0,
                  0);
}

// A money footer writes a numeric text as digits and anything else as text.
void TKestCustomDBGrid::WriteMoneyFooter(const TRect& r, int inset, int dataRow, QString text, TColor background,
                                         TAlignment alignment, TKestColumn* column) {
    QPainter& p = *Canvas();
    ApplyRedWord(text, false);
    p.setFont(column->Font());
    if (IsNumeric(text)) {
        const double v = text.trimmed().toDouble();
        PaintMoneyText(p, FloatToMoneyText(v), r, v >= 0, background, column->MoneyColCount(), false,
                       rowSingleColor_, rowDoubleColor_, dataRow);
    } else {
        p.setBrush(ColorToQColor(background));
        WriteFooterText(r, inset, text, alignment, column);
    }
}

// What GetFooterParams returned, in its font and background: a money column writes a
// numeric text as digits, the others write it as text with red word.
void TKestCustomDBGrid::WriteFooterValue(const TRect& r, int inset, int dataRow, QString text, const QFont& font,
                                         TColor background, TAlignment alignment, TKestColumn* column) {
    QPainter& p = *Canvas();
    p.setFont(font);
    p.setBrush(ColorToQColor(background));
    if (column->DisplayStyle() == TKestDisplayStyle::dsMoney) {
        WriteMoneyFooter(r, inset, dataRow, text, background, alignment, column);
    } else {
        ApplyRedWord(text, true);
        WriteFooterText(r, inset, text, alignment, column);
    }
}

void TKestCustomDBGrid::DrawFooterCell(int dataCol, int dataRow, TRect r, TGridDrawState state, int inset) {
    QPainter& p = *Canvas();
    TKestColumn* column = dataCol >= 0 && dataCol < columns_->Count() ? columns_->Items(dataCol) : nullptr;
    const int firstFooter = RowCount() - footerRowCount_ - titleOffset_;
    const bool first = dataRow == firstFooter;
    // The first footer row's background: the footer colour, or what the program makes of it.
    TAlignment alignment = TAlignment::taLeftJustify;
    QString text;
    QFont font = p.font();
    // A handler of the program may free or rebind the column or the data set: after each call
    // the cell goes on only if nothing did (the change repaints the footer anyway).
    const quint64 generation = generation_;
    const auto footerBackground = [&] {
        TColor background = footerColor_;
        GetFooterParams(dataCol, 0, column, font, background, alignment, state, text);
        p.fillRect(r.ToQRect(), ColorToQColor(background));
        return background;
    };
    if (!dataLink_->Active()) {
        if (showCalcRow_ && first) footerBackground();
        return;
    }
    p.fillRect(r.ToQRect(), ColorToQColor(footerColor_));
    if (first && column) {
        TColor background = footerBackground();
        if (!ProgramLeftAlone(generation)) return;
        p.setBrush(ColorToQColor(background));
        const TKestDisplayStyle style = column->DisplayStyle();
        const bool showsValue =
            column->Field() && column->ShowCalcValue() && column->CalcType() != TKestCalcType::ctNone;
        if (showsValue) {
            p.setFont(footerFont_);
            p.setPen(ColorToQColor(clWindowText));
            p.setBrush(ColorToQColor(background));
            const double v = column->CalcValue();
            if (style == TKestDisplayStyle::dsNormal || style == TKestDisplayStyle::dsProgressBar) {
                QString value = FooterText(column);
                ApplyRedWord(value, true);
                WriteFooterText(r, inset, value, column->Alignment(), column);
            } else if (style == TKestDisplayStyle::dsMoney) {
                QString value = FooterMoneyText(*column);
                ApplyRedWord(value, true);
                PaintMoneyText(p, value, r, v >= 0, footerColor_, column->MoneyColCount(), false, rowSingleColor_,
                               rowDoubleColor_, dataRow);
            }
            if (OnGetFooterParams && defaultDrawing_) {
                background = footerColor_;
                font = footerFont_;
                text = FooterText(column);
                alignment = column->Alignment();
                GetFooterParams(dataCol, 0, column, font, background, alignment, state, text);
                if (!ProgramLeftAlone(generation)) return;
                WriteFooterValue(r, inset, dataRow, text, font, background, alignment, column);
            }
            DrawMoneyColumnLines(dataCol, dataRow, r);
        } else if (defaultDrawing_) {
            text.clear();
            alignment = column->Alignment();
            p.setPen(ColorToQColor(clTeal));
            GetFooterParams(dataCol, 0, column, font, background, alignment, state, text);
            if (!ProgramLeftAlone(generation)) return;
            WriteFooterValue(r, inset, dataRow, text, font, background, alignment, column);
            DrawMoneyColumnLines(dataCol, dataRow, r);
        }
    }
    if (!ProgramLeftAlone(generation)) return;
    if (options_.Has(O::dgRowLines) && showCalcRow_ && dataLink_->RecordCount() <= VisibleDataRowCount()) {
        p.setPen(ColorToQColor(clSilver));
        p.drawLine(QPoint(r.Left, r.Top + 1), QPoint(r.Right, r.Top + 1));
    }
    if (OnDrawFooterCell) OnDrawFooterCell(this, dataCol, dataRow - firstFooter, column, r, state);
}

void TKestCustomDBGrid::DefaultDrawFooterCell(const TRect& rect, int dataCol, int footerRow, TKestColumn* column,
                                              TGridDrawState state) {
    QPainter& p = *Canvas();
    TRect r = rect;
    int inset = 2;
    if (optionsEx_.Has(OX::dghFooter3D)) {
        r.Inflate(-1, -1);
        inset = 1;
    }
    TColor background = QColorToColor(p.brush().color());
    QString text;
    TAlignment alignment = column ? column->Alignment() : TAlignment::taLeftJustify;
    QFont font = this->font();
    const quint64 generation = generation_;
    GetFooterParams(dataCol, footerRow, column, font, background, alignment, state, text);
    if (!ProgramLeftAlone(generation)) return;
    p.setBrush(ColorToQColor(background));
    KestWriteText(p, r, inset, inset, text, column ? column->Alignment() : TAlignment::taLeftJustify,
                  TTextLayout::tlTop, column && column->WordWrap() && multiLineRows_, column && column->EndEllipsis(),
                  0, 0);
}

// ---- data cells ------------------------------------------------------------------------------------

// A green rule between two adjacent money columns, drawn on the grid line between them.
void TKestCustomDBGrid::DrawMoneyColumnLines(int dataCol, int dataRow, const TRect& r) {
    if (dataCol < 0 || dataCol >= columns_->Count()) return;
    const auto money = [&](int i) {
        return i >= 0 && i < columns_->Count() && columns_->Items(i)->DisplayStyle() == TKestDisplayStyle::dsMoney;
    };
    if (!money(dataCol)) return;
    if (!optionsEx_.Has(OX::dghFullDraw) && dataRow >= dataLink_->RecordCount()) return;
    const bool right = money(dataCol + 1), left = money(dataCol - 1);
    if (!right && !left) return;
    QPainter& p = *Canvas();
    p.save();
    p.setClipRect(QRect(r.Left - 1, r.Top, r.Width() + 2, r.Height()), Qt::ReplaceClip);
    p.setPen(ColorToQColor(clGreen));
    if (right) p.drawLine(QPoint(r.Right, r.Top), QPoint(r.Right, r.Bottom - 1));
    if (left) p.drawLine(QPoint(r.Left - 1, r.Top), QPoint(r.Left - 1, r.Bottom - 1));
    p.restore();
}

void TKestCustomDBGrid::DrawProgressBar(const TRect& cell, TKestColumn* column, bool withValue, TColor background,
                                        int row) {
    QPainter& p = *Canvas();
    if (optionsEx_.Has(OX::dghDichromatic)) background = row % 2 == 0 ? rowSingleColor_ : rowDoubleColor_;
    p.fillRect(cell.ToQRect(), ColorToQColor(background));
    TRect bar = cell;
    bar.Inflate(-2, -2);
    if (bar.IsEmpty()) return;
    p.fillRect(bar.ToQRect(), ColorToQColor(cl3DLight));
    data::TField* field = column ? column->Field() : nullptr;
    if (!withValue || !field) return;
    // The value as its field writes it: with the field's display format when it has one.
    QString label = field->IsNull() || field->AsString().trimmed().isEmpty() ? QStringLiteral("0")
                    : field->DisplayFormat().isEmpty()                         ? field->AsString()
                                                                               : field->DisplayText();
    const qsizetype point = label.indexOf(QLatin1Char('.'));
    if (point >= 0 && label.size() - point - 1 > 2) label.truncate(point + 3);
    // A value that is no number (the column kept its style while its field became a text) has
    // no share to show, nor has a bar without a maximum: the bar stays empty and unlabelled.
    if (!IsNumeric(label) || column->MaxValue() == 0) return;
    const double value = FieldNumber(*field).value_or(0);
    const long filled = std::lrint(value / column->MaxValue() * bar.Width());  // halves to even
    const int w = int(std::clamp<long>(filled, 0, bar.Width()));
    if (w > 0) p.fillRect(QRect(bar.Left, bar.Top, w, bar.Height()), ColorToQColor(clHighlight));
    label = data::Variant::FormatFloat(label.trimmed().toDouble() / column->MaxValue() * 100) + QLatin1Char('%');
    const QFontMetrics fm(p.font());
    p.setPen(ColorToQColor(clWindow));
    const int x = cell.Left + (cell.Width() - fm.horizontalAdvance(label)) / 2;
    const int y = cell.Top + (cell.Height() - fm.height()) / 2;
    p.drawText(QPoint(x, y + fm.ascent()), label);
}

// The display styles paint over whatever the text step drew.
void TKestCustomDBGrid::DrawDisplayStyle(TKestColumn* column, int dataRow, const TRect& r) {
    data::TField* field = column->Field();
    QPainter& p = *Canvas();
    if (column->DisplayStyle() == TKestDisplayStyle::dsMoney) {
        // Blank cells for a value that is no number; "0" without a field.
        const std::optional<double> number = field ? FieldNumber(*field) : std::optional<double>(0);
        const double v = number.value_or(0);
        const QString text = !field ? QStringLiteral("0") : number ? FloatToMoneyText(v) : QString();
        PaintMoneyText(p, text, r, v >= 0, Color(),
                       column->MoneyColCount(), optionsEx_.Has(OX::dghDichromatic), rowSingleColor_, rowDoubleColor_,
                       dataRow);
    } else if (column->DisplayStyle() == TKestDisplayStyle::dsProgressBar) {
        DrawProgressBar(r, column, true, Color(), dataRow);
    }
}

int TKestCustomDBGrid::EditButtonWidth(TKestColumn* column) const {
    if (!column || !column->AlwaysShowEditor()) return 0;
    return GetColumnEditStyle(column) != TKestEditStyle::esSimple ? vertScrollBarWidth_ : 0;
}

// ---- indicator column ------------------------------------------------------------------------------

// The record's position in the data set; a record being inserted counts after the last. The
// rows below the last record go on counting, as the lines of a paper ledger do; only the
// first footer row, which holds the totals, has no number.
void TKestCustomDBGrid::DrawSerialNo(int dataRow, const TRect& r, int inset) {
    data::TDataSet* ds = dataLink_->DataSet();
    if (!showSerialNo_ || dataRow < 0 || !ds) return;
    if (footerRowCount_ > 0 && dataRow == RowCount() - footerRowCount_ - titleOffset_) return;
    const int active = dataLink_->ActiveRecord();
    const int number = ds->RecNo() > 0 ? ds->RecNo() + dataRow - active : ds->RecordCount() + dataRow - active + 1;
    QPainter& p = *Canvas();
    p.setBrush(ColorToQColor(FixedColor()));
    p.setFont(titleFont_);
    p.setPen(ColorToQColor(clWindowText));
    KestWriteText(p, r, inset, inset, QString::number(number), TAlignment::taCenter, TTextLayout::tlCenter, true,
                  true, 0, 0);
}

void TKestCustomDBGrid::DrawIndicatorFillerStrips(const TRect& r) {
    QPainter& p = *Canvas();
    const int h = (rowHeight_ == 0 ? DefaultRowHeight() : rowHeight_) + 1;
    if (h <= 0) return;
    for (int i = 1; i <= r.Height() / h + 1; ++i) {
        const TRect strip{r.Left, r.Top + (i - 1) * h, r.Right, r.Top + i * h};
        p.fillRect(strip.ToQRect(), ColorToQColor(FixedColor()));
        if (optionsEx_.Has(OX::dghFixed3D)) {
            DrawEdge(p, strip, TEdgeStyle::RaisedInner, false, false, true, true);
            DrawEdge(p, strip, TEdgeStyle::RaisedInner, true, true, false, false);
        }
        if (options_.Has(O::dgRowLines)) p.fillRect(QRect(strip.Left, strip.Bottom - 1, strip.Width(), 1), Qt::black);
    }
}

}  // namespace grid
