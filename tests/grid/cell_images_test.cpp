// What cells show instead of text: key images by the value's place in the key list, the memo
// and picture glyphs (or the picture itself), title images in place of captions, pictures the
// program gives for indicator cells, and footer cells drawn the default way by a handler.
#include <QBuffer>
#include <QPainter>

#include "grid/kest_resources.h"
#include "lookup_grid_fixture.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

// The pixel at a glyph's point (gx, gy) when the glyph is drawn centred in r.
QColor GlyphPixel(const QImage& img, const QRect& r, int gx, int gy) {
    return img.pixelColor(r.left() + (r.width() - 16) / 2 + gx, r.top() + (r.height() - 16) / 2 + gy);
}

// Where a glyph's opaque point lies (the first one, reading rows top-down).
QPoint FirstOpaque(const QPixmap& glyph) {
    const QImage i = glyph.toImage();
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            if (i.pixelColor(x, y).alpha() == 255) return {x, y};
    return {-1, -1};
}

QString PngBytes(QColor c) {
    QPixmap p(8, 8);
    p.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    p.save(&buffer, "PNG");
    return QString::fromLatin1(bytes);
}

TEST_F(LookupGridTest, KeyImageCellsShowTheImageOfTheirValue) {
    Column(kState)->SetNotInKeyListIndex(-1);
    QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_key_images.png")));
    // N is line 0 of the key list (green); X is in no line and shows no image.
    EXPECT_EQ(img.pixelColor(Cell(kState, 0).center()), QColor(Qt::green));
    const QRect x = Cell(kState, 1);
    EXPECT_EQ(img.pixelColor(x.center()), img.pixelColor(x.left() + 3, x.center().y()));
    Column(kState)->SetNotInKeyListIndex(1);
    img = Grab();
    EXPECT_EQ(img.pixelColor(Cell(kState, 1).center()), QColor(Qt::red));
}

TEST_F(LookupGridTest, MemoAndPictureCellsShowGlyphsOrWhatTheyHold) {
    lines.Edit();
    lines.FieldByName(QStringLiteral("picture"))->SetAsString(PngBytes(Qt::blue));
    lines.Post();
    const QPoint memoDot = FirstOpaque(grid::EditButtonImage(grid::TEditButtonGlyph::Memo));
    const QPoint pictureDot = FirstOpaque(grid::EditButtonImage(grid::TEditButtonGlyph::Graphic));
    ASSERT_NE(memoDot.x(), -1);
    QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_blob_glyphs.png")));
    const QColor memoInk = grid::EditButtonImage(grid::TEditButtonGlyph::Memo).toImage().pixelColor(memoDot);
    EXPECT_EQ(GlyphPixel(img, Cell(kLookupNote, 0), memoDot.x(), memoDot.y()), memoInk);
    EXPECT_EQ(GlyphPixel(img, Cell(kPicture, 0), pictureDot.x(), pictureDot.y()),
              grid::EditButtonImage(grid::TEditButtonGlyph::Graphic).toImage().pixelColor(pictureDot));

    // Told to, the grid writes the memo's text and draws the picture itself.
    g->SetOptionsEx(g->OptionsEx() | grid::TKestDBGridOptions{grid::TKestDBGridOption::dghDrawMemoText,
                                                               grid::TKestDBGridOption::dghDrawGraphic});
    img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_blob_drawn.png")));
    EXPECT_NE(GlyphPixel(img, Cell(kLookupNote, 0), memoDot.x(), memoDot.y()), memoInk);
    EXPECT_EQ(img.pixelColor(Cell(kPicture, 0).center()), QColor(Qt::blue));
    // A record without a picture shows an empty cell.
    const QRect none = Cell(kPicture, 1);
    EXPECT_EQ(img.pixelColor(none.center()), img.pixelColor(none.left() + 3, none.center().y()));
}

TEST_F(LookupGridTest, ATitleWithAnImageShowsTheImageAndNoCaption) {
    grid::TKestImageList titles(10, 10);
    QPixmap red(10, 10);
    red.fill(Qt::red);
    titles.Add(red);
    g->SetTitleImages(&titles);
    Column(kLookupQty)->Title()->SetImageIndex(0);
    const QRect title = g->CellRect(g->DataToRawColumn(kLookupQty), 0).ToQRect();
    QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_title_image.png")));
    EXPECT_EQ(img.pixelColor(title.center()), QColor(Qt::red));
    // No caption beside it: outside the image the title is its plain colour.
    int ink = 0;
    for (int x = title.left() + 3; x < title.center().x() - 8; ++x)
        for (int y = title.top() + 3; y < title.bottom() - 2; ++y)
            ink += img.pixelColor(x, y) != img.pixelColor(title.left() + 3, title.top() + 3) ? 1 : 0;
    EXPECT_EQ(ink, 0);
    // Without an image the caption is back.
    Column(kLookupQty)->Title()->SetImageIndex(-1);
    img = Grab();
    EXPECT_NE(img.pixelColor(title.center()), QColor(Qt::red));
}

TEST_F(LookupGridTest, IndicatorCellsShowThePictureTheProgramDrawsForTheirRecord) {
    g->SetOptions(g->Options() | grid::TDBGridOptions{grid::TDBGridOption::dgIndicator});
    QStringList seen;
    g->OnGetIndicatorParams = [&](grid::TKestCustomDBGrid*, int row, const grid::TRect&, QPixmap& picture) {
        seen << QStringLiteral("%1:%2").arg(row).arg(lines.FieldByName(QStringLiteral("state"))->AsString());
        if (lines.FieldByName(QStringLiteral("state"))->AsString() == QStringLiteral("X")) picture.fill(Qt::yellow);
        else picture = QPixmap();
    };
    lines.First();
    const QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_indicator_pictures.png")));
    const QRect second = g->CellRect(0, g->TitleOffset() + 1).ToQRect();
    EXPECT_EQ(img.pixelColor(second.center()), QColor(Qt::yellow));
    const QRect first = g->CellRect(0, g->TitleOffset()).ToQRect();
    EXPECT_NE(img.pixelColor(first.center()), QColor(Qt::yellow));
    EXPECT_TRUE(seen.contains(QStringLiteral("0:N")) && seen.contains(QStringLiteral("1:X"))) << seen.join(',').toStdString();
    EXPECT_EQ(lines.RecNo(), 1) << "painting leaves the record where it was";
    EXPECT_EQ(lines.FieldByName(QStringLiteral("state"))->AsString(), QStringLiteral("N"));
}

TEST_F(LookupGridTest, AFooterHandlerDrawsTheDefaultCellWithTheProgramsTextAndColour) {
    g->SetShowCalcRow(true);
    g->OnGetFooterParams = [](grid::TKestCustomDBGrid*, int dataCol, int, grid::TKestColumn*, QFont&,
                              grid::TColor& background, grid::TAlignment&, grid::TGridDrawState, QString& text) {
        if (dataCol != kLookupQty) return;
        background = 0x00FFFF;  // yellow
        text = QStringLiteral("合计");
    };
    int drawn = 0;
    g->OnDrawFooterCell = [&](grid::TKestCustomDBGrid* sender, int dataCol, int footerRow, grid::TKestColumn* column,
                              const grid::TRect& rect, grid::TGridDrawState state) {
        if (dataCol != kLookupQty) return;
        ++drawn;
        sender->Canvas()->fillRect(rect.ToQRect(), Qt::black);
        sender->DefaultDrawFooterCell(rect, dataCol, footerRow, column, state);
    };
    const QImage img = Grab();
    img.save(testsupport::GrabPath(QStringLiteral("grid_footer_default.png")));
    EXPECT_GT(drawn, 0);
    const int footerRow = g->RowCount() - 1;
    const QRect cell = g->CellRect(g->DataToRawColumn(kLookupQty), footerRow).ToQRect();
    int yellow = 0, ink = 0;
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
            const QColor c = img.pixelColor(x, y);
            yellow += c == QColor(Qt::yellow) ? 1 : 0;
            ink += c != QColor(Qt::yellow) ? 1 : 0;
        }
    EXPECT_GT(yellow, cell.width() * cell.height() / 2) << "the program's colour fills the cell";
    EXPECT_GT(ink, 10) << "and its text is written";
}

}  // namespace
}  // namespace gridtest
