#include "engine/geometry/outline_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/geometry/fixtures.h"

namespace {

using geometry_test::make_list;
using qlk::point_t;

struct Sections : geometry_test::Workspaces {
    Sections() { sp.processor = &processor; }
    qlk::section_processor_t sp;
};

// Clockwise (y up) outline of a rounded square: four straight sides joined
// by arcs of many short edges.
std::vector<point_t> rounded_square(int32_t side, int32_t radius, int arc_points) {
    std::vector<point_t> pts;
    const double pi = std::acos(-1.0);
    const struct { double cx, cy, from; } corners[] = {
        {0, 0, pi}, {0, double(side), pi / 2}, {double(side), double(side), 0}, {double(side), 0, -pi / 2}};
    for (const auto& c : corners)
        for (int k = 0; k <= arc_points; ++k) {
            // Clockwise: the angle falls along each arc.
            const double a = c.from + pi / 2 - (pi / 2) * k / arc_points + pi / 2;
            pts.push_back({static_cast<int32_t>(std::lround(c.cx + radius * std::cos(a - pi / 2))),
                           static_cast<int32_t>(std::lround(c.cy + radius * std::sin(a - pi / 2)))});
        }
    qlk::engine_normalize_polygon_start(pts);
    return pts;
}

TEST(OutlineRequest, EntryOfModes) {
    qlk::point_list_t l = make_list({{0, 0}, {0, 10}, {10, 0}});
    qlk::outline_request_t r;
    r.convex_tol = 85;
    r.concave_tol = 1000;
    struct Row {
        const char* name;
        int32_t mode;
        int32_t kind;
    };
    for (const Row& row : {Row{"standard", 1, 1}, Row{"spikes", 3, 3}}) {
        SCOPED_TRACE(row.name);
        r.mode = row.mode;
        const qlk::outline_entry_t e = qlk::outline_entry_of(r, l);
        EXPECT_EQ(e.kind, row.kind);
        EXPECT_EQ(e.outline, &l);
        EXPECT_EQ(e.convex_tolerance, 85);
        EXPECT_EQ(e.concave_tolerance, 1000);
        EXPECT_EQ(e.resampling_step, -1);
        EXPECT_EQ(e.resampling_tolerance2, 10000);
        EXPECT_EQ(e.score_mode, 1);
    }
}

TEST(OutlineRequest, PieceCount) {
    EXPECT_EQ(qlk::section_piece_count(5.4, 1), 6);
    EXPECT_EQ(qlk::section_piece_count(5.6, 1), 7);
    EXPECT_EQ(qlk::section_piece_count(5400, 1000), 6);
    EXPECT_EQ(qlk::section_piece_count(400, 1000), 1);
}

TEST(OutlineRequest, FreeSectionOfLength5_4SplitsIntoSix) {
    Sections s;
    // 18 vertices on a slight arc, each its own group of length 0.3.
    std::vector<point_t> pts;
    for (int i = 0; i < 18; ++i)
        pts.push_back({i, 0});
    s.sp.work = make_list(pts);
    auto& a = s.sp.analysis;
    a.group_of.resize(18);
    a.is_break.assign(18, 0);
    for (int i = 0; i < 18; ++i) {
        a.group_of[static_cast<size_t>(i)] = i;
        a.group_length.push_back(0.3);
    }
    a.sections = {{0, 17, 0}, {17, 0, 1}};
    s.sp.target_length = 1;  // both section values at their default -1
    qlk::build_sections(s.sp);
    int free = 0;
    for (const auto& sec : s.sp.sections)
        free += sec.fixed ? 0 : 1;
    EXPECT_EQ(free, 6);
}

TEST(OutlineRequest, OneSectionFallsBackToStandard) {
    Sections s;
    qlk::point_list_t source = make_list(rounded_square(20000, 5000, 12));
    qlk::outline_request_t r;
    r.source = &source;
    r.mode = qlk::request_mode_sections;
    r.convex_tol = 85;
    r.concave_tol = 1000;
    // A target length far above the perimeter: the smooth corners make no
    // break worth a section, so the outline is one section.
    r.section_base = 100000;
    r.section_factor = 100000;
    EXPECT_EQ(qlk::process_outline_sections(s.sp, r), 0);
    const int sections = qlk::process_outline_request(s.sp, r);
    const std::vector<point_t> by_request = s.processor.result.points;
    qlk::outline_request_t standard = r;
    standard.mode = qlk::request_mode_standard;
    qlk::point_list_t copy = source;
    EXPECT_EQ(qlk::process_outline_entry(s.processor, qlk::outline_entry_of(standard, copy)), sections);
    EXPECT_EQ(s.processor.result.points, by_request);
}

TEST(OutlineRequest, SectionsKeepAClockwiseSimpleOutline) {
    Sections s;
    // An L whose long sides carry small zigzags: corners break it into
    // sections, the zigzags are simplified away within the tolerances.
    std::vector<point_t> pts = {{0, 0}};
    for (int y = 1000; y < 40000; y += 1000)
        pts.push_back({(y / 1000) % 2 ? 20 : 0, y});
    const std::vector<point_t> rest = {{0, 40000}, {10000, 40000}, {10000, 10000}, {30000, 10000}, {30000, 0}};
    pts.insert(pts.end(), rest.begin(), rest.end());
    qlk::point_list_t source = make_list(pts);
    ASSERT_TRUE(qlk::outline_is_clockwise(source.points));
    qlk::outline_request_t r;
    r.source = &source;
    r.mode = qlk::request_mode_sections;
    r.convex_tol = 85;
    r.concave_tol = 100;
    r.section_base = 100000;
    r.section_factor = 1;
    ASSERT_EQ(qlk::process_outline_sections(s.sp, r), 1);
    const qlk::point_list_t& out = s.processor.result;
    EXPECT_LT(out.count(), source.count());
    EXPECT_GE(out.count(), 6);
    EXPECT_TRUE(qlk::outline_is_clockwise(out.points));
    EXPECT_FALSE(qlk::outline_self_intersects(out.points, 1));
}

// Clockwise outlines: the start of a section slides only at a concave
// (left-turning) corner; a convex (right-turning) one stays.
TEST(OutlineRequest, ExtendSectionEndsOnClockwiseTurns) {
    struct Row {
        const char* name;
        std::vector<point_t> outline;
        bool slides;
    };
    const Row rows[] = {
        {"convex start", {{0, 0}, {0, 100}, {100, 100}, {200, 100}, {300, 50}}, false},
        {"concave start", {{0, 0}, {0, 100}, {-100, 100}, {-200, 100}, {-300, 50}}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Sections s;
        s.sp.sections = {{0, 4, 0, 0}, {4, 0, 1, 1}};  // the next section moved: its end stays
        s.sp.section_outlines = {make_list(r.outline), make_list({r.outline.back(), r.outline.front()})};
        s.sp.collected = {qlk::point_list_t{}, qlk::point_list_t{}};
        s.sp.convex_tol = 85;
        qlk::extend_section_ends(s.sp);
        const point_t second = s.sp.section_outlines[0][1];
        EXPECT_EQ(second != r.outline[1], r.slides);
    }
}

// At a straight junction v = (0, 0) of a clockwise outline whose interior
// lies below, the simplified neighbours make a convex (right) turn around
// v: both inner points move onto the line through v along the outline.
// Mirrored in y the same points turn the other way and nothing moves.
TEST(OutlineRequest, RepairSectionCornersOnClockwiseTurns) {
    for (const int flip : {1, -1}) {
        SCOPED_TRACE(flip == 1 ? "clockwise fixture" : "mirrored");
        auto pts = [&](std::vector<point_t> v) {
            for (point_t& q : v)
                q.y *= flip;
            return make_list(v);
        };
        Sections s;
        s.sp.work = pts({{-300, 0}, {0, 0}, {300, 0}, {300, -1000}, {-300, -1000}});
        s.sp.sections = {{3, 1, 0, 0}, {1, 3, 0, 0}};
        const qlk::point_list_t before = pts({{-300, 50}, {-200, -10}, {-100, -10}, {0, 0}});
        const qlk::point_list_t after = pts({{0, 0}, {100, -10}, {200, -10}, {300, 50}});
        s.sp.section_outlines = {before, after};
        s.sp.collected = {before, after};
        s.sp.convex_tol = 85;
        qlk::repair_section_corners(s.sp);
        if (flip == 1) {
            EXPECT_EQ(s.sp.section_outlines[0][2], (point_t{-217, 0}));
            EXPECT_EQ(s.sp.section_outlines[1][1], (point_t{217, 0}));
            EXPECT_EQ(s.sp.sections[1].moved, 1);
        } else {
            EXPECT_EQ(s.sp.section_outlines[0].points, before.points);
            EXPECT_EQ(s.sp.section_outlines[1].points, after.points);
            EXPECT_EQ(s.sp.sections[1].moved, 0);
        }
        EXPECT_EQ(s.sp.sections[0].moved, 0);
    }
}

TEST(OutlineRequest, FrameClipMargin) {
    geometry_test::Workspaces w;
    qlk::frame_clipper_t c;
    c.clipper = &w.clipper;
    c.scanner = &w.scanner;
    const qlk::point_list_t frame = make_list({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
    struct Row {
        const char* name;
        int32_t beyond;
        bool clipped;
    };
    for (const Row& r : {Row{"10 units out", 10, false}, Row{"11 units out", 11, true}}) {
        SCOPED_TRACE(r.name);
        // Stands out on the left only.
        const qlk::point_list_t o = make_list({{-r.beyond, 0}, {-r.beyond, 1000}, {1000, 1000}, {1000, 0}});
        qlk::clip_outline_to_frame(c, o, frame);
        EXPECT_EQ(c.outline.min_x, r.clipped ? 0 : -r.beyond);
        EXPECT_EQ(c.outline.max_x, 1000);
        EXPECT_EQ(c.outline.min_y, 0);
        EXPECT_EQ(c.outline.max_y, 1000);
        EXPECT_TRUE(qlk::outline_is_clockwise(c.outline.points));
    }
    // Beyond two sides: both are cut.
    const qlk::point_list_t o = make_list({{-50, -50}, {-50, 500}, {500, 500}, {500, -50}});
    qlk::clip_outline_to_frame(c, o, frame);
    EXPECT_EQ(c.outline.min_x, 0);
    EXPECT_EQ(c.outline.min_y, 0);
    EXPECT_EQ(c.outline.max_x, 500);
    EXPECT_EQ(qlk::outline_area2(c.outline.points), 500u * 500);  // the plain area
}

TEST(OutlineRequest, OrientationPair) {
    auto pack = [](int64_t magnitude, bool negative, int mirrors) {
        return static_cast<qlk::packed_orientation>((magnitude << 3) | (negative ? 4 : 0) | mirrors);
    };
    struct Row {
        const char* name;
        qlk::packed_orientation q, first, second;
    };
    const Row rows[] = {
        {"identity", pack(0, false, 0), pack(0, false, 0), pack(1800000, false, 3)},
        {"90 degrees", pack(900000, false, 0), pack(900000, false, 0), pack(900000, true, 3)},
        {"-90 degrees", pack(900000, true, 0), pack(900000, true, 0), pack(900000, false, 3)},
        {"both mirrors swap", pack(0, false, 3), pack(1800000, false, 0), pack(0, false, 3)},
        {"one mirror stays", pack(300000, false, 1), pack(300000, false, 1), pack(1500000, true, 2)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qlk::packed_orientation pair[2];
        qlk::normalize_orientation_pair(pair, r.q);
        EXPECT_EQ(pair[0], r.first);
        EXPECT_EQ(pair[1], r.second);
    }
}

}  // namespace
