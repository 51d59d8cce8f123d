// Money in digit cells: the cent text of an amount, the cells it fills, and the picture:
// lines between the cells, the red decimal line, digits in the right cells and colour.
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "data/errors.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_draw.h"
#include "grid/kest_money_text.h"
#include "support/fixtures.h"

namespace gridtest {
namespace {

// Checks money shown as digits in fixed cells, from the number to the pixels. An amount becomes a
// string of whole cents, that string is laid out right-aligned with one character per cell, and
// the painter draws it over a ruled background. The text tests compare strings from small tables,
// while the fixture paints into an image and counts or compares pixels inside single cells,
// numbered from the right so that cells 0 and 1 are the cents. The last test looks at the grid's
// up-down picture, whose height follows the row height.
TEST(MoneyText, AmountsBecomeWholeCents) {
    // Halves round away from zero, so -2.675 gives -268. The minus sign outlives rounding to
    // nothing: -0.001 gives "-0", which the cell layout treats differently from "0". Values that
    // are not finite count as zero.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234.56, "123456"}, {-0.5, "-50"}, {0, "0"}, {-0.001, "-0"}, {0.004, "0"}, {0.005, "1"},
        {1.005, "101"},  // written 1.005, stored a hair below
        {-2.675, "-268"}, {99999999999.99, "9999999999999"},
        {std::numeric_limits<double>::quiet_NaN(), "0"}, {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(grid::FloatToMoneyText(c.value), QString::fromLatin1(c.text)) << c.value;
}

// A negative count acts like zero, so a caller can pass a width difference without checking its
// sign first.
TEST(MoneyText, SpaceGivesBlanksAndNothingForNoCount) {
    EXPECT_EQ(grid::Space(3), QStringLiteral("   "));
    EXPECT_EQ(grid::Space(0), QString());
    EXPECT_EQ(grid::Space(-2), QString());
}

// Only an empty text or a trimmed "0" leaves the cells blank. Other spellings of zero, such as
// "00" or "-0", fill three cells with zeros: one for the units and two for the cents. A text that
// is too long turns every cell into # instead of losing digits.
TEST(MoneyText, CellsOfATextRightAlignedWithoutSign) {
    const struct {
        const char* text;
        int digits;
        const char* cells;
    } cases[] = {
        {"", 6, "      "},         {"0", 6, "      "},   {" 0 ", 6, "      "},
        {"00", 6, "   000"},       {"-0", 6, "   000"},  {"0.0", 4, " 000"},
        {"123456", 14, "        123456"},                {"-123456", 14, "        123456"},
        {"-123456", 6, "123456"},  // the sign does not push a digit out
        {"5", 3, "  5"},           {"1234567", 6, "######"},  // too many digits for the cells
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid::MoneyCellText(QString::fromLatin1(c.text), c.digits), QString::fromLatin1(c.cells)) << c.text;
}

// Outer spaces and a missing digit on one side of the point are accepted. Group separators, hex
// and the names of infinity and NaN are refused, and so is 1e999, which is well formed but
// overflows a double.
TEST(MoneyText, OnlyADecimalNumberIsNumeric) {
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {
        {"12", true},     {" -12.5 ", true}, {"+.5", true},   {"5.", true},      {"1e5", true},
        {"1.5E-3", true}, {"", false},       {" ", false},    {"1,000", false},  {"1.2.3", false},
        {"inf", false},   {"-inf", false},   {"nan", false},  {"Infinity", false}, {"0x10", false},
        {"1e", false},    {"e5", false},     {"12a", false},  {"1e999", false},
    };
    for (const auto& c : cases) EXPECT_EQ(grid::IsNumeric(QString::fromLatin1(c.text)), c.numeric) << c.text;
}

TEST(MoneyText, ALetterTextRaisesTheConversionError) {
    try {
        grid::MoneyCellText(QStringLiteral("12a"), 6);
        FAIL() << "no error";
    } catch (const data::EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'12a' is not a valid floating point value"));
    }
}

// Paints into a white picture with a 9-point font, so that one cell is 9 pixels wide.
class MoneyPaint : public ::testing::Test {
protected:
    static constexpr int S = 9;
    static constexpr int Digits = 14;
    static constexpr grid::TColor Back = 0xF0F0F0;
    // Exactly Digits cells wide: 9 * 14 = 126 pixels, from x = 4 to x = 130. The image is larger
    // on all sides, so paint outside the rectangle would show.
    const grid::TRect rect{4, 2, 4 + S * Digits, 2 + 20};

    QImage Paint(const QString& text, bool notNegative = true, bool dichromatic = false, int row = 0) {
        QImage img(rect.Right + 6, rect.Bottom + 4, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QFont f(QStringLiteral("Courier New"));
        f.setPointSize(S);
        p.setFont(f);
        // The two row colours are in 0x00BBGGRR order: 0xE0FFE0 is a light green and 0xE0E0FF a
        // light red. Without dichromatic the background is Back.
        grid::PaintMoneyText(p, text, rect, notNegative, Back, Digits, dichromatic, 0xE0FFE0, 0xE0E0FF, row);
        return img;
    }
    // The inside of cell i (from the right), without its lines.
    QRect Cell(int i) const { return QRect(rect.Right - S * (i + 1) + 1, rect.Top, S - 1, rect.Height()); }
    static int Count(const QImage& img, const QRect& r, const std::function<bool(QColor)>& test) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += test(img.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
    static bool Reddish(QColor c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; }
    // The darkest grey line is 0x80, or 128, above this limit of 110, so a line is not taken for a
    // black digit.
    static bool Dark(QColor c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }
    QColor LineAt(const QImage& img, int i) const { return img.pixelColor(rect.Right - S * i, rect.Top + 1); }
};

TEST_F(MoneyPaint, LinesMarkCentsThousandsAndTheDecimalPoint) {
    const QImage img = Paint(QString());
    img.save(testsupport::GrabPath(QStringLiteral("money_lines.png")));
    EXPECT_EQ(LineAt(img, 0), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(LineAt(img, 1), QColor(0xDF, 0xE0, 0xBF));
    EXPECT_EQ(LineAt(img, 2), QColor(Qt::red));  // the decimal line over the grey one
    EXPECT_EQ(LineAt(img, 3), QColor(0xDF, 0xE0, 0xBF));
    EXPECT_EQ(LineAt(img, 5), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(LineAt(img, 8), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(LineAt(img, 13), QColor(0xDF, 0xE0, 0xBF));
    // Nothing but lines: no digit in any cell, the background between them.
    for (int i = 0; i < Digits; ++i) EXPECT_EQ(Count(img, Cell(i), Dark), 0) << i;
    EXPECT_EQ(img.pixelColor(Cell(4).center()), grid::ColorToQColor(Back));
    EXPECT_EQ(img.pixelColor(rect.Left - 1, rect.Top + 1), QColor(Qt::white));  // nothing left of the cell
}

TEST_F(MoneyPaint, ANegativeAmountShowsItsDigitsInRedInTheirCells) {
    // The red is asked for by the false argument, not by the minus sign in the text, which gets no
    // cell of its own.
    const QImage img = Paint(QStringLiteral("-123456"), false);
    img.scaled(img.size() * 4).save(testsupport::GrabPath(QStringLiteral("money_negative_x4.png")));
    for (int i = 0; i < Digits; ++i) {
        SCOPED_TRACE(i);
        if (i <= 5) EXPECT_GT(Count(img, Cell(i), Reddish), 3);
        else EXPECT_EQ(Count(img, Cell(i), Reddish), 0);
        EXPECT_EQ(Count(img, Cell(i), Dark), 0);
    }
    // The digits are the amount's: cell 5 holds a "1", cell 0 a "6" (compared with a paint of those alone).
    const QImage one = Paint(QStringLiteral("100000"), false);
    const QImage six = Paint(QStringLiteral("6"), false);
    EXPECT_EQ(img.copy(Cell(5)), one.copy(Cell(5)));
    EXPECT_EQ(img.copy(Cell(0)), six.copy(Cell(0)));
    EXPECT_NE(img.copy(Cell(5)), img.copy(Cell(0)));
}

// notNegative stays true here, so the three zeros are dark in spite of the sign in the text.
TEST_F(MoneyPaint, AZeroWrittenOutShowsUnitsAndCents) {
    const QImage img = Paint(QStringLiteral("-0"));
    for (int i = 0; i < Digits; ++i) EXPECT_EQ(Count(img, Cell(i), Dark) > 3, i <= 2) << i;
}

// Row -1 counts as odd. In C++ -1 % 2 is -1, so a parity test written as row % 2 == 1 would give
// it the even colour.
TEST_F(MoneyPaint, DichromaticRowsTakeTheColourOfTheirParity) {
    const struct {
        int row;
        QColor back;
    } cases[] = {{0, QColor(0xE0, 0xFF, 0xE0)}, {1, QColor(0xFF, 0xE0, 0xE0)}, {4, QColor(0xE0, 0xFF, 0xE0)},
                 {-1, QColor(0xFF, 0xE0, 0xE0)}};
    for (const auto& c : cases) EXPECT_EQ(Paint(QString(), true, true, c.row).pixelColor(Cell(4).center()), c.back);
}

TEST_F(MoneyPaint, ALetterTextDrawsNothing) {
    // The picture is made here and not by Paint, because it has to outlive the exception to be
    // examined afterwards.
    QImage img(rect.Right + 6, rect.Bottom + 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    EXPECT_THROW(grid::PaintMoneyText(p, QStringLiteral("abc"), rect, true, Back, Digits, false, 0, 0, 0),
                 data::EConvertError);
    p.end();
    EXPECT_EQ(Count(img, img.rect(), [](QColor c) { return c != QColor(Qt::white); }), 0);
}

TEST(UpDownPicture, OneRowHighAndRemadeForANewRowHeight) {
    grid::TKestCustomDBGrid g;
    g.SetDefaultRowHeight(18);
    const QPixmap& first = g.UpDownBitmap();
    EXPECT_EQ(first.height(), 18);
    EXPECT_EQ(first.width(), g.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // A pixmap's cache key changes when its content is replaced, so an equal key shows that the
    // second call did not draw again.
    const qint64 key = first.cacheKey();
    EXPECT_EQ(g.UpDownBitmap().cacheKey(), key);  // made once per height
    g.SetDefaultRowHeight(25);
    EXPECT_EQ(g.UpDownBitmap().height(), 25);
    const QImage img = g.UpDownBitmap().toImage();
    img.scaled(img.size() * 4).save(testsupport::GrabPath(QStringLiteral("updown_x4.png")));
    // Two buttons with an arrow each: dark pixels in both halves, the upper arrow widening downwards.
    const auto darkInRow = [&](int y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
        return n;
    };
    std::vector<int> upper, lower;
    // Collects the dark width of each row that has dark pixels. Of the 25 rows, 0 to 11 belong to
    // the upper half and 13 to 24 to the lower; the middle row 12 is left out.
    for (int y = 0; y < 12; ++y) if (darkInRow(y)) upper.push_back(darkInRow(y));
    for (int y = 13; y < 25; ++y) if (darkInRow(y)) lower.push_back(darkInRow(y));
    // front() and back() need a filled vector, and comparing a first with a last row needs two, so
    // these checks must end the test on failure.
    ASSERT_GE(upper.size(), 2u);
    ASSERT_GE(lower.size(), 2u);
    EXPECT_LT(upper.front(), upper.back());
    EXPECT_GT(lower.front(), lower.back());
}

}  // namespace
}  // namespace gridtest
