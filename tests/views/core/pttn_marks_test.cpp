#include "views/core/pttn_marks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "views/core/output_primitives.h"
#include "views/core/pttn_drawer.h"
#include "views/core/recording_output.h"
#include "views/core/view_fixture.h"

namespace {

using view_test::Op;
using view_test::RecordingOutput;
using views::kOutputBuffer;
using views::kOutputDxf;
using views::kOutputPlot;
using views::kOutputScreen;

// An item: code, x, y (piece units).
using It = view_test::ElementItem;

constexpr int32_t attr(int a, int kind = 0) { return (a << 8) | (kind << 24); }

// What an output recorded, kept after the output is gone.
struct Recorded {
    std::vector<Op> ops;
    std::vector<Op> of(Op::Kind kind) const {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.kind == kind)
                out.push_back(op);
        return out;
    }
};

double length_of(const Op& op) { return std::hypot(double(op.b.x) - op.a.x, double(op.b.y) - op.a.y); }

template <class R>
size_t circles(const R& out) {
    return out.of(Op::Circle).size() + out.of(Op::JobCircle).size() + out.of(Op::DxfCircle).size();
}

template <class R>
size_t strokes(const R& out) {
    return out.of(Op::Line).size() + out.of(Op::Dxf).size() + out.of(Op::JobLine).size();
}

// A 100 x 50 mm piece at the marker origin (piece and marker coordinates
// coincide) and a drawer with the default settings.
struct MarksFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture m;
    CPttn& piece = m.place(0, 0, 10000, 5000);
    views::StyleList no_styles;
    views::PttnDrawer drawer{*settings, no_styles};

    CPttnElement& add(int type, const std::vector<It>& items) { return view_test::add_element(piece, type, items); }
    Recorded marks(int mode = kOutputScreen, int flag = 0) {
        RecordingOutput out(mode);
        drawer.DrawPttnMarks(out, piece, flag);
        return {out.ops};
    }
    views::PttnMarks api() { return views::PttnMarks(drawer); }
};

TEST_F(MarksFixture, DrillHolesByAttribute) {
    struct Row {
        const char* name;
        int attribute;
        int32_t radius;
        int mode;
        bool cut_piece;
        int flag;
        int32_t circle;  // radius drawn, -1 none
        int32_t arm;     // cross arm, -1 none
    };
    const Row rows[] = {
        {"cut, radius 0: the default radius, no cross", 0, 0, kOutputScreen, false, 0, 150, -1},
        {"cut in a plot while the pieces are cut: nothing", 0, 0, kOutputPlot, true, 0, -1, -1},
        {"cut in a plot otherwise", 0, 200, kOutputPlot, false, 0, 200, 100},
        {"cut: circle and half cross", 0, 200, kOutputScreen, false, 0, 200, 100},
        {"cut in the cut output: the circle alone", 0, 200, kOutputPlot, true, 1, 200, -1},
        {"draw: a cross", 1, 200, kOutputScreen, false, 0, -1, 200},
        {"draw in the cut output: nothing", 1, 200, kOutputPlot, false, 1, -1, -1},
        {"drill: circle and cross", 2, 200, kOutputScreen, false, 0, 200, 200},
        {"second drill kind: a longer cross", 3, 200, kOutputScreen, false, 0, 200, 266},
        {"third drill kind: the same", 4, 30, kOutputScreen, false, 0, 30, 40},
        {"a drill symbol without symbols: nothing", 7, 200, kOutputScreen, false, 0, -1, -1},
        {"buffer view: the cross only", 2, 200, kOutputBuffer, false, 0, -1, 200},
    };
    const CPttnElement& hole = add(2, {{0, 3000, 2000}, {0, 0, 0}, {0, 0, 0}});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const_cast<CPttnElement&>(hole).m_listItems[0].m_arCode[0] = attr(r.attribute);
        const_cast<CPttnElement&>(hole).m_listItems[1].m_arX[0] = r.radius;
        drawer.m_state.cut_piece = r.cut_piece;
        RecordingOutput out(r.mode);
        api().DrawPttnDrillHole(out, piece, hole, r.flag);
        const auto round = r.mode == kOutputPlot ? out.of(Op::JobCircle) : out.of(Op::Circle);
        if (r.circle < 0) {
            EXPECT_EQ(circles(out), 0u);
        } else {
            ASSERT_EQ(round.size(), 1u);
            EXPECT_EQ(round[0].a, CPoint(3000, 2000));
            EXPECT_EQ(round[0].count, r.circle);
        }
        const auto lines = out.of(Op::Line);
        if (r.arm < 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].a, CPoint(3000 - r.arm, 2000));
        }
    }
}

TEST_F(MarksFixture, DrillSymbolsOfTheStyle) {
    CStyle& style = *m.style;
    ASSERT_EQ(piece.m_pStyle, &style);
    // Two symbols: a short bar and a long bar, both along +x from R1.
    for (int32_t code : {5, 6}) {
        CDrillShape s;
        s.code = code;
        s.ref1 = {0, 0};
        s.ref2 = {100, 0};
        s.lines.push_back(CPointList{{0, 0}, {code == 5 ? 50 : 80, 0}});
        style.m_arHoleKinds.push_back(s);
    }
    // Direction point below P: the symbol turns to point down (+y).
    const CPttnElement& hole = add(2, {{attr(6), 1000, 1000}, {0, 0, 0}, {0, 0, 0}, {0, 1000, 2000}});
    RecordingOutput out;
    api().DrawPttnDrillHole(out, piece, hole, 0);
    ASSERT_EQ(out.of(Op::Line).size(), 1u);
    EXPECT_EQ(out.of(Op::Line)[0].a, CPoint(1000, 1000));
    EXPECT_EQ(out.of(Op::Line)[0].b, CPoint(1000, 1080));

    // A code no symbol has takes the last of the list.
    const_cast<CPttnElement&>(hole).m_listItems[0].m_arCode[0] = attr(9);
    RecordingOutput last;
    api().DrawPttnDrillHole(last, piece, hole, 0);
    ASSERT_EQ(last.of(Op::Line).size(), 1u);
    EXPECT_EQ(last.of(Op::Line)[0].b, CPoint(1000, 1080));
    // Symbols are drawn on the screen and in a plot only.
    RecordingOutput dxf(kOutputDxf);
    api().DrawPttnDrillHole(dxf, piece, hole, 0);
    EXPECT_TRUE(dxf.ops.empty());
}

TEST_F(MarksFixture, EachDisplayItemGatesItsOwnType) {
    add(2, {{attr(2), 1000, 1000}, {0, 100, 0}, {0, 0, 0}});               // drill hole
    add(4, {{attr(2), 3000, 1000}, {0, 100, 0}, {0, 0, 0}});               // button position
    add(5, {{attr(0), 5000, 1000}, {0, 6000, 1000}, {0, 500, 0}});         // slit
    auto drawn_at = [](const Recorded& out, int32_t x) {
        for (const Op& op : out.ops)
            if (op.a.x >= x - 500 && op.a.x <= x + 500 && op.kind != Op::Move)
                return true;
        return false;
    };
    struct Row {
        const char* name;
        int32_t appcore::ShowItemsSection::*item;
        bool hole, button, slit;
    };
    const Row rows[] = {
        {"Hole", &appcore::ShowItemsSection::Hole, false, true, true},
        {"Button", &appcore::ShowItemsSection::Button, true, false, true},
        {"CutLine", &appcore::ShowItemsSection::CutLine, true, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        settings->ShowItems.*r.item = 0;
        const Recorded out = marks();
        EXPECT_EQ(drawn_at(out, 1000), r.hole);
        EXPECT_EQ(drawn_at(out, 3000), r.button);
        EXPECT_EQ(drawn_at(out, 5000), r.slit);
        settings->ShowItems.*r.item = 1;
    }
    // The slit: 500 units from P1 towards P2.
    const Recorded all = marks();
    bool slit = false;
    for (const Op& op : all.of(Op::Line))
        slit |= op.a == CPoint(5000, 1000) && op.b == CPoint(5500, 1000);
    EXPECT_TRUE(slit);
}

TEST_F(MarksFixture, TypesWithoutMarksDrawNothing) {
    for (int type : {6, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 25, 39, 40}) {
        SCOPED_TRACE(type);
        CPttnElement& e = add(type, {{attr(2), 1000, 1000}, {0, 100, 0}, {0, 0, 0}, {0, 2000, 2000},
                                     {0, 1000, 2000}, {0, 100, 100}, {0, 100, 100}});
        EXPECT_TRUE(marks().ops.empty());
        piece.RemoveElement(&e);
    }
}

TEST_F(MarksFixture, ElementsTooShortForTheirTypeDrawNothing) {
    for (int type : {2, 3, 4, 5, 13, 20, 21, 22, 23, 24, 26, 28, 30, 32, 35}) {
        SCOPED_TRACE(type);
        CPttnElement& e = add(type, {{attr(0), 1000, 1000}});
        EXPECT_TRUE(marks().ops.empty());
        piece.RemoveElement(&e);
    }
    // Absent in the size, or outside the piece: skipped.
    CPttnElement& absent = add(2, {{attr(2), 1000, 1000}, {0, 100, 0}, {0, 0, 0}});
    absent.m_arInSize[0] = 0;
    EXPECT_TRUE(marks().ops.empty());
    absent.m_arInSize[0] = 1;
    absent.m_listItems[0].m_arX[0] = 20000;
    EXPECT_TRUE(marks().ops.empty());
}

struct NotchFixture : MarksFixture {
    // A slit notch 500 deep at the top edge, pointing in.
    CPttnElement& notch(int a, int kind, bool on_outline) {
        CPttnElement& e =
            add(13, {{attr(a, kind), 5000, 0}, {attr(a), 5000, 1000}, {'f', 500, 0}, {'f', 200, 0}});
        e.m_arOnOutline[0] = on_outline ? 1 : 0;
        return e;
    }
};

TEST_F(NotchFixture, NotchesInTheCutterPassOnly) {
    notch(0, views::kNotchSlit, true);
    // With the flag a notch is left out unless the job cuts.
    EXPECT_EQ(strokes(marks(kOutputPlot, 1)), 0u);
    drawer.m_state.cutter_job = true;
    EXPECT_EQ(strokes(marks(kOutputPlot, 1)), 1u);
    EXPECT_EQ(strokes(marks(kOutputScreen, 0)), 1u);
}

TEST_F(NotchFixture, MergedNotchesInDxfAndTheBufferViewOnly) {
    notch(0, views::kNotchSlit, true).m_bDone = 1;
    for (int mode : {kOutputScreen, kOutputPlot, kOutputDxf, kOutputBuffer}) {
        SCOPED_TRACE(mode);
        RecordingOutput out(mode);
        // Marks are drawn after the flags are cleared; call the notch itself.
        api().DrawPttnNotch(out, piece, *piece.m_listElements.back(), 0);
        EXPECT_EQ(strokes(out), mode == kOutputDxf || mode == kOutputBuffer ? 1u : 0u);
    }
}

TEST_F(NotchFixture, NetLineNotches) {
    CPttnElement& v = notch(1, views::kNotchV, false);
    CPttnElement& slit = notch(1, views::kNotchSlit, false);
    auto drawn = [&](CPttnElement& e, int mode = kOutputScreen, int flag = 0) {
        RecordingOutput out(mode);
        api().DrawPttnNotch(out, piece, e, flag);
        return strokes(out) != 0;
    };
    EXPECT_FALSE(drawn(v));  // a V notch on the net line never
    EXPECT_TRUE(drawn(slit));
    drawer.m_state.net_notches_apart = false;
    EXPECT_FALSE(drawn(slit));
    drawer.m_state.net_notches_apart = true;
    settings->ShowItems.NetBorderNotch = 0;
    EXPECT_FALSE(drawn(slit));
    settings->ShowItems.NetBorderNotch = 1;
    settings->ShowItems.NetBorder = 0;
    EXPECT_FALSE(drawn(slit));
    settings->ShowItems.NetBorder = 1;
    // The draw attribute follows "Draw".
    settings->ShowItems.Draw = 0;
    EXPECT_FALSE(drawn(slit));
}

TEST_F(NotchFixture, CutOutputTakesCutNotchesOnly) {
    CPttnElement& cut = notch(0, views::kNotchSlit, true);
    CPttnElement& draw = notch(1, views::kNotchSlit, true);
    RecordingOutput out(kOutputPlot);
    api().DrawPttnNotch(out, piece, cut, 1);
    api().DrawPttnNotch(out, piece, draw, 1);
    EXPECT_EQ(strokes(out), 1u);
    // The outline notch is framed by the cutting pen.
    EXPECT_EQ(out.of(Op::JobPen).size(), 2u);
    // Cut notches stay out of a plot while the pieces are cut.
    drawer.m_state.cut_piece = true;
    RecordingOutput plot(kOutputPlot);
    api().DrawPttnNotch(plot, piece, cut, 0);
    api().DrawPttnNotch(plot, piece, draw, 0);
    EXPECT_EQ(strokes(plot), 1u);
}

TEST_F(MarksFixture, NotchOnBorder) {
    EXPECT_EQ(api().IsNotchOnBorder(piece, {5000, 2500}, 10.0), 1);  // no net line
    piece.m_bHasNetLine = 1;
    EXPECT_EQ(api().IsNotchOnBorder(piece, {5000, 2500}, 10.0), 0);
    EXPECT_EQ(api().IsNotchOnBorder(piece, {5000, 5}, 10.0), 1);
}

TEST_F(MarksFixture, Type20DartByLineOrByMarks) {
    // Legs A (4000, 0) and B (6000, 0), tip T (5000, 2000); a drill cross
    // 500 from the tip and notches 300 deep at the leg ends.
    add(20, {{0, 4000, 0}, {0, 6000, 0}, {0, 5000, 2000}, {attr(2), 500, 0}, {0, 50, 0},
             {attr(0, views::kNotchSlit), 300, 0}, {0, 100, 0}});
    settings->Preferences.ShowDartByLine = 1;
    const Recorded by_line = marks();
    EXPECT_EQ(by_line.of(Op::Line).size(), 2u);  // A-T, T-B
    EXPECT_EQ(by_line.of(Op::Line)[0].b, CPoint(5000, 2000));

    settings->Preferences.ShowDartByLine = 0;
    const Recorded by_marks = marks();
    const auto lines = by_marks.of(Op::Line);
    ASSERT_EQ(lines.size(), 4u);  // cross, then two notches
    // The cross stands 500 from T towards the middle of A and B.
    EXPECT_EQ(lines[0].a, CPoint(4950, 1500));
    EXPECT_EQ(lines[2].a, CPoint(4000, 0));
    EXPECT_NEAR(length_of(lines[2]), 300, 1);

    // The cut output: notches of a cut attribute, no cross.
    RecordingOutput cut(kOutputPlot);
    api().DrawPttnDart20(cut, piece, *piece.m_listElements.back(), 1);
    EXPECT_EQ(cut.of(Op::Line).size(), 2u);
}

TEST_F(MarksFixture, Type22DiamondWhateverTheFilter) {
    add(22, {{0, 4000, 1000}, {0, 6000, 1000}, {0, 5000, 500}, {0, 5000, 1500}, {attr(2), 100, 0}, {0, 50, 0},
             {attr(2), 100, 0}, {0, 50, 0}});
    EXPECT_EQ(marks().of(Op::Line).size(), 4u + 8u);  // the diamond, four crosses
    settings->ShowItems.Draw = settings->ShowItems.Cut = settings->ShowItems.Drill = 0;
    EXPECT_EQ(marks().of(Op::Line).size(), 4u);
    settings->ShowItems.Dart = 0;
    EXPECT_TRUE(marks().ops.empty());
}

TEST_F(MarksFixture, DartCrossesAndNotchesOfTypes21To24) {
    // A, B, T, C, E along the top of the piece, then three pairs: crosses
    // by the drill attribute, the third a slit notch pair (type 23) or
    // crosses (type 24).
    const std::vector<It> five = {{0, 3000, 0}, {0, 4000, 0}, {0, 5000, 2000}, {0, 6000, 0}, {0, 7000, 0}};
    const auto with_pairs = [&](int type, int32_t third) -> CPttnElement& {
        std::vector<It> items = five;
        if (type == 21)
            items.resize(3);
        for (int32_t code : {attr(2), attr(2), third}) {
            items.push_back({code, 300, 0});
            items.push_back({0, 50, 0});
        }
        if (type == 21)
            items.resize(7);
        return add(type, items);
    };
    struct Row {
        const char* name;
        int type;
        int32_t third;
        int flag;
        size_t lines;
    };
    const Row rows[] = {
        {"21: a bisector cross and two leg crosses", 21, attr(2), 0, 6},
        {"23: crosses and two notches", 23, attr(0, views::kNotchSlit), 0, 6 + 2},
        {"23 in the cut output: cut notches only", 23, attr(0, views::kNotchSlit), 1, 2},
        {"23 in the cut output: a drawn notch is left out", 23, attr(1, views::kNotchSlit), 1, 0},
        {"24: three pairs of crosses", 24, attr(2), 0, 2 + 4 + 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPttnElement& e = with_pairs(r.type, r.third);
        RecordingOutput out(r.flag ? kOutputPlot : kOutputScreen);
        if (r.type == 23)
            api().DrawPttnDart23(out, piece, e, r.flag);
        else
            drawer.DrawPttnMarks(out, piece, 0);
        EXPECT_EQ(out.of(Op::Line).size(), r.lines);
        piece.RemoveElement(&e);
    }
}

TEST_F(MarksFixture, PleatLines) {
    // Type 26 with a notch depth of 0: the two lines and nothing else.
    CPttnElement& e = add(26, {{0, 1000, 0}, {0, 1000, 1000}, {0, 2000, 0}, {0, 2000, 1000},
                               {attr(0, views::kNotchSlit), 0, 0}, {0, 100, 0}});
    EXPECT_EQ(marks().of(Op::Line).size(), 2u);
    // With a depth: a notch at both ends of both lines.
    e.m_listItems[4].m_arX[0] = 300;
    EXPECT_EQ(marks().of(Op::Line).size(), 6u);
    // Type 27: one end each.
    e.m_nType = 27;
    EXPECT_EQ(marks().of(Op::Line).size(), 4u);
    settings->ShowItems.Pleat = 0;
    EXPECT_TRUE(marks().ops.empty());
}

TEST_F(MarksFixture, PleatMarks) {
    add(7, {{attr(1, views::kNotchSlit), 300, 0}, {0, 100, 0}, {0, 1000, 0}, {0, 1000, 1000}});
    settings->Preferences.ShowDartByLine = 1;
    EXPECT_EQ(marks().of(Op::Line).size(), 1u);
    settings->Preferences.ShowDartByLine = 0;
    EXPECT_EQ(marks().of(Op::Line).size(), 2u);  // a notch at each end
    // The cut output takes cut notches only.
    RecordingOutput cut(kOutputPlot);
    api().DrawPttnPleatMark(cut, piece, *piece.m_listElements.back(), 1);
    EXPECT_TRUE(cut.ops.empty());
}

TEST_F(MarksFixture, Type3Buttonhole) {
    // P0 and P1 3 mm apart, a slit of 20 mm: it reaches 8.5 mm past each.
    CPttnElement& e = add(3, {{0, 1000, 1000}, {0, 1300, 1000}, {0, 2000, 0}});
    const auto lines = marks().of(Op::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].a, CPoint(150, 1000));
    EXPECT_EQ(lines[0].b, CPoint(2150, 1000));
    EXPECT_EQ(lines[1].a, CPoint(150, 1333));
    EXPECT_EQ(lines[1].b, CPoint(150, 667));
    EXPECT_EQ(lines[2].a, CPoint(2150, 1333));

    // Length 0: the slit shrinks to the midpoint.
    e.m_listItems[2].m_arX[0] = 0;
    for (const Op& op : marks().of(Op::Line)) {
        EXPECT_EQ(op.a, CPoint(1150, 1000));
        EXPECT_EQ(op.b, CPoint(1150, 1000));
    }
}

TEST_F(MarksFixture, ButtonholeFigures) {
    // A type-38 double circle and a type-31 figure with its arc.
    add(38, {{0, 2000, 2000}, {0, 2100, 2000}, {0, 2200, 2000}});
    add(31, {{0, 5000, 2000}, {0, 5100, 2000}, {0, 5000, 2100}, {0, 5000, 2300}, {0, 5000, 1800}});
    const Recorded out = marks();
    const auto round = out.of(Op::Circle);
    ASSERT_EQ(round.size(), 3u);
    EXPECT_EQ(round[0].count, 100);
    EXPECT_EQ(round[1].count, 200);
    EXPECT_EQ(round[2].count, 200);  // circle about P0 through P4
    ASSERT_EQ(out.of(Op::Arc).size(), 1u);
    EXPECT_EQ(out.of(Op::Arc)[0].box, CRect(4900, 1900, 5100, 2100));
    EXPECT_EQ(out.of(Op::Line).size(), 3u);

    settings->ShowItems.ButtonEye = 0;
    add(3, {{0, 1000, 1000}, {0, 1300, 1000}, {0, 2000, 0}});
    add(36, {{0, 1000, 1000}, {0, 1300, 1000}});
    EXPECT_TRUE(marks().ops.empty());
}

struct DartFixture : MarksFixture {
    // A kind-1 dart: the net version's points and legs a little inside
    // the outline version's. Notches 200 deep, slits, drawn by the cut
    // attribute; a drill 400 from the tip of each version.
    CPttnDart& kind1(bool net, bool outline) {
        CPttnDart d(1);
        d.m_values[0] = 2;    // drill kind
        d.m_values[1] = 50;   // drill radius
        d.m_values[4] = 0;    // notch output: cut
        d.m_values[5] = views::kNotchSlit;
        d.m_values[6] = 200;  // notch depth
        d.m_values[7] = 100;  // notch width
        d.m_values[9] = 400;  // drill distance
        d.m_values[10] = net ? 1 : 0;
        d.m_values[11] = outline ? 1 : 0;
        d.m_points = {{4100, 100}, {5900, 100}, {5000, 2000}, {4000, 0}, {6000, 0}, {5000, 2100}};
        d.m_lists = {CPointList{{4100, 100}, {5000, 2000}}, CPointList{{5900, 100}, {5000, 2000}},
                     CPointList{{4000, 0}, {5000, 2100}}, CPointList{{6000, 0}, {5000, 2100}}};
        piece.m_arDarts.assign(1, {});
        piece.m_arDarts[0].push_back(d);
        return piece.m_arDarts[0].back();
    }
    Recorded darts(int mode = kOutputScreen) {
        RecordingOutput out(mode);
        drawer.DrawPttnElementsC(out, piece);
        return {out.ops};
    }
    static bool has_line(const Recorded& out, CPoint a, CPoint b) {
        for (const Op& op : out.of(Op::Line))
            if (op.a == a && op.b == b)
                return true;
        return false;
    }
    static bool has_line_from(const Recorded& out, CPoint a) {
        for (const Op& op : out.of(Op::Line))
            if (op.a == a)
                return true;
        return false;
    }
};

TEST_F(DartFixture, Kind1WithBothVersions) {
    kind1(true, true);
    const Recorded screen = darts();
    // Legs of the outline version only.
    EXPECT_TRUE(has_line(screen, {4000, 0}, {5000, 2100}));
    EXPECT_TRUE(has_line(screen, {6000, 0}, {5000, 2100}));
    EXPECT_FALSE(has_line(screen, {4100, 100}, {5000, 2000}));
    // The drill hole from P4, P5 to P6: 400 from the tip towards (5000, 0).
    ASSERT_EQ(screen.of(Op::Circle).size(), 1u);
    EXPECT_EQ(screen.of(Op::Circle)[0].a, CPoint(5000, 1700));
    // Notches of both versions on the screen (slits of 200 from each list's start).
    EXPECT_TRUE(has_line_from(screen, {4000, 0}));
    EXPECT_TRUE(has_line_from(screen, {6000, 0}));
    EXPECT_TRUE(has_line_from(screen, {4100, 100}));
    EXPECT_TRUE(has_line_from(screen, {5900, 100}));

    // In a plot only the net version's notches.
    settings->Preferences.ShowDartByLine = 0;
    const Recorded plot = darts(kOutputPlot);
    EXPECT_FALSE(has_line_from(plot, {4000, 0}));
    EXPECT_TRUE(has_line_from(plot, {4100, 100}));
    EXPECT_TRUE(has_line_from(plot, {5900, 100}));
}

TEST_F(DartFixture, Kind1WithoutTheOutlineShown) {
    kind1(true, true);
    settings->ShowItems.BufferBorder = 0;
    const Recorded out = darts();
    EXPECT_TRUE(has_line(out, {4100, 100}, {5000, 2000}));
    EXPECT_TRUE(has_line(out, {5900, 100}, {5000, 2000}));
    EXPECT_FALSE(has_line(out, {4000, 0}, {5000, 2100}));
    EXPECT_TRUE(out.of(Op::Circle).empty());
    // A net-only dart takes its drill from P1 to P3.
    kind1(true, false);
    const Recorded net = darts();
    ASSERT_EQ(net.of(Op::Circle).size(), 1u);
    EXPECT_EQ(net.of(Op::Circle)[0].a, CPoint(5000, 1600));
}

TEST_F(DartFixture, NotchLengthScalingToNothing) {
    CPttnDart& d = kind1(true, true);
    settings->Preferences.ShowDartByLine = 0;
    settings->ShowItems.Drill = 0;
    EXPECT_EQ(darts().of(Op::Line).size(), 4u);
    d.m_values[6] = 0;
    EXPECT_TRUE(darts().ops.empty());
}

TEST_F(DartFixture, Kind4NetVersionOnly) {
    CPttnDart d(4);
    d.m_values[5] = 0;  // notch output: cut
    d.m_values[6] = views::kNotchSlit;
    d.m_values[7] = 200;
    d.m_values[8] = 100;
    d.m_values[12] = 1;  // net version only
    d.m_points.assign(10, CPoint(5000, 2000));
    d.m_lists.assign(8, CPointList{});
    d.m_lists[0] = CPointList{{4000, 100}, {5000, 2000}};
    d.m_lists[1] = CPointList{{5000, 2000}, {4500, 3000}};
    d.m_lists[2] = CPointList{{6000, 100}, {5000, 2000}};
    d.m_lists[3] = CPointList{{5000, 2000}, {5500, 3000}};
    piece.m_arDarts.assign(1, {d});
    settings->ShowItems.Drill = 0;
    const Recorded out = darts();
    // No legs while the outline is shown, but the net notches at L1 and L3.
    EXPECT_FALSE(has_line(out, {4000, 100}, {5000, 2000}));
    EXPECT_TRUE(has_line(out, {4000, 100}, {4053, 294}) || has_line_from(out, {4000, 100}));
    EXPECT_TRUE(has_line_from(out, {6000, 100}));
    EXPECT_EQ(out.of(Op::Line).size(), 2u);
}

TEST_F(DartFixture, DrillHolesOfTheOtherKinds) {
    CPttnDart d(16);
    d.m_values = {1, 80, 0, 300, 200};  // draw crosses; d1 300, d2 200
    d.m_points = {{5000, 1000}, {5000, 3000}, {4000, 2000}, {6000, 2000}};
    d.m_lists.assign(4, CPointList{});
    piece.m_arDarts.assign(1, {d});
    settings->Preferences.ShowDartByLine = 0;
    // Two at the apexes P1, P2 towards the middle of P3 and P4, and the
    // pair on P3-P4: four crosses.
    const Recorded out = darts();
    EXPECT_EQ(out.of(Op::Line).size(), 8u);
    EXPECT_TRUE(has_line_from(out, {5000 - 80, 1300}));
    EXPECT_TRUE(has_line_from(out, {5000 - 80, 2700}));
    EXPECT_TRUE(has_line_from(out, {4200 - 80, 2000}));
    EXPECT_TRUE(has_line_from(out, {5800 - 80, 2000}));
    settings->ShowItems.Drill = 0;
    EXPECT_TRUE(darts().ops.empty());
}

// The marks a plot or cut job takes, in their order.
struct ElementMarksFixture : NotchFixture {
    Recorded element_marks(bool driver_plots_marks = true) {
        RecordingOutput out(kOutputPlot);
        out.element_marks = driver_plots_marks;
        api().OutputElementMarks(out, piece);
        return {out.ops};
    }
};

TEST_F(ElementMarksFixture, OuterBorderNotchesLast) {
    notch(0, views::kNotchSlit, true);                           // first in the list
    add(2, {{attr(0), 3000, 2000}, {0, 200, 0}, {0, 0, 0}});     // a cut drill hole
    CPttnElement& net = notch(0, views::kNotchSlit, false);      // a net-line notch
    net.m_listItems[0].m_arX[0] = 2000;
    net.m_listItems[1].m_arX[0] = 2000;
    const Recorded out = element_marks();
    // The hole, the net notch in its place, then the outer notch.
    ASSERT_EQ(out.of(Op::JobCircle).size(), 1u);
    const auto lines = out.of(Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].a, CPoint(2000, 0));
    EXPECT_EQ(lines[1].a, CPoint(5000, 0));
    EXPECT_EQ(out.ops.front().kind, Op::JobCircle);
}

TEST_F(ElementMarksFixture, DrillHolesOfTheCutAttributeForDriversThatPlotThem) {
    CPttnElement& hole = add(2, {{attr(0), 3000, 2000}, {0, 200, 0}, {0, 0, 0}});
    EXPECT_EQ(element_marks().of(Op::JobCircle).size(), 1u);
    EXPECT_TRUE(element_marks(false).ops.empty());
    // A drill symbol of the style would be drawn by the hole routine in the
    // cut pass; this output leaves every attribute but the cut one out.
    CDrillShape s;
    s.code = 5;
    s.ref1 = {0, 0};
    s.ref2 = {100, 0};
    s.lines.push_back(CPointList{{0, 0}, {50, 0}});
    m.style->m_arHoleKinds.push_back(s);
    hole.m_listItems[0].m_arCode[0] = attr(5);
    RecordingOutput direct(kOutputPlot);
    api().DrawPttnDrillHole(direct, piece, hole, 1);
    EXPECT_FALSE(direct.ops.empty());
    EXPECT_TRUE(element_marks().ops.empty());
}

TEST_F(ElementMarksFixture, TypesAndTheirPresence) {
    // A slit (type 5), a buttonhole figure and a type-21 dart have no cut
    // marks; an element absent from the size or outside the box is skipped.
    add(5, {{attr(0), 5000, 1000}, {0, 6000, 1000}, {0, 500, 0}});
    add(36, {{0, 1000, 1000}, {0, 1300, 1000}});
    EXPECT_TRUE(element_marks().ops.empty());
    CPttnElement& absent = notch(0, views::kNotchSlit, false);
    absent.m_arInSize[0] = 0;
    CPttnElement& outside = notch(0, views::kNotchSlit, false);
    outside.m_listItems[0].m_arY[0] = -6;
    EXPECT_TRUE(element_marks().ops.empty());
    // Pleat lines with cut notches at both ends (type 26).
    add(26, {{0, 1000, 0}, {0, 1000, 2000}, {0, 2000, 0}, {0, 2000, 2000}, {attr(0, views::kNotchSlit), 300, 0},
             {0, 100, 0}});
    const Recorded pleats = element_marks();
    EXPECT_EQ(pleats.of(Op::Line).size(), 2u + 4u);
}

TEST_F(MarksFixture, HolesFromReferencePoints) {
    // Draw crosses show where each hole lands; the size is the cross arm.
    struct Row {
        const char* name;
        bool pair;
        CPoint p1, p2, p3;
        double distance;
        std::vector<CPoint> holes;
    };
    const Row rows[] = {
        {"two inside the ends of a segment", true, {0, 0}, {1000, 0}, {5, 5}, 100, {{100, 0}, {900, 0}}},
        {"towards the middle of two points", false, {0, 1000}, {0, -1000}, {1000, 0}, 300, {{700, 0}}},
        {"halves away from zero", true, {0, 0}, {-3, -4}, {}, 2.5, {{-2, -2}, {-1, -2}}},
        {"a segment of no length: both on its ends", true, {400, 400}, {400, 400}, {}, 100, {{400, 400}, {400, 400}}},
        {"P3 on the middle: on P3", false, {0, 1000}, {0, -1000}, {0, 0}, 300, {{0, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RecordingOutput out;
        if (r.pair)
            api().OutputHolesInsideSegment(out, piece, r.p1, r.p2, r.p3, r.distance, 1, 10);
        else
            api().OutputHoleTowardsMidpoint(out, piece, r.p1, r.p2, r.p3, r.distance, 1, 10);
        const auto moves = out.of(Op::Move);
        ASSERT_EQ(moves.size(), 2 * r.holes.size());
        for (size_t i = 0; i < r.holes.size(); ++i)
            EXPECT_EQ(moves[2 * i].a, CPoint(r.holes[i].x - 10, r.holes[i].y));
    }
}

TEST_F(MarksFixture, TheTemporaryHoleElement) {
    settings->Preferences.NotchWidth = 300;
    settings->Preferences.NotchLength = 801;
    m.style->m_nResolution = 50;
    const CPttnElement e = api().MakeHoleElement(piece, {10, 20}, 17, 60);
    EXPECT_EQ(e.m_nType, 2);
    ASSERT_EQ(e.m_listItems.size(), 3u);
    const auto at = [&](size_t i) {
        const CGradedItem& g = e.m_listItems[i];
        return std::array<int32_t, 3>{CGradedItem::At(g.m_arCode, 0), CGradedItem::At(g.m_arX, 0),
                                      CGradedItem::At(g.m_arY, 0)};
    };
    EXPECT_EQ(at(0), (std::array<int32_t, 3>{1 << 8, 10, 20}));  // type 17 keeps its low four bits
    EXPECT_EQ(at(1), (std::array<int32_t, 3>{120, 60, 0}));
    EXPECT_EQ(at(2), (std::array<int32_t, 3>{111, 150, 401}));  // 400.5 rounds upwards
}

}  // namespace
