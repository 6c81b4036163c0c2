#include "views/marker_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWheelEvent>
#include <map>

#include "views/core/view_fixture.h"
#include "views/marker_wnd.h"
#include "views/qt_draw_output.h"

namespace {

using view_test::MarkerFixture;

QColor rgb(uint32_t colorref) { return views::to_qcolor(colorref); }

// A 1000 x 500 mm marker with margins of 50 mm at each end, shown whole in a
// 1005 x 505 view: one pixel is one millimetre (100 units), offset by 2.
struct ViewFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    MarkerFixture m{100000, 50000};
    CMarkerView view{*settings};
    std::map<int, std::string> panes;

    void SetUp() override {
        settings->ShowItems.SetsColor = 0;
        m.marker->m_def.m_margin_left = 5000;
        m.marker->m_def.m_margin_right = 5000;
        m.doc.ActivateMarker(0);
        view.set_status_sink([this](int pane, const std::string& text) { panes[pane] = text; });
        view.resize(1005, 505);
        view.SetDocument(&m.doc);
        settings->MarkerView.ViewMarkerAll = 1;
        settings->MarkerView.ViewMarkerWidth = 0;
        view.OnUpdate(5);
    }

    QImage render() {
        QImage image(view.width(), view.height(), QImage::Format_RGB32);
        QPainter painter(&image);
        view.render(painter, image.rect());
        return image;
    }

    // Pixel of a marker point.
    static QPoint px(int32_t x, int32_t y) { return QPoint(x / 100 + 2, y / 100 + 2); }
};

TEST_F(ViewFixture, FitsTheWholeMarker) {
    EXPECT_DOUBLE_EQ(view.mapping().m_dScaleX, 0.01);
    CPoint origin(0, 0);
    view.mapping().MarkerToScreen(origin);
    EXPECT_EQ(origin, CPoint(2, 2));
}

TEST_F(ViewFixture, WritesTheGrainLineTextsOnThePieces) {
    m.style->m_strName = "shirt";
    settings->m_fontMark.lfHeight = -12;
    m.place(10000, 5000, 20000, 10000, 1);
    view.UpdateMarkerStatus();
    settings->Preferences.UpText.clear();
    settings->Preferences.DownText.clear();
    const QImage plain = render();
    settings->Preferences.UpText = "&T";
    settings->Preferences.DownText = "&P";
    const QImage written = render();
    int changed = 0;
    for (int x = px(10000, 0).x() + 2; x < px(30000, 0).x() - 2; ++x)
        for (int y = px(0, 5000).y() + 2; y < px(0, 15000).y() - 2; ++y)
            changed += plain.pixelColor(x, y) != written.pixelColor(x, y);
    EXPECT_GT(changed, 20);
}

TEST_F(ViewFixture, RendersPiecesInsideTheFabricWithTheirStateColours) {
    // The grain-line texts would sit on the sampled middles of the pieces.
    settings->Preferences.UpText.clear();
    settings->Preferences.DownText.clear();
    m.place(10000, 5000, 10000, 10000, 1);                  // plain
    CPttn& selected = m.place(30000, 5000, 10000, 10000, 2);
    CPttn& overlapping = m.place(50000, 5000, 10000, 10000, 3);
    selected.m_bSelected = 1;
    overlapping.m_bOverlap = 1;
    view.UpdateMarkerStatus();
    const QImage image = render();

    struct Row {
        const char* name;
        QPoint at;
        QColor color;
    };
    const Row rows[] = {
        {"plain piece filled with its set colour", px(15000, 10000), rgb(g_crSetColors[0])},
        {"outline of a filled piece", px(10000, 10000), rgb(0x400000)},
        {"overlapping piece is not filled", px(55000, 10000), rgb(0xFFFFFF)},
        {"overlapping outline", px(60000, 10000), rgb(0x0000FF)},
        {"left margin", px(2500, 40000), rgb(0xFF80FF)},
        {"right margin", px(97500, 40000), rgb(0xFF80FF)},
        {"marker background", px(80000, 40000), rgb(0xFFFFFF)},
        {"used-length line one pixel right", QPoint(px(60000, 0).x() + 1, px(0, 40000).y()), rgb(0xFF00FF)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(image.pixelColor(r.at), r.color);
    }

    // The selected piece is hatched: some of its inside in its colour, most not.
    int hatched = 0;
    int inside = 0;
    for (int x = px(31000, 0).x(); x < px(39000, 0).x(); ++x) {
        for (int y = px(0, 6000).y(); y < px(0, 14000).y(); ++y) {
            ++inside;
            hatched += image.pixelColor(x, y) == rgb(g_crSetColors[1]);
        }
    }
    EXPECT_GT(hatched, inside / 20);
    EXPECT_LT(hatched, inside / 2);

    // Nothing of a piece lies outside the fabric rectangle.
    const QPoint corner = px(100000, 50000);
    for (int x = corner.x() + 2; x < image.width(); ++x)
        ASSERT_EQ(image.pixelColor(x, 100), rgb(0xFFFFFF));
}

TEST_F(ViewFixture, StatusPanesAndMouseText) {
    m.place(0, 0, 25000, 50000);
    view.UpdateMarkerStatus();
    EXPECT_EQ(m.doc.m_figures.used_length, 25000);
    EXPECT_EQ(panes[views::kPaneUtilisation], "利用率: 100.00%");
    EXPECT_FALSE(panes[views::kPaneLength].empty());
    EXPECT_FALSE(panes[views::kPaneWidth].empty());

    settings->Preferences.Status = "&P";
    // The measuring tool (4) and the rotating tools (5, 6) keep the pane for their own texts.
    struct Row {
        int tool;
        bool written;
    };
    for (const Row& r : {Row{0, true}, Row{3, true}, Row{4, false}, Row{5, false}, Row{6, false}, Row{8, true}}) {
        SCOPED_TRACE(r.tool);
        panes[views::kPaneMessage] = "untouched";
        view.tools().m_nToolMode = r.tool;
        QMouseEvent move(QEvent::MouseMove, QPointF(px(1000, 1000)), QPointF(px(1000, 1000)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        EXPECT_EQ(panes[views::kPaneMessage], r.written ? m.marker->m_placed[0]->m_strPttnName : "untouched");
    }
}

TEST_F(ViewFixture, WheelZoomsWithControlAndScrollsWithout) {
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(500, 250), QPointF(500, 250), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &e);
    };
    CPoint before(500, 250);
    view.mapping().ScreenToMarker(before);
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.marker_viewport().m_dZoom, 1.5);
    EXPECT_EQ(settings->MarkerView.ViewMarkerAll, 0);
    CPoint centre = view.marker_viewport().GetInnerClientRect().CenterPoint();
    view.mapping().ScreenToMarker(centre);
    // The point under the mouse moves to the middle.
    EXPECT_NEAR(centre.x, before.x, 200);
    EXPECT_NEAR(centre.y, before.y, 200);

    const CPoint scroll = view.mapping().m_ptScroll;
    wheel(-120, Qt::NoModifier);
    EXPECT_GT(view.mapping().m_ptScroll.y, scroll.y);
    EXPECT_DOUBLE_EQ(view.marker_viewport().m_dZoom, 1.5);

    // A click zoom leaves no anchor: zooming out switches the placed-pieces fit.
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(settings->MarkerView.ViewMarkerAllPttn, 1);
    EXPECT_DOUBLE_EQ(view.marker_viewport().m_dZoom, 1.0);

    // At the fitted scale turning on zooms out no further and leaves the fit
    // as it is, however often it is turned.
    const double scale = view.mapping().m_dScaleX;
    for (int i = 0; i < 3; ++i) {
        wheel(-120, Qt::ControlModifier);
        EXPECT_EQ(settings->MarkerView.ViewMarkerAllPttn, 1);
        EXPECT_DOUBLE_EQ(view.marker_viewport().m_dZoom, 1.0);
        EXPECT_DOUBLE_EQ(view.mapping().m_dScaleX, scale);
    }
}

TEST_F(ViewFixture, OverlapTipBesideTheSelection) {
    settings->Preferences.ShowOverlap = 1;
    settings->Unit.Length = 0;
    CPttn& a = m.place(10000, 20000, 10000, 5000);
    m.place(19700, 20000, 10000, 5000);
    CPttn& far = m.place(95000, 20000, 5000, 5000);
    view.ShowOverlapTip();
    ASSERT_NE(view.overlap_tip(), nullptr);
    EXPECT_FALSE(view.overlap_tip()->isVisible()) << "nothing selected";

    view.show();
    view.SelectPiece(&a, false, false);
    view.ShowOverlapTip();
    const QLabel* tip = view.overlap_tip();
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text().toStdString(), "3.00毫米");
    // Three pixels right of the piece, centred on it vertically.
    EXPECT_EQ(tip->x(), px(20000, 0).x() + 3);
    EXPECT_EQ(tip->y(), px(0, 22500).y() - tip->height() / 2);

    // No room on the right: the tip goes to the left of the piece.
    view.SelectPiece(&far, false, false);
    view.ShowOverlapTip();
    EXPECT_EQ(tip->x(), px(95000, 0).x() - tip->width() - 3);

    settings->Preferences.ShowOverlap = 0;
    view.ShowOverlapTip();
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(ViewFixture, SelectionFollowsGroupsAndOverlap) {
    CPttn& a = m.place(0, 0, 1000, 1000);
    CPttn& b = m.place(5000, 0, 1000, 1000);
    CPttn& c = m.place(9000, 0, 1000, 1000);
    a.m_nGroupId = b.m_nGroupId = 7;
    c.m_bOverlap = 1;
    view.SelectPiece(&a, false, true);
    EXPECT_TRUE(a.m_bSelected && b.m_bSelected);
    EXPECT_EQ(m.doc.m_marker_selection.size(), 2u);
    view.SelectPiece(&c, false, false);
    EXPECT_FALSE(a.m_bSelected || b.m_bSelected);
    EXPECT_EQ(m.marker->m_placed.front().get(), &c);
    view.SelectPiece(&a, true, true);
    view.DeselectPiece(&b);
    EXPECT_FALSE(a.m_bSelected);
    EXPECT_EQ(m.doc.m_marker_selection, std::vector<CPttn*>{&c});
    EXPECT_EQ(view.PieceAtPoint(CPoint(px(9500, 500).x(), px(9500, 500).y())), &c);
}

TEST(MarkerWnd, RulersFrameTheView) {
    auto settings = view_test::make_settings();
    CMarkerWnd wnd(*settings, 13);
    wnd.resize(400, 300);
    wnd.show();
    QApplication::processEvents();
    EXPECT_EQ(wnd.view().geometry(), QRect(13, 13, 387, 287));
    EXPECT_EQ(g_pMarkerView, &wnd.view());
    EXPECT_EQ(g_pScalerView, &wnd.ruler());
}

}  // namespace
