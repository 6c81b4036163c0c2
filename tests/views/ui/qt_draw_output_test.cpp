#include "views/qt_draw_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <vector>

namespace {

using views::QtDrawOutput;

struct Canvas {
    QImage image{100, 60, QImage::Format_RGB32};
    views::ViewMapping map;  // scale 1: marker unit = pixel, offset by 2

    Canvas() { image.fill(Qt::white); }
    QColor at(int x, int y) const { return image.pixelColor(x + 2, y + 2); }
};

TEST(QtDrawOutput, SuccessiveTemporaryOutlinesAreEachDrawn) {
    Canvas c;
    {
        QPainter painter(&c.image);
        QtDrawOutput out(painter, c.map);
        out.set_pen({views::kPenSolid, 1, 0x0000FF});
        // Equal-sized lists made and freed in turn often share an address.
        for (int32_t left : {10, 40}) {
            const std::vector<CPoint> square = {{left, 10}, {left + 20, 10}, {left + 20, 30}, {left, 30}};
            out.polygon(square.data(), square.size());
        }
    }
    EXPECT_EQ(c.at(10, 20), QColor(255, 0, 0));
    EXPECT_EQ(c.at(40, 20), QColor(255, 0, 0));
    EXPECT_EQ(c.at(60, 20), QColor(255, 0, 0));
    EXPECT_EQ(c.at(50, 20), QColor(Qt::white));
}

TEST(QtDrawOutput, PenStylesAndHatches) {
    Canvas c;
    {
        QPainter painter(&c.image);
        QtDrawOutput out(painter, c.map);
        out.set_pen({views::kPenDot, 1, 0});
        out.move_to({0, 0});
        out.line_to({60, 0});
        out.set_pen({views::kPenSolid + 5, 1, 0});  // past the device styles: no line
        out.move_to({0, 5});
        out.line_to({60, 5});
        const std::vector<CPoint> box = {{0, 10}, {40, 10}, {40, 50}, {0, 50}};
        out.fill_polygon(box.data(), box.size(), 0x00FF00, views::Brush::HatchBackward);
    }
    int dots = 0;
    for (int x = 0; x < 60; ++x)
        dots += c.at(x, 0) == QColor(Qt::black);
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 50);
    for (int x = 0; x < 60; ++x)
        ASSERT_EQ(c.at(x, 5), QColor(Qt::white));
    int hatched = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 10; y < 50; ++y)
            hatched += c.at(x, y) == QColor(0, 255, 0);
    EXPECT_GT(hatched, 40 * 40 / 20);
    EXPECT_LT(hatched, 40 * 40 / 2);
}

// A fill puts its own brush and no pen on the painter, and text its own
// pen: lines after them are drawn with the output's pen, a second fill of
// the same colour still fills, and the painter is left with the current pen
// and no brush.
TEST(QtDrawOutput, LinesAfterFillsAndTextTakeTheCurrentPen) {
    Canvas c;
    QPainter painter(&c.image);
    {
        QtDrawOutput out(painter, c.map);
        out.set_pen({views::kPenSolid, 1, 0x0000FF});
        const std::vector<CPoint> left = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
        const std::vector<CPoint> right = {{40, 0}, {60, 0}, {60, 20}, {40, 20}};
        out.fill_polygon(left.data(), left.size(), 0x00FF00, views::Brush::Solid);
        out.polygon(left.data(), left.size());
        out.set_pen({views::kPenSolid, 1, 0xFF0000});  // set and taken back, nothing drawn
        out.set_pen({views::kPenSolid, 1, 0x0000FF});
        out.fill_polygon(right.data(), right.size(), 0x00FF00, views::Brush::Solid);
        out.move_to({40, 30});
        out.line_to({60, 30});
        out.pixel_text(CPoint(70, 0), "M");
        out.set_pen({views::kPenSolid, 1, 0xFF0000});
        out.move_to({0, 40});
        out.dotted_line_to({60, 40});
        out.move_to({0, 50});
        out.line_to({60, 50});
    }
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    EXPECT_EQ(painter.pen().color(), QColor(0, 0, 255));
    painter.end();
    EXPECT_EQ(c.at(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(c.at(0, 10), QColor(255, 0, 0));
    EXPECT_EQ(c.at(20, 10), QColor(255, 0, 0));
    EXPECT_EQ(c.at(50, 10), QColor(0, 255, 0));
    EXPECT_EQ(c.at(50, 30), QColor(255, 0, 0));
    int dots = 0;
    for (int x = 0; x < 60; ++x) {
        dots += c.at(x, 40) == QColor(0, 0, 255);
        ASSERT_EQ(c.at(x, 50), QColor(0, 0, 255)) << x;
    }
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 50);
}

}  // namespace

TEST(QtDrawOutput, PixelTextHangsBelowItsPointInTheTextColour) {
    Canvas c;
    {
        QPainter painter(&c.image);
        QtDrawOutput out(painter, c.map);
        out.set_pen({views::kPenSolid, 1, 0xFF0000});
        out.set_text_color(0x0000FF);
        out.pixel_text(CPoint(10, 20), "MMMM");
        out.pixel_line(CPoint(0, 59), CPoint(99, 59));  // the pen is back
    }
    int red = 0;
    int above = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const QColor p = c.image.pixelColor(x, y);
            if (p.red() > 128 && p.green() < 128 && p.blue() < 128)
                ++(y < 20 ? above : red);
        }
    EXPECT_GT(red, 0);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(c.image.pixelColor(50, 59), QColor(0, 0, 255));
}

namespace {

// Ink in the column range [x0, x1) and row range [y0, y1) of the image.
int ink(const QImage& image, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += image.pixelColor(x, y) != QColor(Qt::white);
    return n;
}

TEST(QtDrawOutput, TurnedTextsGoWhereTheEscapementPoints) {
    platform::LogFont font;
    font.lfHeight = -12;
    struct Row {
        const char* name;
        int escapement;
        QRect inked;  // where the text must leave ink, right of and above (50, 30)
    };
    for (const Row& r : {Row{"along x", 0, QRect(50, 30, 50, 20)}, Row{"up", 900, QRect(50, 0, 20, 30)}}) {
        SCOPED_TRACE(r.name);
        Canvas c;
        {
            QPainter painter(&c.image);
            QtDrawOutput out(painter, c.map);
            font.lfEscapement = r.escapement;
            out.pixel_font_text({50, 30}, "HHHH", font);
        }
        EXPECT_GT(ink(c.image, r.inked.left(), r.inked.right() + 1, r.inked.top(), r.inked.bottom() + 1), 10);
        EXPECT_EQ(ink(c.image, 0, 45, 0, 60), 0);
    }
}

TEST(QtTextMeasurer, LinesAddUpAndTheWidestLineWins) {
    platform::LogFont font;
    font.lfHeight = -12;
    const views::QtTextMeasurer screen;
    const CSize one = screen.MeasureText(font, "HH");
    const CSize two = screen.MeasureText(font, "HH\r\nHHHH");
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(two.cy, 2 * one.cy);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_EQ(screen.MeasureText(font, ""), CSize());
}

}  // namespace

namespace {

TEST(QtDrawOutput, ArcsCounterClockwiseAndDottedLinesInThePenColour) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    const views::ViewMapping map;
    const auto at = [&](int x, int y) { return image.pixelColor(x + 2, y + 2); };
    {
        QPainter painter(&image);
        QtDrawOutput out(painter, map);
        out.set_pen({views::kPenSolid, 1, 0x0000FF});
        // A quarter from east to north of the circle about (50, 50).
        out.arc(CRect(0, 0, 100, 100), {100, 50}, {50, 0});
        // Ends 3 pixels apart: a short line there and back, not a whole circle.
        out.arc(CRect(0, 120, 60, 180), {60, 150}, {59, 148});
        // A circle far past the 16-bit range whose top passes through (150, 100).
        out.arc(CRect(-39850, 100, 40150, 80100), {40150, 40100}, {-39850, 40100});
        out.set_pen({views::kPenSolid, 1, 0xFF0000});
        out.move_to({100, 190});
        out.dotted_line_to({190, 190});
    }
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    const auto painted_near = [&](int x, int y, const QColor& colour) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (at(x + dx, y + dy) == colour)
                    return true;
        return false;
    };
    // The upper-right quarter (y grows downwards), not the lower-right.
    EXPECT_TRUE(painted_near(85, 15, red));
    EXPECT_FALSE(painted_near(85, 85, red));
    EXPECT_FALSE(painted_near(15, 15, red));
    // The short arc: nothing on the far side of its circle.
    EXPECT_TRUE(painted_near(60, 150, red));
    EXPECT_FALSE(painted_near(0, 150, red));
    EXPECT_TRUE(painted_near(150, 100, red));
    // Dotted, in the pen's colour.
    int dots = 0;
    for (int x = 100; x < 190; ++x)
        dots += at(x, 190) == blue;
    EXPECT_GT(dots, 20);
    EXPECT_LT(dots, 80);
}

}  // namespace

namespace {

TEST(QtDrawOutput, PagesOfAPrintingDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPdfWriter pdf(dir.filePath("pages.pdf"));
    const views::ViewMapping map;
    {
        QPainter painter(&pdf);
        QtDrawOutput out(painter, map, views::kOutputScreen, true);
        EXPECT_TRUE(out.is_printing());
        out.move_to({0, 0});
        out.line_to({100, 100});
        EXPECT_TRUE(out.new_page());
        out.move_to({0, 0});
        out.line_to({100, 100});
    }
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    QtDrawOutput out(painter, map, views::kOutputDirect);
    EXPECT_EQ(out.mode(), views::kOutputDirect);
    EXPECT_FALSE(out.new_page());
}

}  // namespace
