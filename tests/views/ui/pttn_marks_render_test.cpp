// The marks of a piece rendered offscreen through the view's QPainter output.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "views/core/pttn_drawer.h"
#include "views/core/view_fixture.h"
#include "views/qt_draw_output.h"

namespace {

using views::QtDrawOutput;

struct Canvas {
    QImage image;
    views::ViewMapping map;  // scale 1: marker unit = pixel, offset by 2

    Canvas(int w, int h) : image(w, h, QImage::Format_RGB32) { image.fill(Qt::white); }
    // A pixel of the colour within two pixels of the marker point.
    bool near(CPoint p, const QColor& colour) const {
        map.MarkerToScreen(p);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.valid(p.x + dx, p.y + dy) && image.pixelColor(p.x + dx, p.y + dy) == colour)
                    return true;
        return false;
    }
};

TEST(QtDrawOutputShapes, CirclesAndArcs) {
    Canvas c(260, 260);
    {
        QPainter painter(&c.image);
        QtDrawOutput out(painter, c.map);
        out.set_pen({views::kPenSolid, 1, 0x0000FF});
        // A filled area before: its brush must not fill the circle.
        const std::vector<CPoint> box = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        out.fill_polygon(box.data(), box.size(), 0x00FF00, views::Brush::Solid);
        out.circle({60, 60}, 40);
        // Counter-clockwise on the screen from the right to the left: the top half.
        out.arc(CRect(100, 140, 200, 240), {200, 190}, {100, 190});
        // Beyond the 16-bit device range: nothing, not even a part.
        out.circle({60, 60}, 40000);
    }
    const QColor red(255, 0, 0);
    EXPECT_TRUE(c.near({100, 60}, red));
    EXPECT_TRUE(c.near({60, 20}, red));
    EXPECT_EQ(c.image.pixelColor(62, 62), QColor(Qt::white));
    EXPECT_TRUE(c.near({150, 140}, red));
    EXPECT_FALSE(c.near({150, 240}, red));
    // The huge circle would cross the image's corner area.
    EXPECT_EQ(c.image.pixelColor(255, 255), QColor(Qt::white));
}

TEST(PttnMarksRender, EveryKindOfMarkInsideThePiece) {
    auto settings = view_test::make_settings();
    settings->ShowItems.FillColor = 0;
    settings->ShowItems.SetsColor = 0;
    view_test::MarkerFixture m;
    CPttn& piece = m.place(0, 0, 10000, 5000);
    const auto add = [&piece](int type, const std::vector<view_test::ElementItem>& items, int on_outline = 1) {
        view_test::add_element(piece, type, items, on_outline != 0);
    };
    const int32_t drill = 2 << 8;
    const int32_t draw = 1 << 8;
    add(2, {{drill, 1500, 2500}, {0, 400, 0}, {0, 0, 0}});                          // drill hole
    add(4, {{draw, 3000, 2500}, {0, 400, 0}, {0, 0, 0}});                           // button position
    add(5, {{0, 4500, 1000}, {0, 4500, 4000}, {0, 2000, 0}});                       // slit
    add(13, {{3 << 24, 6000, 0}, {0, 6000, 1000}, {'f', 1500, 0}, {'f', 200, 0}});  // notch
    add(3, {{0, 7000, 3500}, {0, 7300, 3500}, {0, 1200, 0}});                       // buttonhole
    add(38, {{0, 8800, 1500}, {0, 9200, 1500}, {0, 9300, 1500}});                   // double circle
    add(20, {{0, 7000, 400}, {0, 8000, 400}, {0, 7500, 2000}, {drill, 300, 0}, {0, 60, 0},
             {3 << 24, 300, 0}, {0, 100, 0}});                                      // dart, by line

    Canvas c(560, 300);
    c.map.m_dScaleX = c.map.m_dScaleY = 0.05;
    views::StyleList no_styles;
    views::PttnDrawer drawer(*settings, no_styles);
    {
        QPainter painter(&c.image);
        QtDrawOutput out(painter, c.map);
        drawer.DrawPttn(out, piece);
    }
    const QColor pen = views::to_qcolor(drawer.GetPttnColor(piece));
    EXPECT_TRUE(c.near({1500 + 400, 2500}, pen));  // the drill circle
    EXPECT_TRUE(c.near({1500, 2500}, pen));        // its cross
    EXPECT_TRUE(c.near({3000 + 300, 2500}, pen));  // the button cross
    EXPECT_TRUE(c.near({4500, 2000}, pen));        // the slit, 20 mm from its start
    EXPECT_FALSE(c.near({4500, 3600}, pen));
    EXPECT_TRUE(c.near({6000, 1000}, pen));        // the notch, 15 mm in from the edge
    EXPECT_TRUE(c.near({7150, 3500}, pen));        // the buttonhole's slit
    EXPECT_TRUE(c.near({9300, 1500}, pen));        // the outer circle
    EXPECT_TRUE(c.near({7250, 1200}, pen));        // a dart leg

    // Nothing of the piece's colour outside the piece.
    int outside = 0;
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x)
            if ((x > 504 || y > 254) && c.image.pixelColor(x, y) == pen)
                ++outside;
    EXPECT_EQ(outside, 0);
}

}  // namespace
