// Painting of every cell: the frame common to all cells, the indicator column, title cells,
// data cells with their display styles, the rows below the last record and the footer.
// Painting never leaves the data set moved: a step that reads another record buffer sets
// the link's ActiveRecord and restores it, also when the step fails.
#include <QPainterPath>
#include <algorithm>

#include "data/dataset.h"
#include "grid/grid_step.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_draw.h"
#include "grid/kest_inplace_edit.h"
#include "grid/kest_money_text.h"
#include "grid/kest_resources.h"

namespace grid {

using O = TDBGridOption;
using OX = TKestDBGridOption;
using GD = TGridDrawStateItem;

namespace {

// The brush is more than a setting here: DrawKeyImage, DrawCheckBox and several fills in
// PaintDataCell read it back through p.brush(), so it must hold the cell's background before they
// run.
void UseBrush(QPainter& p, TColor c) { p.setBrush(ColorToQColor(c)); }
// Qt draws text with the pen, so the pen plays the part of a font colour; setting it from a plain
// colour also replaces any earlier pen width or style.
void UseFontColor(QPainter& p, TColor c) { p.setPen(ColorToQColor(c)); }

// Shared by the row fill in DrawIndicatorCell and the square under the mark in DrawIndicatorMark;
// the two must match or the square would show up on a selected row.
constexpr TColor kSelectedRow = 0x404040;

// The field types whose negative cells RedWord writes in red without their minus: the whole
// numbers, floats and currency, and byte strings; exact decimals (ftBCD) keep their minus and
// the cell's colour.
bool ShowsNegativeInRed(data::TFieldType t) {
    switch (t) {
    case data::TFieldType::ftSmallint:
    case data::TFieldType::ftInteger:
    case data::TFieldType::ftLargeint:
    case data::TFieldType::ftWord:
    case data::TFieldType::ftFloat:
    case data::TFieldType::ftCurrency:
    case data::TFieldType::ftBytes: return true;
    default: return false;
    }
}

}  // namespace

void TKestCustomDBGrid::Paint() {
    if (keepingLeftCol_) return;
    TCustomGrid::Paint();
    QPainter& p = *Canvas();
    // Runs only after the base class has drawn the cells, so what title cells noted on the nodes
    // holds for one whole pass and is gone before the next.
    if (options_.Has(O::dgTitles) && multiTitle_) titleRoot_.DoForAllNode([this](TKestHeadTreeNode* n) { ClearPainted(n); });
    if (!IsDesigning() && options_.Has(O::dgRowSelect) && defaultDrawing_ && hasFocus()) {
        const TGridRect s = Selection();
        // The left edge moves back by the frozen column count, so the one focus frame of row
        // select encloses the frozen columns as well. PaintDataCell leaves out its own per-cell
        // frame under that option.
        DrawFocusRect(p, BoxRect(s.Left - frozenColCount_, s.Top, s.Right, s.Bottom));
    }
    if (OnPaint) OnPaint(this);
}

// Turns grid coordinates into data coordinates, where column -1 is the indicator and row -1 the
// title, then picks one painter for the cell and lays the 3D frame around its result. A column of
// no width is skipped.
void TKestCustomDBGrid::DrawCell(int col, int row, TRect rect, TGridDrawState state) {
    if (rect.Left >= rect.Right) return;
    QPainter& p = *Canvas();
    const int c = col - indicatorOffset_;
    const int w = row - titleOffset_;
    const int f = footerRowCount_;
    // The filler row lies between the data rows and the footer. With 10 rows, one title row and 2
    // footer rows it is 10 - 2 - 1 - 1 = 6, so data rows are 0 to 5 and footer rows 7 and 8.
    // Without a footer the same formula gives the last data row, which is why the tests using it
    // also ask for f > 0.
    const int filler = RowCount() - f - 1 - titleOffset_;
    const bool isFooter = f > 0 && w > filler;
    const bool fixed = state.Has(GD::gdFixed);
    // Fixed3D frames the indicator and title cells, but the filler row's indicator only together
    // with Data3D or Frozen3D, as it otherwise has to look like the plain area beside it. Footer3D
    // takes footer cells, Data3D the scrolling cells above them, and Frozen3D all frozen cells
    // below the titles.
    const bool frame =
        (optionsEx_.Has(OX::dghFixed3D) && fixed && (c < 0 || w < 0) && !(f > 0 && w == filler && c < 0)) ||
        (optionsEx_.Has(OX::dghFooter3D) && isFooter) ||
        (optionsEx_.Has(OX::dghData3D) && !fixed && (f == 0 || !isFooter)) ||
        (optionsEx_.Has(OX::dghFixed3D) &&
         (optionsEx_.Has(OX::dghData3D) || optionsEx_.Has(OX::dghFrozen3D)) && f > 0 && w == filler && c < 0) ||
        (optionsEx_.Has(OX::dghFrozen3D) && fixed && c >= 0 && w >= 0);
    // A framed cell has already lost one pixel on each side, so an inset of 1 puts its text at the
    // same 2 pixels from the cell's edge as an unframed one.
    const int inset = frame ? 1 : 2;
    if (frame) rect.Inflate(-1, -1);
    bool highlight = false;
    // The order matters: the indicator test comes first and so also takes the title corner and the
    // footer rows' indicator cells. Frozen footer cells pass both fixed tests and reach
    // DrawFooterCell.
    if (fixed && c < 0) DrawIndicatorCell(w, rect, inset, highlight);
    else if (fixed && w < 0) DrawTitleCell(c, rect, state, inset, highlight);
    else if (isFooter) DrawFooterCell(c, w, rect, state, inset);
    else PaintDataCell(c, w, rect, state, inset, highlight);
    if (frame) {
        rect.Inflate(1, 1);
        // The highlight flag is filled in by the cell painters above, so the edge style can be
        // chosen only after the content is drawn.
        const bool down = highlight || (fixed && c >= 0 && w < 0 && TitleHeldDown(c));
        const TEdgeStyle style = down ? TEdgeStyle::SunkenInner : TEdgeStyle::RaisedInner;
        DrawEdge(p, rect, style, false, false, true, true);
        DrawEdge(p, rect, style, true, true, false, false);
    }
    // Comes after the frame, so that captions above this title are painted over its edges and not
    // cut by them.
    if (fixed && c >= 0 && w < 0 && multiTitle_) DrawParentCaptions(c, rect, state, highlight);
}

// Paints in layers, each over the one before: fixed colour, filler strips, dark row fill, serial
// number, row mark, then the program's picture. An inactive link stops after the strips, before
// any record is read.
void TKestCustomDBGrid::DrawIndicatorCell(int dataRow, TRect r, int inset, bool& highlight) {
    QPainter& p = *Canvas();
    const int filler = RowCount() - footerRowCount_ - 1 - titleOffset_;
    TColor brush = FixedColor();
    if (footerRowCount_ > 0 && dataRow == filler && !optionsEx_.Has(OX::dghFrozen3D)) brush = Color();
    p.fillRect(r.ToQRect(), ColorToQColor(brush));
    highlight = false;
    if (optionsEx_.Has(OX::dghFullDraw)) {
        const bool empty = !dataLink_->Active() || dataLink_->DataSet()->IsEmpty();
        // The strips start at one cell only, the first row after the records. An empty or closed
        // data set counts as having one blank row, so there they start at row 1.
        if (dataRow == (empty ? 1 : dataLink_->RecordCount())) DrawIndicatorFillerStrips(r);
    }
    if (!dataLink_->Active()) return;
    // A selected record's row is dark; the record is read through its buffer row.
    bool selected = selection_->SelectionType() == TKestDBGridSelectionType::gstAll;
    if (!selected && dataRow >= 0 && (dataRow < dataLink_->RecordCount() || footerRowCount_ == 0) &&
        options_.Has(O::dgMultiSelect)) {
        // The guard must end with this block: the comparison with ActiveRecord() further down
        // needs the real current record, and with the link still moved this row would always pass
        // for the current one.
        TActiveRecordGuard guard(this);
        dataLink_->SetActiveRecord(dataRow);
        selected = selection_->DataCellSelected(-1, ActiveBookmark());
    }
    if (selected) {
        p.fillRect(r.ToQRect(), ColorToQColor(kSelectedRow));
        highlight = true;
    }
    DrawSerialNo(dataRow, r, inset);
    const bool active = dataRow == dataLink_->ActiveRecord();
    DrawIndicatorMark(dataRow, r, active, selected);
    DrawIndicatorPicture(dataRow, r);
}

// Relies on the caller having checked that the link is active. Besides painting, it notes the
// current record's grid row in selectedRow_, even when the mark itself does not change.
void TKestCustomDBGrid::DrawIndicatorMark(int dataRow, const TRect& r, bool active, bool selected) {
    QPainter& p = *Canvas();
    if (!active && !selected) return;
    data::TDataSet* ds = dataLink_->DataSet();
    if (active) selectedRow_ = dataRow + titleOffset_;
    // The row mark: an arrow in browse state (white on a selected row), a bar while editing,
    // a star while inserting; a selected row that is not the current one shows none in browse.
    const bool browse = ds->State() == data::TDataSetState::dsBrowse;
    if (browse && !active) return;
    const int size = IndicatorMarkSize(r);
    // The mark sits one pixel off the right edge, centred in height. In a cell with right edge 12,
    // top 20 and bottom 37 the size is 9, x is 2 and y is 24.
    const int x = r.Right - size - 1;
    const int y = (r.Top + r.Bottom - size) / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The mark stands on its own square of the row's colour, dark on a selected row: a serial
    // number painted in the light fixed colour before it would hide a white arrow.
    p.fillRect(QRect(x, y, size, size), ColorToQColor(selected ? kSelectedRow : FixedColor()));
    p.setPen(Qt::NoPen);
    p.setBrush(selected && browse ? Qt::white : Qt::black);
    if (ds->State() == data::TDataSetState::dsEdit) {
        p.drawRect(x + size / 2 - 1, y, 2, size);
    } else if (ds->State() == data::TDataSetState::dsInsert) {
        p.setPen(QPen(Qt::black, 2));
        p.drawText(QRect(x, y, size, size), Qt::AlignCenter, QStringLiteral("*"));
    } else {
        QPainterPath arrow;
        // For size 9 the corners are (x, y), (x + 5, y + 4) and (x, y + 9): a triangle pointing
        // right at the row's data.
        arrow.moveTo(x, y);
        arrow.lineTo(x + size / 2 + 1, y + size / 2);
        arrow.lineTo(x, y + size);
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
    p.restore();
}

// Lets the program supply a picture for the row. It starts out in the fixed colour at the cell's
// size; if it is null after the handler, the number and mark painted earlier stay, otherwise the
// cell is filled again and they are covered.
void TKestCustomDBGrid::DrawIndicatorPicture(int dataRow, const TRect& r) {
    if (!OnGetIndicatorParams || dataRow < 0) return;
    QPainter& p = *Canvas();
    QPixmap picture(r.Width(), r.Height());
    picture.fill(ColorToQColor(FixedColor()));
    {
        TActiveRecordGuard guard(this);
        // The handler sees the row's own record as the active one. In a grid with a footer, rows
        // past the last record have no buffer to move to, so the handler is still called but the
        // link stays where it was.
        if (dataRow < dataLink_->RecordCount() || footerRowCount_ == 0) dataLink_->SetActiveRecord(dataRow);
        OnGetIndicatorParams(this, dataRow, r, picture);
    }
    if (picture.isNull()) return;
    p.fillRect(r.ToQRect(), ColorToQColor(FixedColor()));
    p.drawPixmap(0, (r.Top + r.Bottom - IndicatorMarkSize(r)) / 2 - 2, picture);
}

// Marks are at most 9 pixels high and shrink with lower rows, so they never stick out of the cell.
int TKestCustomDBGrid::IndicatorMarkSize(const TRect& r) { return std::min(r.Height(), 9); }

// A key-image cell shows the image of its value's place in the key list, or the image of
// values not in the list.
void TKestCustomDBGrid::DrawKeyImage(TKestColumn* column, data::TField* field, const TRect& r, TColor background) {
    QPainter& p = *Canvas();
    p.fillRect(r.ToQRect(), p.brush());
    TKestImageList* images = column->ImageList();
    if (!images) return;
    images->SetBkColor(background);
    // The value is looked up as text: with keys A, B, C the value B gives image 1. A value outside
    // the list gives -1, which is swapped for the column's own fallback index.
    int index = int(column->KeyList().indexOf(field->AsString()));
    if (index < 0) index = column->NotInKeyListIndex();
    images->Draw(p, r.Left + r.Width() / 2 - images->Width() / 2, r.Top + r.Height() / 2 - images->Height() / 2,
                 index);
}

// The centring counts on glyphs of 16 by 16 pixels; a cell 50 wide starting at 10 gets its glyph
// at 27.
void TKestCustomDBGrid::DrawCentredGlyph(QPainter& p, const TRect& r, TEditButtonGlyph glyph) {
    p.drawPixmap(r.Left + (r.Width() - 16) / 2, r.Top + (r.Height() - 16) / 2, EditButtonImage(glyph));
}

bool TKestCustomDBGrid::IsCheckColumn(TKestColumn* column) const {
    return column && (column->DisplayStyle() == TKestDisplayStyle::dsCheckBoxes ||
                      column->GetColumnType() == TKestColumnType::ctKeyImageList);
}

// The fill with the current brush wipes the value's text that PaintDataCell has already written,
// so only the box remains. The box is cut down to a smaller cell: 13 by 13 in a 40 by 17 cell at
// the origin lands at left 13, top 2.
void TKestCustomDBGrid::DrawCheckBox(TKestColumn* column, const TRect& r, bool) {
    QPainter& p = *Canvas();
    p.fillRect(r.ToQRect(), p.brush());
    const int bw = std::min(CheckBoxWidth(), r.Width());
    const int bh = std::min(CheckBoxHeight(), r.Height());
    const TRect box{r.Left + (r.Width() - bw) / 2, r.Top + (r.Height() - bh) / 2,
                    r.Left + (r.Width() - bw) / 2 + bw, r.Top + (r.Height() - bh) / 2 + bh};
    const TCheckBoxState state = column->GetCheckBoxState();
    // A null value (or one of neither list) is neither ticked nor empty: the cell shows no box.
    if (state == TCheckBoxState::cbGrayed) return;
    DrawFrameCheckBox(p, box, state == TCheckBoxState::cbChecked);
}

// Paints the empty area as a run of imitation rows, numbered from start so that stripe colours
// follow on from the records. With start 7 the first strip is odd and takes rowDoubleColor_, the
// next rowSingleColor_.
void TKestCustomDBGrid::DrawFillerStrips(TKestColumn* column, const TRect& r, int start) {
    QPainter& p = *Canvas();
    const int h = DefaultRowHeight() + (options_.Has(O::dgRowLines) ? 1 : 0);
    // The height is a divisor in the loop bound below.
    if (h <= 0) return;
    // One strip more than fits whole covers a partial row at the bottom: a height of 50 with
    // strips of 18 gives 3 strips, 54 pixels, so the last may run past r.Bottom.
    for (int i = 1; i <= r.Height() / h + 1; ++i) {
        const int top = r.Top + (i - 1) * h;
        const int n = start + i - 1;
        const QRect strip(r.Left, top, r.Width(), h);
        if (optionsEx_.Has(OX::dghDichromatic))
            p.fillRect(strip, ColorToQColor(n % 2 == 0 ? rowSingleColor_ : rowDoubleColor_));
        else
            p.fillRect(strip, ColorToQColor(column ? column->Color() : Color()));
        const TRect s = TRect::FromQRect(strip);
        // Money and progress columns get their decoration without a value, so their pattern runs
        // on below the last record.
        if (column && column->DisplayStyle() == TKestDisplayStyle::dsMoney)
            PaintMoneyText(p, QString(), s, true, column->Color(), column->MoneyColCount(),
                           optionsEx_.Has(OX::dghDichromatic), rowSingleColor_, rowDoubleColor_, n);
        else if (column && column->DisplayStyle() == TKestDisplayStyle::dsProgressBar)
            DrawProgressBar(s, column, false, column->Color(), n);
        if (column) DrawMoneyColumnLines(column->Index(), n, s);
        // Drawn last, on the strip's bottom pixel, which h has reserved; earlier it would be
        // covered by the decoration.
        if (options_.Has(O::dgRowLines))
            p.fillRect(QRect(r.Left, top + h - 1, r.Width(), 1), ColorToQColor(clSilver));
    }
    if (footerRowCount_ > 0 && options_.Has(O::dgRowLines))
        p.fillRect(QRect(r.Left, r.Bottom, r.Width(), 1), ColorToQColor(clSilver));
}

// Draws one data cell. Closed links and rows without a record are settled first with a plain fill
// or strips; after that the link stands on this row's record, and colours, the program's handlers,
// the content and the overlays follow in that order.
void TKestCustomDBGrid::PaintDataCell(int dataCol, int dataRow, TRect r, TGridDrawState state, int inset,
                                      bool& highlight) {
    QPainter& p = *Canvas();
    TKestColumn* column = (dataCol >= 0 && dataCol < columns_->Count()) ? columns_->Items(dataCol) : nullptr;
    if (column) p.setFont(column->Font());
    UseFontColor(p, clWindowText);
    const bool active = dataLink_->Active();
    const int records = active ? dataLink_->RecordCount() : 0;
    TColor background = column ? column->Color() : Color();
    if (active && optionsEx_.Has(OX::dghDichromatic) && dataRow < records)
        background = dataRow % 2 == 0 ? rowSingleColor_ : rowDoubleColor_;
    UseBrush(p, background);
    if (!DataSource() || !active) {
        p.fillRect(r.ToQRect(), p.brush());
        // Row 1 starts at -1 because its number must stay odd: row 0 paints strip 0 in the single
        // colour, and -1 % 2 is not 0, so row 1 gets the double colour and the stripes alternate.
        if (optionsEx_.Has(OX::dghFullDraw) && (dataRow == 0 || dataRow == 1))
            DrawFillerStrips(column, r, dataRow == 0 ? 0 : -1);
        return;
    }
    if (dataRow < 0 || dataRow >= records || !column) {
        if (footerRowCount_ > 0 && TitleSelected(column)) {
            UseBrush(p, clHighlight);
            highlight = true;
        }
        p.fillRect(r.ToQRect(), p.brush());
        // The rows below the last record continue the stripes of the records above them.
        if (optionsEx_.Has(OX::dghFullDraw) && dataRow == records) DrawFillerStrips(column, r, records);
        return;
    }

    TActiveRecordGuard guard(this);
    // Taken before any program code can run; the ProgramLeftAlone checks below compare against it,
    // and column and field may be used after a handler only when they pass.
    const quint64 generation = generation_;
    dataLink_->SetActiveRecord(dataRow);
    if (const int button = EditButtonWidth(column)) {
        TRect b{r.Right - button, r.Top, r.Right, r.Bottom};
        // A framed cell's rectangle was shrunk by a pixel, so the button is grown back to reach
        // the cell's edge.
        if (inset == 1) b.Inflate(1, 1);
        const TKestEditStyle style = GetColumnEditStyle(column);
        if (style == TKestEditStyle::esUpDown) p.drawPixmap(b.Left, b.Top, UpDownBitmap());
        else PaintEditButton(p, style, b, false, dataLink_->Active());
        // Everything drawn later, including the handlers' rectangle and the focus frame, gets the
        // narrowed cell and so stays clear of the button.
        r.Right -= button;
    }
    data::TField* field = column->Field();
    QString text = field ? column->DisplayText() : QString();
    // May add gdSelected to state, and the changed state is what the handlers and the focus test
    // below receive.
    if (HighlightCell(dataCol, dataRow, text, state)) {
        background = clHighlight;
        UseFontColor(p, clHighlightText);
        highlight = true;
    }
    // Works on the display text: "-12.50" becomes a red "12.50", while a format that writes
    // negatives without a leading minus is left as it is. Coming after the highlight, red also
    // wins over the highlighted text colour.
    if (field && redWord_ && text.startsWith(QLatin1Char('-')) && ShowsNegativeInRed(field->DataType())) {
        text.remove(0, 1);
        UseFontColor(p, clRed);
    }
    QFont font = p.font();
    bool readOnly = false;
    GetCellParams(column, font, background, readOnly, state);
    // The program's handler may have freed or rebound what this cell shows; the repaint its
    // change asks for draws the cell anew.
    if (!ProgramLeftAlone(generation)) return;
    p.setFont(font);
    UseBrush(p, background);
    if (defaultDrawing_) {
        const data::TFieldType type = field ? field->DataType() : data::TFieldType::ftOther;
        if (column->GetColumnType() == TKestColumnType::ctKeyImageList) {
            if (field) DrawKeyImage(column, field, r, background);
        } else if (type == data::TFieldType::ftMemo && !optionsEx_.Has(OX::dghDrawMemoText)) {
            p.fillRect(r.ToQRect(), p.brush());
            DrawCentredGlyph(p, r, TEditButtonGlyph::Memo);
        } else if (type == data::TFieldType::ftGraphic) {
            p.fillRect(r.ToQRect(), p.brush());
            QPixmap picture;
            // The field's text is turned back into bytes one character each before decoding, and
            // the picture is stretched to the cell less a pixel per side. Data that cannot be
            // decoded leaves just the background.
            if (optionsEx_.Has(OX::dghDrawGraphic) && picture.loadFromData(field->AsString().toLatin1())) {
                TRect inner = r;
                inner.Inflate(-1, -1);
                p.drawPixmap(inner.ToQRect(), picture);
            } else if (!optionsEx_.Has(OX::dghDrawGraphic)) {
                DrawCentredGlyph(p, r, TEditButtonGlyph::Graphic);
            }
        } else {
            KestWriteText(p, r, inset, inset, text, column->Alignment(), TTextLayout::tlCenter,
                          column->WordWrap() && multiLineRows_, column->EndEllipsis(), 0, 0);
        }
        if (field && field->AsString().isEmpty() && column->PromptOnEmpty()) DrawPromptText(p, r, column);
    }
    // The field-level hook belongs to grids that show their data set's own fields; a program
    // that set up its columns draws per column.
    if (columns_->State() == TDBGridColumnsState::csDefault) DrawDataCell(r, field, state);
    if (!ProgramLeftAlone(generation)) return;
    DrawColumnCell(r, dataCol, column, state);
    if (!ProgramLeftAlone(generation)) return;
    DrawDisplayStyle(column, dataRow, r);
    if (!ProgramLeftAlone(generation)) return;
    if (column->DisplayStyle() == TKestDisplayStyle::dsCheckBoxes) DrawCheckBox(column, r, highlight);
    // Follows every step that fills the cell, since a later fill would hide the lines.
    DrawMoneyColumnLines(dataCol, dataRow, r);

    if (defaultDrawing_ && state.Has(GD::gdSelected) &&
        (options_.Has(O::dgAlwaysShowSelection) || hasFocus()) && !IsDesigning() &&
        !options_.Has(O::dgRowSelect) && updateLock_ == 0 && IsActiveControl())
        DrawFocusRect(p, r);
}

// The caller must have made this row's record active, because ActiveBookmark() is compared with
// the selection. Under dgMultiSelect that selection alone decides, and the focus and current-row
// rules below are not reached.
bool TKestCustomDBGrid::HighlightCell(int dataCol, int dataRow, const QString&, TGridDrawState& state) {
    if (options_.Has(O::dgMultiSelect) && dataLink_->Active())
        return selection_->DataCellSelected(dataCol, ActiveBookmark());
    bool focusHighlight = hasFocus() && optionsEx_.Has(OX::dghHighlightFocus);
    const bool currentRow = titleOffset_ + dataRow == Row();
    // The current row shows as a whole only while nothing else is selected.
    if (rowHighlight_ && currentRow && selection_->SelectionType() == TKestDBGridSelectionType::gstNon &&
        DataToRawColumn(dataCol) != Col()) {
        focusHighlight = true;
        state.Include(GD::gdSelected);
    }
    if ((state.Has(GD::gdSelected) || (currentRow && options_.Has(O::dgRowSelect))) &&
        (options_.Has(O::dgAlwaysShowSelection) || focusHighlight))
        return updateLock_ == 0 || options_.Has(O::dgRowSelect);
    return false;
}

// A step also when the program's own call (an option set, the editor shown) asks: what the
// handler drops, and the event loop it turns, leave the column the caller holds to the end.
void TKestCustomDBGrid::GetCellParams(TKestColumn* column, QFont& font, TColor& background, bool& readOnly,
                                      TGridDrawState state) {
    TGridStep step;
    if (OnGetCellParams) OnGetCellParams(this, column, font, background, readOnly, state);
}

void TKestCustomDBGrid::DrawDataCell(const TRect& rect, data::TField* field, TGridDrawState state) {
    if (OnDrawDataCell) OnDrawDataCell(this, rect, field, state);
}

void TKestCustomDBGrid::DrawColumnCell(const TRect& rect, int dataCol, TKestColumn* column, TGridDrawState state) {
    if (OnDrawColumnCell) OnDrawColumnCell(this, rect, dataCol, column, state);
}

// Writes the field's display text at the top of the cell, not centred as PaintDataCell does. It
// sets no font, pen or background, so a handler calling it can choose them beforehand. Without a
// column or field the text is empty.
void TKestCustomDBGrid::DefaultDrawColumnCell(const TRect& rect, int, TKestColumn* column, TGridDrawState) {
    data::TField* field = column ? column->Field() : nullptr;
    const QString text = field ? field->DisplayText() : QString();
    TRect r = rect;
    int margin = 2;
    if (optionsEx_.Has(OX::dghFooter3D)) {
        r.Inflate(-1, -1);
        margin = 1;
    }
    KestWriteText(*Canvas(), r, margin, margin, text, column ? column->Alignment() : TAlignment::taLeftJustify,
                  TTextLayout::tlTop, column && column->WordWrap() && multiLineRows_,
                  column && column->EndEllipsis(), 0, 0);
}

void TKestCustomDBGrid::DrawPromptText(QPainter& canvas, const TRect& r, TKestColumn* column) {
    canvas.save();
    canvas.setFont(column->Font());
    canvas.setPen(ColorToQColor(clBtnShadow));
    const QFontMetrics fm(canvas.font());
    const int y = r.Top + (r.Height() - fm.height()) / 2;
    // drawText at a point expects the baseline, hence the added ascent: in a cell with top 20 and
    // height 20, a font of height 14 and ascent 11 gives y 23 and a baseline at 34.
    canvas.drawText(QPoint(r.Left + 2, y + fm.ascent()), column->PromptText());
    canvas.restore();
}

}  // namespace grid
