#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/polyline.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"
#include "test_pieces.h"

using namespace model_test;

namespace {

std::vector<CPoint> sorted(std::vector<CPoint> points) {
    std::sort(points.begin(), points.end(), [](CPoint a, CPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    return points;
}

std::unique_ptr<CPttn> placed(CStyle& style, const std::vector<CPoint>& outline) {
    CPttn* piece = add_piece(style, {outline});
    return piece->CloneRows(0, true);
}

}  // namespace

TEST(PttnPose, PointsGoToTheMarkerAndBack) {
    struct Row {
        const char* name;
        int32_t resolution;
        double angle;
        double ox, oy;
        bool exact;
    };
    for (const Row& r : {Row{"identity", 100, 0, 0, 0, true}, Row{"quarter", 100, 90, 1000, 2000, true},
                         Row{"half", 100, 180, -350, 20, true}, Row{"three quarters", 100, 270, 5, 7, true},
                         Row{"over a turn", 100, 450, 1000, 2000, true},
                         Row{"tenth millimetre units", 10, 90, 400, 300, true},
                         Row{"odd angle", 100, 33.3, 1234.5, -88.25, false},
                         Row{"odd angle, coarse units", 40, -71.0, 10, 10, false}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        style->m_nResolution = r.resolution;
        auto piece = placed(*style, l_shape());
        piece->m_dAngle = r.angle;
        piece->m_offset_x = r.ox;
        piece->m_offset_y = r.oy;
        for (const CPoint& p : l_shape()) {
            const CPoint m = model::PttnPointToMarker(*piece, p.x, p.y);
            const CPoint back = model::MarkerPointToPttn(*piece, m.x, m.y);
            if (r.exact) {
                EXPECT_EQ(back, p);
            } else {
                EXPECT_LE(std::abs(back.x - p.x), 1);
                EXPECT_LE(std::abs(back.y - p.y), 1);
            }
        }
    }
}

TEST(PttnPose, KnownPlacements) {
    auto style = make_style(1);
    auto piece = placed(*style, rectangle(100, 100));
    piece->m_dAngle = 90;
    piece->m_offset_x = 1000;
    piece->m_offset_y = 2000;
    EXPECT_EQ(model::PttnPointToMarker(*piece, 100, 0), CPoint(1000, 2100));
    EXPECT_EQ(model::PttnPointToMarker(*piece, 0, 100), CPoint(900, 2000));
    piece->m_dAngle = 0;
    piece->m_offset_x = 12.5;
    piece->m_offset_y = -12.5;
    // Halves go up.
    EXPECT_EQ(model::PttnPointToMarker(*piece, 0, 0), CPoint(13, -12));
}

// A turn about a box centre leaves half-unit offsets; at quarter turns the
// placed point must not pick up the trigonometric noise of far coordinates.
TEST(PttnPose, QuarterTurnsAreExactAtHalfOffsets) {
    struct Row {
        const char* name;
        double angle;
        CPoint expected;  // of piece point (1000, 2000000) at offset (0.5, 0.5)
    };
    for (const Row& r : {Row{"0", 0, {1001, 2000001}}, Row{"90", 90, {-1999999, 1001}},
                         Row{"180", 180, {-999, -1999999}}, Row{"270", 270, {2000001, -999}},
                         Row{"-180", -180, {-999, -1999999}}, Row{"450", 450, {-1999999, 1001}}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        auto piece = placed(*style, rectangle(1000, 2000000));
        piece->m_dAngle = r.angle;
        piece->m_offset_x = 0.5;
        piece->m_offset_y = 0.5;
        EXPECT_EQ(model::PttnPointToMarker(*piece, 1000, 2000000), r.expected);
    }
}

TEST(PttnPose, TurningAndTurningBackRestoresTheOutline) {
    struct Row {
        const char* name;
        double angle;
        bool exact;
    };
    for (const Row& r : {Row{"90", 90, true}, Row{"180", 180, true}, Row{"270", 270, true},
                         Row{"-90", -90, true}, Row{"17.5", 17.5, false}, Row{"123", 123, false}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        auto piece = placed(*style, l_shape());
        piece->MoveBy(3000, 1000, false);
        const std::vector<CPoint> before = piece->m_ptsOutline;
        ASSERT_TRUE(piece->RotateAbout(3333, 1777, r.angle, false));
        EXPECT_NE(piece->m_ptsOutline, before);
        ASSERT_TRUE(piece->RotateAbout(3333, 1777, -r.angle, false));
        ASSERT_EQ(piece->m_ptsOutline.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            if (r.exact) {
                EXPECT_EQ(piece->m_ptsOutline[i], before[i]);
            } else {
                EXPECT_LE(std::abs(piece->m_ptsOutline[i].x - before[i].x), 1);
                EXPECT_LE(std::abs(piece->m_ptsOutline[i].y - before[i].y), 1);
            }
        }
        EXPECT_GE(piece->m_dAngle, 0.0);
        EXPECT_LT(piece->m_dAngle, 360.0);
    }
}

TEST(PttnPose, QuarterTurnKeepsTheBoxCentre) {
    auto style = make_style(1);
    auto piece = placed(*style, rectangle(1000, 400));
    piece->MoveBy(500, 500, false);
    piece->Rotate90();
    EXPECT_EQ(piece->m_rcOutline, CRect(800, 200, 1200, 1200));
    EXPECT_EQ(piece->m_ptsOutline.front(), CPoint(800, 200));  // left-most first, clockwise
    piece->Rotate270();
    EXPECT_EQ(piece->m_rcOutline, CRect(500, 500, 1500, 900));
    EXPECT_DOUBLE_EQ(piece->m_dAngle, 0.0);
}

TEST(PttnPose, FlipMirrorsAboutTheBoxAndBack) {
    for (int axis : {0, 1}) {
        SCOPED_TRACE(axis);
        auto style = make_style(1);
        auto piece = placed(*style, l_shape());
        piece->MoveBy(2000, 300, false);
        piece->RotateAbout(0, 0, 90, false);
        const std::vector<CPoint> before = piece->m_ptsOutline;
        const CRect box = piece->m_rcBuffer;

        ASSERT_TRUE(piece->Flip(axis, nullptr, false));
        EXPECT_EQ(piece->m_bMirrored, 1);
        std::vector<CPoint> expected;
        for (CPoint p : before)
            expected.push_back(axis == 0 ? CPoint(box.left + box.right - p.x, p.y)
                                         : CPoint(p.x, box.top + box.bottom - p.y));
        EXPECT_EQ(sorted(piece->m_ptsOutline), sorted(expected));
        EXPECT_EQ(piece->m_rcBuffer, box);

        ASSERT_TRUE(piece->Flip(axis, nullptr, false));
        EXPECT_EQ(piece->m_bMirrored, 0);
        EXPECT_EQ(piece->m_ptsOutline, before);
    }
}

TEST(PttnPose, HeldPiecesRefuseUnlessForced) {
    struct Row {
        const char* name;
        int32_t CPttn::*flag;
        bool moves;
        bool turns;
    };
    for (const Row& r : {Row{"fixed", &CPttn::m_bFixed, false, false}, Row{"locked", &CPttn::m_locked, false, false},
                         Row{"orientation fixed", &CPttn::m_orient_fixed, true, false},
                         Row{"bound", &CPttn::m_bTied, true, false}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        auto piece = placed(*style, rectangle(100, 100));
        piece.get()->*r.flag = 1;
        EXPECT_EQ(piece->MoveBy(10, 10, false), r.moves);
        EXPECT_EQ(piece->RotateAbout(0, 0, 90, false), r.turns);
        EXPECT_EQ(piece->Flip(0, nullptr, false), r.turns);
        const CRect box = piece->m_rcOutline;
        EXPECT_TRUE(piece->MoveBy(10, 0, true));
        EXPECT_EQ(piece->m_rcOutline, CRect(box.left + 10, box.top, box.right + 10, box.bottom));
    }
}

TEST(PttnPose, BufferFollowsTheRowSettings) {
    struct Row {
        const char* name;
        CRect distances;
        int32_t sides;
        int32_t rect;
        int32_t fold;
        CRect expected;
    };
    // The outline is 1000 x 500 at the origin; builder-less outline buffers are the outline.
    for (const Row& r : {Row{"none", {}, 15, 0, 0, {0, 0, 1000, 500}},
                         Row{"rectangular", {10, 20, 30, 40}, 15, 1, 0, {-10, -20, 1030, 540}},
                         Row{"sides off", {10, 20, 30, 40}, 1 | 8, 1, 0, {-10, 0, 1000, 540}},
                         Row{"folded up loses the top", {10, 20, 30, 40}, 15, 1, 1, {-10, 0, 1030, 540}},
                         Row{"outline buffer without builder", {10, 20, 30, 40}, 15, 0, 0, {0, 0, 1000, 500}}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        auto piece = placed(*style, rectangle(1000, 500));
        piece->m_rows[0].buffer = r.distances;
        piece->m_rows[0].buffer_sides = r.sides;
        piece->m_rows[0].rect_buffer = r.rect;
        piece->m_rows[0].fold_mode = r.fold;
        piece->BuildBufferOutline();
        EXPECT_EQ(piece->m_rcBuffer, r.expected);
    }
}

TEST(PttnPose, RectangularBufferKeepsToThePieceSides) {
    struct Row {
        const char* name;
        double angle;
        int32_t mirrored;
        CRect grown;  // how far the buffer reaches past the outline: left, top, right, bottom
    };
    // 10 on the piece's left, 40 below it; 1 style unit = 0.01 mm.
    for (const Row& r : {Row{"unturned", 0, 0, {10, 0, 0, 40}}, Row{"quarter turn", 90, 0, {40, 10, 0, 0}},
                         Row{"half turn", 180, 0, {0, 40, 10, 0}}, Row{"mirrored", 0, 1, {0, 0, 10, 40}}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        auto piece = placed(*style, rectangle(1000, 500));
        piece->m_rows[0].buffer = CRect(10, 0, 0, 40);
        piece->m_rows[0].rect_buffer = 1;
        piece->m_bMirrored = r.mirrored;
        piece->m_dAngle = r.angle;
        piece->Rebuild();
        const CRect o = piece->m_rcOutline;
        EXPECT_EQ(piece->m_rcBuffer,
                  CRect(o.left - r.grown.left, o.top - r.grown.top, o.right + r.grown.right, o.bottom + r.grown.bottom));
        EXPECT_EQ(piece->m_ptsBuffer.size(), 4u);
    }
}

namespace {
// Grows the outline's bounds to the left by the left distance.
struct LeftGrowingBuilder : model::BufferOutlineBuilder {
    bool BuildBuffer(const CPttn& p, const CRect& d, int32_t sides, std::vector<CPoint>& out) const override {
        ++calls;
        last_sides = sides;
        const CRect r = p.m_rcOutline;
        out = {{r.left - d.left, r.top}, {r.right, r.top}, {r.right, r.bottom}};
        return true;
    }
    mutable int calls = 0;
    mutable int32_t last_sides = 0;
};
}  // namespace

// Without a builder a piece's buffer is its outline; with one, the builder
// makes it, and every rebuild of the placed geometry passes it on.
TEST(PttnPose, BufferBuilderIsUsedForOutlineBuffers) {
    auto style = make_style(1);
    auto piece = placed(*style, rectangle(1000, 500));
    piece->m_rows[0].buffer = CRect(50, 0, 0, 0);
    piece->BuildBufferOutline();
    EXPECT_EQ(piece->m_rcBuffer, piece->m_rcOutline);

    const LeftGrowingBuilder builder;
    piece->BuildBufferOutline(&builder);
    EXPECT_EQ(piece->m_rcBuffer, CRect(-50, 0, 1000, 500));
    EXPECT_EQ(builder.calls, 1);
    EXPECT_EQ(builder.last_sides & 1, 1);

    piece->m_rcBuffer = CRect();
    piece->Rebuild(&builder);
    EXPECT_EQ(piece->m_rcBuffer, CRect(-50, 0, 1000, 500));
    // A rebuild without a builder (a turn, a flip) keeps the one the piece was built with.
    piece->Rebuild();
    EXPECT_EQ(piece->m_rcBuffer, CRect(-50, 0, 1000, 500));
    piece->Rotate180();
    EXPECT_EQ(builder.calls, 4);
}

TEST(PttnPose, PointTestsFollowThePlacedPiece) {
    auto style = make_style(1);
    CPttn* piece = add_piece(*style, {rectangle(1000, 1000)});
    piece->m_arContours.assign(1, {});
    CPttnContour hole;
    hole.m_variants[0].points = {{200, 200}, {400, 200}, {400, 400}, {200, 400}};
    piece->m_arContours[0].push_back(hole);
    auto copy = piece->CloneRows(0, true);
    copy->MoveBy(5000, 0, false);
    copy->Rotate90();

    struct Row {
        const char* name;
        CPoint at;
        int hit;
        int in_contour;
    };
    // Turned a quarter about (5500, 500): piece point (300, 300) lies at (5700, 300).
    for (const Row& r : {Row{"inside the hole", {5700, 300}, 1, 1}, Row{"on the hole's edge", {5600, 300}, 1, 0},
                         Row{"inside, off the hole", {5100, 900}, 1, 0}, Row{"on the outline", {5000, 500}, 0, 0},
                         Row{"outside", {4000, 500}, -1, 0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(copy->HitTest(r.at.x, r.at.y), r.hit);
        EXPECT_EQ(copy->PtInContours(r.at.x, r.at.y), r.in_contour);
    }
    const std::vector<CPoint> ring = copy->m_arContours[0][0].ToMarkerPolygon(*copy);
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_EQ(ring[0], CPoint(5600, 200));
    EXPECT_LT(geometry::PolygonArea(ring), 0.0);  // counter-clockwise on the screen

    copy->m_arContours[0][0].m_nState = 0;
    EXPECT_EQ(copy->PtInContours(5700, 300), 0);
    EXPECT_EQ(model::FindPttn({piece, copy.get()}, copy.get()), 1);
    EXPECT_EQ(model::FindPttn({piece}, copy.get()), -1);
}

TEST(PttnPose, BufferCollisions) {
    auto style = make_style(1);
    auto a = placed(*style, rectangle(1000, 1000));
    auto b = placed(*style, rectangle(1000, 1000));
    auto c = placed(*style, rectangle(1000, 1000));
    for (CPttn* p : {a.get(), b.get()}) {
        p->m_rows[0].buffer = CRect(0, 0, 100, 0);
        p->m_rows[0].rect_buffer = 1;
        p->Rebuild();
    }
    b->MoveBy(1050, 10, false);  // outlines 50 apart, a's buffer reaches 50 into b
    c->MoveBy(5000, 0, false);
    const std::vector<CPttn*> all = {a.get(), b.get(), c.get()};
    EXPECT_TRUE(a->BufferCollides(all, nullptr, 21));
    EXPECT_FALSE(a->BufferCollides(all, nullptr, 60));
    EXPECT_FALSE(a->BufferCollides(all, c.get(), 21));
    EXPECT_FALSE(c->BufferCollides(all, nullptr, 21));
    EXPECT_FALSE(a->BufferCollides({a.get()}, nullptr, 21));
}

TEST(PttnPose, GrainLineTurnInQuarters) {
    struct Row {
        const char* name;
        double angle;
        int grain_points;  // of the placed copy's grain line
        int32_t turn;
    };
    for (const Row& r : {Row{"unturned", 0, 2, 1}, Row{"quarter", 90, 2, 2}, Row{"half", 180, 2, 3},
                         Row{"three quarters", 270, 2, 4}, Row{"minus a quarter", -90, 2, 4},
                         Row{"just short of an eighth", 44, 2, 1}, Row{"an eighth and more", 46, 2, 2},
                         // Without a usable grain line the copy's direction is 0,
                         // three quarters of a turn from the style piece's pi / 2.
                         Row{"one grain point", 90, 1, 4}, Row{"three grain points", 180, 3, 4}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        CPttn* piece = add_piece(*style, {rectangle(1000, 400)});
        // The style piece's grain line runs downwards (+y): direction pi / 2.
        piece->AddElement(graded_element(model::kElemGrainLine, {{{500, 0}, {500, 400}}}));
        auto copy = piece->CloneRows(0, true);
        auto& items = copy->m_pGrainLine->m_listItems;
        items.resize(static_cast<size_t>(r.grain_points), items.back());
        copy->m_dAngle = r.angle;
        copy->m_offset_x = 3000;
        EXPECT_EQ(model::GetGrainLineTurn(*copy), r.turn);
    }
}

TEST(PttnPose, AbsurdStoredAnglesStillTurn) {
    struct Row {
        const char* name;
        double stored;
        double after_quarter;  // the angle after a further +90
    };
    for (const Row& r : {Row{"huge", 1e300, -1}, Row{"infinite", HUGE_VAL, 0}, Row{"not a number", NAN, 0},
                         Row{"many turns", 3600090.0, 180}}) {
        SCOPED_TRACE(r.name);
        auto style = make_style(1);
        auto piece = placed(*style, rectangle(100, 100));
        piece->m_dAngle = r.stored;
        ASSERT_TRUE(piece->RotateAbout(0, 0, 90, false));
        EXPECT_GE(piece->m_dAngle, 0.0);
        EXPECT_LT(piece->m_dAngle, 360.0);
        if (r.after_quarter >= 0) {
            EXPECT_DOUBLE_EQ(piece->m_dAngle, r.after_quarter);
        }
        ASSERT_TRUE(piece->Flip(0, nullptr, false));
        EXPECT_GE(piece->m_dAngle, 0.0);
        EXPECT_LT(piece->m_dAngle, 360.0);
    }
}
