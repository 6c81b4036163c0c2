#include "views/core/view_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "appcore/settings_sections.h"
#include "views/core/marker_viewport.h"

namespace {

using views::MarkerViewport;
using views::ViewMapping;

TEST(ViewMapping, MarkerToScreenPoints) {
    struct Row {
        const char* name;
        double scale_x, scale_y, shrink_x, shrink_y;
        CPoint scroll, marker, screen;
    };
    const Row rows[] = {
        {"origin lands on the border", 1.0, 1.0, 0, 0, {0, 0}, {0, 0}, {2, 2}},
        {"shrinkage enlarges", 0.05, 0.05, 2, 0, {0, 0}, {1000, 0}, {53, 2}},
        {"scroll moves the picture", 0.05, 0.05, 2, 0, {10, 4}, {1000, 100}, {43, 3}},
        {"half pixel rounds up", 0.5, 0.5, 0, 0, {0, 0}, {5, 5}, {5, 5}},
        {"negative half pixel rounds up too", 0.5, 0.5, 0, 0, {0, 0}, {-5, -3}, {0, 1}},
        {"axes scale apart", 0.01, 0.02, 0, 50, {0, 0}, {1000, 1000}, {12, 42}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ViewMapping m;
        m.m_dScaleX = r.scale_x;
        m.m_dScaleY = r.scale_y;
        m.m_dShrinkX = r.shrink_x;
        m.m_dShrinkY = r.shrink_y;
        m.m_ptScroll = r.scroll;
        CPoint p = r.marker;
        m.MarkerToScreen(p);
        EXPECT_EQ(p, r.screen);
    }
}

TEST(ViewMapping, ScreenToMarkerInvertsAtScaleOne) {
    ViewMapping m;
    CPoint p(2, 2);
    m.ScreenToMarker(p);
    EXPECT_EQ(p, CPoint(0, 0));

    m.m_dScaleX = 0.1;
    m.m_dScaleY = 0.1;
    m.m_ptScroll = CPoint(30, 7);
    for (CPoint marker : {CPoint(0, 0), CPoint(12340, 5670), CPoint(-500, 90)}) {
        CPoint q = marker;
        m.MarkerToScreen(q);
        m.ScreenToMarker(q);
        EXPECT_EQ(q, marker);
    }
}

TEST(ViewMapping, RectanglesAreNormalisedThenOffset) {
    ViewMapping m;
    m.m_dScaleX = 0.1;
    m.m_dScaleY = 0.1;
    CRect r(100, 500, 300, 200);  // top below bottom
    m.MarkerToScreenRect(r);
    EXPECT_EQ(r, CRect(12, 22, 32, 52));
    m.ScreenToMarkerRect(r);
    EXPECT_EQ(r, CRect(100, 200, 300, 500));
}

// Scroll bars that hold any range: a range wider than the client takes a
// 15-pixel bar off its height (and the other way round).
class FakeHost : public views::ViewportHost {
public:
    CRect set_scroll_range(CSize total) override {
        range = total;
        CRect r = client;
        if (total.cx > client.Width())
            r.bottom -= 15;
        if (total.cy > client.Height())
            r.right -= 15;
        if (total.cx <= r.Width())
            position.x = 0;
        if (total.cy <= r.Height())
            position.y = 0;
        visible = r;
        return r;
    }
    CPoint set_scroll_position(CPoint p) override {
        // The border of 2 and 3 pixels lies outside the scrolled content.
        p.x = std::clamp(p.x, 0, std::max(0, range.cx - (visible.Width() - 5)));
        p.y = std::clamp(p.y, 0, std::max(0, range.cy - (visible.Height() - 5)));
        position = p;
        return p;
    }
    CPoint scroll_position() const override { return position; }
    void invalidate() override { ++invalidated; }
    void invalidate_ruler() override { ++ruler; }

    CRect client{0, 0, 1005, 505};
    CRect visible;
    CSize range;
    CPoint position;
    int invalidated = 0;
    int ruler = 0;
};

struct ViewportFixture : ::testing::Test {
    FakeHost host;
    appcore::MarkerViewSection marker_view{};
    appcore::BufferViewSection buffer_view{};
    MarkerViewport vp{host, marker_view, buffer_view};

    void SetUp() override {
        vp.set_client(host.client);
        vp.set_marker(400000, 100000, 200000, 0.0, 0.0);
    }
};

TEST_F(ViewportFixture, FitModes) {
    // Inner client: 1000 x 500 pixels.
    vp.FitView(views::kFitAll, CPoint(0, 0));
    EXPECT_DOUBLE_EQ(vp.m_map.m_dScaleX, 1000.0 / 400000);
    EXPECT_DOUBLE_EQ(vp.m_map.m_dScaleY, vp.m_map.m_dScaleX);
    EXPECT_EQ(vp.scroll_range(), CSize(1000, 250));
    EXPECT_DOUBLE_EQ(vp.m_dZoom, 1.0);

    vp.FitView(views::kFitPlaced, CPoint(0, 0));
    EXPECT_DOUBLE_EQ(vp.m_map.m_dScaleX, 1000.0 / 200000);
    EXPECT_EQ(vp.scroll_range(), CSize(1000, 500));

    // The width fills the height; the length then needs the horizontal bar,
    // whose 15 pixels come off the height before the scales are taken again.
    vp.FitView(views::kFitWidth, CPoint(0, 0));
    EXPECT_DOUBLE_EQ(vp.m_map.m_dScaleY, 485.0 / 100000);
    EXPECT_DOUBLE_EQ(vp.m_map.m_dScaleX, vp.m_map.m_dScaleY);
    EXPECT_EQ(vp.scroll_range(), CSize(1940 + 6, 485));
}

TEST_F(ViewportFixture, FitKeepsAspectOfThePixels) {
    vp.set_pixel_aspect(2.0);
    vp.FitView(views::kFitAll, CPoint(0, 0));
    EXPECT_DOUBLE_EQ(vp.m_map.m_dScaleX, 2.0 * vp.m_map.m_dScaleY);
}

TEST_F(ViewportFixture, ShrinkageShrinksTheFittedScale) {
    vp.set_marker(400000, 100000, 0, 20.0, 0.0);
    vp.FitView(views::kFitAll, CPoint(0, 0));
    // With the shrinkage added the marker still just fills the width.
    EXPECT_DOUBLE_EQ(vp.m_map.m_dScaleX, 1000.0 / 400000 * 0.8);
    EXPECT_EQ(vp.scroll_range().cx, 1000);
}

TEST_F(ViewportFixture, ZoomLimits) {
    vp.FitView(views::kFitAll, CPoint(0, 0));
    const double base = vp.m_map.m_dScaleX;
    struct Row {
        const char* name;
        double zoom, expected;
    };
    for (const Row& r : {Row{"below one becomes one", 0.25, 1.0}, Row{"step", 1.5, 1.5},
                         Row{"above the limit", 5000.0, 1000.0}, Row{"back down", 3.0, 3.0}}) {
        SCOPED_TRACE(r.name);
        vp.SetZoom(r.zoom, CPoint(200000, 50000));
        EXPECT_DOUBLE_EQ(vp.m_dZoom, r.expected);
        EXPECT_NEAR(vp.m_map.m_dScaleX, base * r.expected, 1e-12);
    }
}

TEST_F(ViewportFixture, ZoomCentresTheMarkerPointEvenWhenScrolled) {
    vp.FitView(views::kFitAll, CPoint(0, 0));
    vp.SetZoom(4.0, CPoint(100000, 50000));
    EXPECT_NE(vp.m_map.m_ptScroll, CPoint(0, 0));
    for (CPoint centre : {CPoint(250000, 40000), CPoint(120000, 60000)}) {
        vp.SetZoom(vp.m_dZoom * 1.5, centre);
        CPoint p = centre;
        vp.m_map.MarkerToScreen(p);
        const CPoint mid = vp.GetInnerClientRect().CenterPoint();
        EXPECT_NEAR(p.x, mid.x, 2);
        EXPECT_NEAR(p.y, mid.y, 2);
    }
}

TEST_F(ViewportFixture, ZoomNearTheEndStaysInsideTheRange) {
    vp.FitView(views::kFitAll, CPoint(0, 0));
    vp.SetZoom(2.0, CPoint(400000, 100000));
    const CRect r = vp.GetInnerClientRect();
    EXPECT_EQ(vp.m_map.m_ptScroll.x, vp.scroll_range().cx - r.Width());
    vp.SetZoom(2.5, CPoint(0, 0));
    EXPECT_EQ(vp.m_map.m_ptScroll, CPoint(0, 0));
}

TEST_F(ViewportFixture, RectangleZoomAndZoomOut) {
    marker_view.ViewMarkerAll = 1;
    vp.FitView(views::kFitAll, CPoint(0, 0));
    // Twice as wide as the client and as high: the zoom halves, then is raised to 1.
    vp.ZoomAtPoint(CRect(0, 0, 2010, 505), false);
    EXPECT_DOUBLE_EQ(vp.m_dZoom, 1.0);
    EXPECT_EQ(marker_view.ViewMarkerAll, 0);
    EXPECT_EQ(host.ruler, 1);

    // The wider ratio decides.
    vp.ZoomAtPoint(CRect(100, 100, 301, 151), false);
    EXPECT_NEAR(vp.m_dZoom, 5.0, 1e-12);
    EXPECT_EQ(vp.m_ptZoomAnchor, CPoint(200, 125));

    EXPECT_TRUE(vp.ZoomOut());
    EXPECT_NEAR(vp.m_dZoom, 5.0 / 1.5, 1e-12);
    // The second zoom out belongs to the placed-pieces fit.
    EXPECT_FALSE(vp.ZoomOut());

    vp.ZoomAtPoint(CRect(300, 300, 300, 300), false);  // a click
    EXPECT_EQ(vp.m_ptZoomAnchor, CPoint(-1, -1));
}

TEST_F(ViewportFixture, FitPlacedTogglesAndRestores) {
    vp.FitView(views::kFitAll, CPoint(0, 0));
    vp.SetZoom(3.0, CPoint(100000, 50000));
    const double zoomed = vp.m_map.m_dScaleX;
    const CPoint scroll = vp.m_map.m_ptScroll;

    vp.ToggleFitPlaced();
    EXPECT_EQ(marker_view.ViewMarkerAllPttn, 1);
    EXPECT_DOUBLE_EQ(vp.m_map.m_dScaleX, 1000.0 / 200000);
    vp.ToggleFitPlaced();
    EXPECT_EQ(marker_view.ViewMarkerAllPttn, 0);
    EXPECT_DOUBLE_EQ(vp.m_map.m_dScaleX, zoomed);
    EXPECT_DOUBLE_EQ(vp.m_dZoom, 3.0);
    EXPECT_EQ(vp.m_map.m_ptScroll, scroll);
}

TEST_F(ViewportFixture, NewMarkerFitsTheWidthAndResizeRefits) {
    vp.OnUpdate(1);
    EXPECT_EQ(marker_view.ViewMarkerWidth, 1);
    EXPECT_EQ(buffer_view.ViewBufferWidth, 1);
    const double before = vp.m_map.m_dScaleY;

    host.client = CRect(0, 0, 605, 255);
    const int painted = host.invalidated;
    vp.OnSize(605, 255, true);
    EXPECT_TRUE(vp.m_bSizeChanged);
    EXPECT_LT(vp.m_map.m_dScaleY, before);
    EXPECT_EQ(host.invalidated, painted);  // the resize repaints anyway
}

TEST(ViewportGeometry, InnerClientCollapsesToTheMiddle) {
    struct NoHost : views::ViewportHost {
        CRect set_scroll_range(CSize) override { return {}; }
        CPoint set_scroll_position(CPoint p) override { return p; }
        CPoint scroll_position() const override { return {}; }
        void invalidate() override {}
    } host;
    appcore::MarkerViewSection mv{};
    appcore::BufferViewSection bv{};
    MarkerViewport vp(host, mv, bv);
    vp.set_client(CRect(0, 0, 100, 60));
    EXPECT_EQ(vp.GetInnerClientRect(), CRect(2, 2, 97, 57));
    vp.set_client(CRect(0, 0, 4, 60));
    EXPECT_EQ(vp.GetInnerClientRect(), CRect(2, 2, 3, 57));
}

}  // namespace
