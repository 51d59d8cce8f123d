// Title cells: the caption (or, with multi-level titles, the leaf's own caption in its band),
// the sort marker with the sort position when several columns are sorted, the pressed look
// of a held title button, and the parent captions of multi-level titles, each cell writing
// its slice of a caption centred over the whole band.
#include <QPainterPath>

#include "grid/kest_db_grid.h"
#include "grid/kest_draw.h"
#include "grid/kest_head_tree.h"
#include "grid/kest_resources.h"

namespace grid {

using O = TDBGridOption;
using OX = TKestDBGridOption;

namespace {

constexpr int kMarkerWidth = 10, kMarkerHeight = 9;
constexpr TColor kSelectedTitle = 0x404040;

// A small triangle: pointing down for a descending marker, up for an ascending one.
void DrawSortMarker(QPainter& p, int x, int y, TKestSortMarker marker) {
    QPainterPath tri;
    if (marker == TKestSortMarker::smDown) {
        tri.moveTo(x, y + 2);
        tri.lineTo(x + 9, y + 2);
        tri.lineTo(x + 4.5, y + 7);
    } else {
        tri.moveTo(x, y + 7);
        tri.lineTo(x + 9, y + 7);
        tri.lineTo(x + 4.5, y + 2);
    }
    tri.closeSubpath();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ColorToQColor(clBtnShadow));
    p.drawPath(tri);
    p.restore();
}

}  // namespace

const TKestHeadTreeNode* TKestCustomDBGrid::TitleLeaf(int dataCol) const {
    if (!multiTitle_ || dataCol < 0 || dataCol >= int(titleLeafs_.size())) return nullptr;
    return titleLeafs_[size_t(dataCol)];
}

bool TKestCustomDBGrid::TitleHeldDown(int dataCol) const {
    return PressedTitleColumn() - indicatorOffset_ == dataCol && TitleButtonDown();
}

// A selected column (or everything) shows dark in its title and light below its records.
bool TKestCustomDBGrid::TitleSelected(TKestColumn* column) const {
    const TKestDBGridSelectionType type = selection_->SelectionType();
    return type == TKestDBGridSelectionType::gstAll ||
           (type == TKestDBGridSelectionType::gstColumns && column && selection_->Columns().contains(column));
}

void TKestCustomDBGrid::SetVTitleMargin(int m) {
    vTitleMargin_ = m;
    LayoutChanged();
}

void TKestCustomDBGrid::SetHTitleMargin(int m) {
    hTitleMargin_ = m;
    LayoutChanged();
}

// The tree of the captions and the title row as tall as its bands need.
void TKestCustomDBGrid::BuildTitleTree() {
    titleRoot_.CreateFieldTree(*this, titleLeafs_);
    const auto measure = [this](TKestHeadTreeNode* node, int width) {
        const QFont font = node->Column ? node->Column->Title()->Font() : titleFont_;
        const QString text = node->Text.isEmpty() ? QStringLiteral(" ") : node->Text;
        return QFontMetrics(font).boundingRect(QRect(0, 0, width, 0x7FFF), Qt::TextWordWrap, text).height();
    };
    const int h = SetChildTreeHeight(&titleRoot_, measure, vTitleMargin_);
    SetRowHeights(0, h - (optionsEx_.Has(OX::dghFixed3D) ? 1 : 3));
}

void TKestCustomDBGrid::DrawTitleCell(int dataCol, TRect r, TGridDrawState, int inset, bool& highlight) {
    QPainter& p = *Canvas();
    highlight = false;
    if (dataCol < 0 || dataCol >= columns_->Count()) {
        p.fillRect(r.ToQRect(), ColorToQColor(FixedColor()));
        return;
    }
    TKestColumn* column = columns_->Items(dataCol);
    TKestColumnTitle* title = column->Title();
    p.setFont(title->Font());
    p.setPen(ColorToQColor(clWindowText));
    TColor background = title->Color();
    const bool down = TitleHeldDown(dataCol);
    QString caption = title->Caption();
    const TKestHeadTreeNode* leaf = TitleLeaf(dataCol);
    if (leaf) {
        // The cell above the leaf's band belongs to the parent captions.
        p.fillRect(QRect(r.Left, r.Top, r.Width(), std::max(0, r.Height() - leaf->Height + 3)),
                   ColorToQColor(FixedColor()));
        r.Top = r.Bottom - leaf->Height + 3;
        caption = leaf->Text;
    }
    // A title image stands in place of the caption.
    TKestImageList* images = titleImages_;
    const bool image = images && title->ImageIndex() > -1;
    const int iw = image ? images->Width() : 0;
    if (image) caption.clear();
    TRect t = r;
    TKestSortMarker marker = title->SortMarker();
    if (column->Field() && OnGetBtnParams) {
        QFont font = p.font();
        const quint64 generation = generation_;
        OnGetBtnParams(this, column, font, background, marker, down);
        // The handler may have taken the column or its leaf away: the repaint draws the row anew.
        if (!ProgramLeftAlone(generation)) return;
        p.setFont(font);
    }
    const bool tall = multiTitle_ || titleHeight_ != 0 || titleLines_ != 0;
    const int d = down ? (tall ? 2 : 1) : 0;
    t.Top += d;
    bool drawMarker = marker != TKestSortMarker::smNone;
    int ix = 0;
    if (drawMarker) {
        t.Right -= 16;
        if (sortMarkedColumns_.size() > 1)
            ix = QFontMetrics(SortIndexFont()).horizontalAdvance(QString::number(title->SortIndex()));
        if (t.Left + iw > t.Right) {
            t.Right += 14 - ix;
            drawMarker = false;
            if (t.Left + iw > t.Right) {
                t.Right += 2 + ix;
                ix = 0;
            }
        }
    }
    if (TitleSelected(column)) {
        background = kSelectedTitle;
        p.setPen(ColorToQColor(clWhite));
        highlight = true;
    }
    p.setBrush(ColorToQColor(background));
    p.fillRect(QRect(t.Right, r.Top, r.Right - t.Right, r.Height()), p.brush());
    if (multiTitle_) {
        KestWriteText(p, t, inset, inset, caption, TAlignment::taCenter, TTextLayout::tlCenter, true,
                      title->EndEllipsis(), d, -d);
    } else if (tall) {
        KestWriteText(p, t, inset, inset, caption, title->Alignment(), TTextLayout::tlCenter, true,
                      title->EndEllipsis(), d, -d);
    } else {
        t.Left += d;
        t.Right += d;
        KestWriteText(p, t, inset, inset, caption, title->Alignment(), TTextLayout::tlTop, false,
                      title->EndEllipsis(), d, -d);
    }
    if (image) DrawTitleImage(p, *images, title->ImageIndex(), t, multiTitle_ ? TAlignment::taCenter : title->Alignment(), d, background);
    if (drawMarker || ix != 0) {
        const int y = (r.Top + r.Bottom - kMarkerHeight) / 2 + d;
        if (drawMarker) DrawSortMarker(p, r.Right - kMarkerWidth - 2 - ix + d, y, marker);
        if (ix != 0) {
            p.setFont(SortIndexFont());
            p.setPen(ColorToQColor(highlight ? clWhite : clWindowText));
            const QFontMetrics fm(p.font());
            p.drawText(QPoint(r.Right - ix - 2 + d, y - 1 + fm.ascent()), QString::number(title->SortIndex()));
            p.setFont(titleFont_);
        }
    }
}

void TKestCustomDBGrid::DrawTitleImage(QPainter& p, TKestImageList& images, int index, const TRect& t,
                                       TAlignment alignment, int d, TColor background) {
    images.SetBkColor(background);
    int x = 0;
    switch (alignment) {
    case TAlignment::taLeftJustify: x = t.Left + d; break;
    case TAlignment::taRightJustify: x = t.Right - images.Width() + d; break;
    case TAlignment::taCenter: x = (t.Left + t.Right - images.Width()) / 2 + d; break;
    }
    const int y = (t.Top + t.Bottom - images.Height()) / 2;
    const QRect area(x, y, images.Width(), images.Height());
    // An image larger than its room is cut at the title's edges, not drawn over its neighbours.
    if (t.ToQRect().contains(area)) {
        images.Draw(p, x, y, index);
        return;
    }
    p.save();
    p.setClipRect(t.ToQRect(), Qt::IntersectClip);
    images.Draw(p, x, y, index);
    p.restore();
}

// The captions of the groups above a leaf, each band as wide as its group; this cell writes
// its slice of every caption, laid out over the whole band so that the slices line up.
void TKestCustomDBGrid::DrawParentCaptions(int dataCol, const TRect& cell, TGridDrawState state, bool highlight) {
    const TKestHeadTreeNode* node = TitleLeaf(dataCol);
    if (!node || !node->Host || node->Host == &titleRoot_) return;
    QPainter& p = *Canvas();
    const bool frame3D = state.Has(TGridDrawStateItem::gdFixed) && optionsEx_.Has(OX::dghFixed3D);
    const int inset = optionsEx_.Has(OX::dghFixed3D) ? 1 : 2;
    const int colLine = options_.Has(O::dgColLines) ? 1 : 0;
    const QColor brush = ColorToQColor(highlight ? kSelectedTitle : FixedColor());
    const int rawCol = dataCol + indicatorOffset_;
    // Across the frozen edge of a scrolled grid the bands do not join.
    const bool joinLeft = !(rawCol == LeftCol() && LeftCol() != FixedCols());
    TRect b = cell;
    b.Top = cell.Bottom - (optionsEx_.Has(OX::dghFixed3D) ? 1 : 0) - node->Height + 3;
    p.save();
    p.setClipRect(QRect(cell.Left - 1, cell.Top, cell.Width() + 1, cell.Height()), Qt::ReplaceClip);
    p.setFont(titleFont_);
    for (; node->Host && node->Host != &titleRoot_; node = node->Host) {
        const TKestHeadTreeNode* parent = node->Host;
        TRect band;
        band.Bottom = b.Top - (options_.Has(O::dgRowLines) ? 1 : 0);
        band.Top = b.Top - parent->Height;
        band.Left = b.Left;
        for (const TKestHeadTreeNode* c = parent->Child; c != node; c = c->Next) band.Left -= c->Width + colLine;
        band.Right = band.Left + parent->Width;
        int dL = band.Left - cell.Left;
        int dR = cell.Right - band.Right;
        TRect v{std::max(band.Left, cell.Left), band.Top, std::min(band.Right, cell.Right), band.Bottom};
        // A band that goes on to the left also covers the grid line the cell to the left drew.
        if (dL != 0 && joinLeft) {
            v.Left -= colLine;
            dL += colLine;
        }
        p.fillRect(v.ToQRect(), brush);
        // The top band starts below the title cell's own raised top edge: over the grid line it
        // covers, that edge and the rows down to the band go on as they are in the cell.
        const bool topBand = !parent->Host || parent->Host == &titleRoot_;
        if (topBand && dL != 0 && joinLeft && colLine > 0 && band.Top > cell.Top) {
            const QRect line(cell.Left - colLine, cell.Top, colLine, band.Top - cell.Top);
            p.fillRect(line, ColorToQColor(FixedColor()));
            if (frame3D) {
                const bool down = highlight || TitleHeldDown(dataCol);
                p.fillRect(QRect(line.left(), line.top(), colLine, 1),
                           ColorToQColor(down ? clBtnShadow : clBtnHighlight));
            }
        }
        if (frame3D) v.Inflate(-1, 0);
        TRect d = v;
        if (dL == 0) d.Left += 2;
        else dL += 2;
        if (dR == 0) d.Right -= 2;
        else dR += 2;
        p.setPen(ColorToQColor(highlight ? clWhite : clWindowText));
        p.setBrush(brush);
        KestWriteText(p, d, 0, inset, parent->Text, TAlignment::taCenter, TTextLayout::tlCenter, true,
                      node->Column ? node->Column->Title()->EndEllipsis() : false, dL, dR);
        const_cast<TKestHeadTreeNode*>(parent)->Painted = true;
        if (frame3D) {
            v.Inflate(1, 0);
            const TEdgeStyle style = highlight ? TEdgeStyle::SunkenInner : TEdgeStyle::RaisedInner;
            DrawEdge(p, v, style, true, dL == 0, dR == 0, dR == 0);
            if (dR != 0) DrawEdge(p, v, style, false, false, true, false);
        }
        if (options_.Has(O::dgRowLines)) p.fillRect(QRect(v.Left, v.Bottom, v.Width(), 1), Qt::black);
        b = band;
    }
    p.restore();
}

void TKestCustomDBGrid::ClearPainted(TKestHeadTreeNode* node) { node->Painted = false; }

}  // namespace grid
