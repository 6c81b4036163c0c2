#include "engine/search/placed_outlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "engine/search/problem_fixture.h"

using namespace qlk;
using problem_test::MarkerBuilder;
using problem_test::rect;

namespace {

struct Construction {
    int shape = 0;
    int32_t dx = 0, dy = 0;
    double angle = 0;
    int mx = 0, my = 0;
};

// One stencil with one instance whose one instance shape has the given
// orientation and constructions.
void add_stencil(MarkerBuilder& b, double angle, int mx, int my, const std::vector<Construction>& cs) {
    const int flags[3] = {0, 0, 0};
    ASSERT_EQ(import_begin_stencil(b.m, 1), 0);
    ASSERT_EQ(import_begin_instance(b.m, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(import_begin_instance_shape(b.m, static_cast<int>(cs.size()), flags, flags, angle, mx, my), 0);
    for (const Construction& c : cs)
        ASSERT_EQ(import_add_instance_shape_construction(b.m, c.shape, c.dx, c.dy, c.angle, c.mx, c.my, 0, 0, 0, 1.0,
                                                         1.0, 0.0, 0.0, -1),
                  0);
}

std::vector<point_t> shape_points(const marker_t& m, int id) {
    const geometric_shape_t& g = m.geometric.entries[id];
    return {g.points, g.points + g.point_count};
}

std::vector<point_t> placed(const placed_outlines_t& b, size_t part, size_t outline) {
    return b.parts[part].outlines[outline].outline.points;
}

std::vector<point_t> moved(std::vector<point_t> pts, int32_t dx, int32_t dy) {
    for (point_t& p : pts)
        p = {p.x + dx, p.y + dy};
    return pts;
}

int reference_of(void* user, int32_t, int32_t, int32_t, double& angle, int& mx, int& my) {
    const double* r = static_cast<const double*>(user);
    angle = r[0];
    mx = static_cast<int>(r[1]);
    my = static_cast<int>(r[2]);
    return 1;
}

}  // namespace

TEST(PlacedOutlines, PlainConstructionIsCopiedAndMoved) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    const int t = b.shape(rect(0, 0, 100, 100));
    add_stencil(b, 0, 0, 0, {{s, 0, 0}, {t, 300, 200}});
    const std::vector<placed_input_t> records = {{0, 0, 0, 0, 0, 5000, 7000, 0, 0, 0, 0}};
    placed_outlines_t pb;
    pb.marker = &b.m;
    pb.records = records;
    ASSERT_EQ(build_placed_outlines(pb), 1);
    ASSERT_EQ(pb.parts.size(), 1u);
    EXPECT_EQ(pb.total, 2);
    EXPECT_EQ(pb.parts[0].outlines[0].shape_id, s);
    EXPECT_EQ(placed(pb, 0, 0), moved(shape_points(b.m, s), 5000, 7000));
    EXPECT_EQ(placed(pb, 0, 1), moved(shape_points(b.m, t), 5300, 7200));
    const point_list_t& second = pb.parts[0].outlines[1].outline;
    EXPECT_EQ((std::array<int32_t, 4>{second.min_x, second.min_y, second.max_x, second.max_y}),
              (std::array<int32_t, 4>{5300, 7200, 5400, 7300}));
    // A record naming a shape the marker does not have builds nothing.
    const std::vector<placed_input_t> bad = {records[0], {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}};
    pb.records = bad;
    EXPECT_EQ(build_placed_outlines(pb), 0);
    EXPECT_TRUE(pb.parts.empty());
}

TEST(PlacedOutlines, BothMirrorsTurnAboutTheCentre) {
    MarkerBuilder b;
    const int s = b.shape({{0, 0}, {0, 400}, {1000, 100}});
    add_stencil(b, 0, 0, 0, {{s, 0, 0, 0, 1, 1}});
    const std::vector<placed_input_t> records = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    placed_outlines_t pb;
    pb.marker = &b.m;
    pb.records = records;
    ASSERT_EQ(build_placed_outlines(pb), 1);
    std::vector<point_t> expect;
    for (const point_t& p : shape_points(b.m, s))
        expect.push_back({1000 - p.x, 400 - p.y});
    EXPECT_EQ(placed(pb, 0, 0), expect);
}

TEST(PlacedOutlines, SecondAngleCancellingTheFirstKeepsTheShapesOrientation) {
    MarkerBuilder b;
    const int s = b.shape({{0, 0}, {0, 400}, {1000, 100}});
    add_stencil(b, 90.0, 0, 0, {{s, 0, 0}});
    const std::vector<placed_input_t> records = {{0, 0, 0, 0, 0, 100, 100, 0, 0, 0, 0},
                                                 {0, 0, 0, 0, 0, 100, 100, 37.5, 0, 0, -37.5}};
    placed_outlines_t pb;
    pb.marker = &b.m;
    pb.records = records;
    ASSERT_EQ(build_placed_outlines(pb), 1);
    EXPECT_EQ(placed(pb, 0, 0), placed(pb, 1, 0));
    // The shape's own quarter turn: (x, y) -> (-y, x), then moved to (100, 100).
    std::vector<point_t> expect;
    for (const point_t& p : shape_points(b.m, s))
        expect.push_back({-p.y + 400 + 100, p.x + 100});
    EXPECT_EQ(placed(pb, 0, 0), expect);
    // Group mode measures the shape against its reference orientation.
    double reference[3] = {-270.0, 0, 0};  // brought to 90 degrees
    pb.group_mode = 1;
    pb.reference_orientation = reference_of;
    pb.user = reference;
    ASSERT_EQ(build_placed_outlines(pb), 1);
    EXPECT_EQ(placed(pb, 0, 0), moved(shape_points(b.m, s), 100, 100));
}

TEST(PlacedOutlines, PivotOfFarBoundsIsExact) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    add_stencil(b, 0, 0, 0, {{s, 0, 0, 0, 1, 0}});
    // Bounds whose coordinate sum passes 32 bits.
    geometric_shape_t& g = b.m.geometric.entries[s];
    const std::vector<point_t> far = {{1500000000, 0}, {1500000000, 500}, {1600000001, 700}, {1600000001, 0}};
    ASSERT_EQ(g.point_count, 4);
    std::copy(far.begin(), far.end(), g.points);
    // Placed where the mirrored outline already lies: the move is zero.
    const std::vector<placed_input_t> records = {{0, 0, 0, 0, 0, 1499999999, 0, 0, 0, 0, 0}};
    placed_outlines_t pb;
    pb.marker = &b.m;
    pb.records = records;
    ASSERT_EQ(build_placed_outlines(pb), 1);
    // Mirrored about x = 1550000000 (the sum 3100000001 halves with truncation).
    std::vector<point_t> pts = placed(pb, 0, 0);
    std::sort(pts.begin(), pts.end(), [](point_t a, point_t c) { return a.x != c.x ? a.x < c.x : a.y < c.y; });
    const std::vector<point_t> expect = {{1499999999, 0}, {1499999999, 700}, {1600000000, 0}, {1600000000, 500}};
    EXPECT_EQ(pts, expect);
}

TEST(PlacedOutlines, GroupOrientationAndOrder) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    add_stencil(b, 0, 0, 0, {{s, 0, 0}});
    add_stencil(b, 0, 0, 0, {{s, 0, 0}});
    const std::vector<placed_input_t> records = {{1, 0, 0, 0, 0, 2000, 0, 0, 0, 0, 0},
                                                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    placed_outlines_t pb;
    pb.marker = &b.m;
    pb.records = records;
    ASSERT_EQ(place_outlines_group(pb, 0, 90.0, 0, 0, 10, 20), 1);
    // Sorted back into record order after the move.
    ASSERT_EQ(pb.parts.size(), 2u);
    EXPECT_EQ(pb.parts[0].record, 0);
    EXPECT_EQ(pb.parts[1].reference, 0);
    // The group turned a quarter about the origin; the first part by
    // instance shape (stencil 0) lies with its corner at (10, 20).
    const point_list_t& first = pb.parts[1].outlines[0].outline;
    EXPECT_EQ(first.min_x, 10);
    EXPECT_EQ(first.min_y, 20);
    EXPECT_EQ(first.max_x - first.min_x, 500);
    const point_list_t& other = pb.parts[0].outlines[0].outline;
    EXPECT_EQ(other.min_y - first.min_y, 2000);
    ASSERT_EQ(place_outlines_group(pb, 1, 0.0, 0, 0, 0, 0), 1);
    EXPECT_EQ(pb.parts[0].reference, 0);
}

TEST(PlacedOutlines, PointsFollowADoublePrecisionTransform) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> coord(-20000, 20000);
    std::uniform_int_distribution<int> flag(0, 1);
    std::uniform_real_distribution<double> degrees(0, 360);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        MarkerBuilder b;
        const std::vector<point_t> source = {{0, 0}, {0, 3000}, {2500, 4000}, {5000, 1000}, {3000, -500}};
        const int s = b.shape(source);
        const std::vector<point_t> pts = shape_points(b.m, s);
        Construction c{s, coord(rng), coord(rng), std::round(degrees(rng) * 100) / 100, flag(rng), flag(rng)};
        const double base = std::round(degrees(rng));
        add_stencil(b, base, 0, 0, {c});
        const std::vector<placed_input_t> records = {
            {0, 0, 0, 0, 0, coord(rng), coord(rng), std::round(degrees(rng) * 10) / 10, flag(rng), flag(rng), 0}};
        placed_outlines_t pb;
        pb.marker = &b.m;
        pb.records = records;
        ASSERT_EQ(build_placed_outlines(pb), 1);
        // Reference: the construction about its centre, then the part's mirror and
        // turn about the origin, in doubles.
        int32_t x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
        for (const point_t& p : pts) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        const double px = (x0 + x1) / 2, py = (y0 + y1) / 2;
        const double ra = b.m.stencils.records[0].instances[0].shapes[0].constructions[0].rotation / 1e4 *
                          std::numbers::pi / 180;
        packed_orientation shape_code = 0, record_code = 0, part_code = 0;
        pack_orientation(shape_code, round_half_away(base * 1e4), 0, 0);
        pack_orientation(record_code, round_half_away(records[0].angle * 1e4), records[0].mirror_x,
                         records[0].mirror_y);
        pack_orientation(part_code, code_signed_angle(record_code) + code_signed_angle(shape_code),
                         (record_code ^ shape_code) & 1, ((record_code ^ shape_code) >> 1) & 1);
        const double pa = code_signed_angle(part_code) / 1e4 * std::numbers::pi / 180;
        std::vector<std::array<double, 2>> ref;
        for (const point_t& p : pts) {
            double x = p.x, y = p.y;
            if (c.mx)
                x = 2 * px - x;
            if (c.my)
                y = 2 * py - y;
            double xr = std::cos(ra) * (x - px) - std::sin(ra) * (y - py) + px + c.dx;
            double yr = std::sin(ra) * (x - px) + std::cos(ra) * (y - py) + py + c.dy;
            if (part_code & 1)
                xr = -xr;
            if (part_code & 2)
                yr = -yr;
            ref.push_back({std::cos(pa) * xr - std::sin(pa) * yr, std::sin(pa) * xr + std::cos(pa) * yr});
        }
        // Compared relative to one shared point, the order of the points aside:
        // every reference point has a placed point within two rounding steps.
        const std::vector<point_t> out = placed(pb, 0, 0);
        ASSERT_EQ(out.size(), ref.size());
        double rx0 = ref[0][0], ry0 = ref[0][1];
        for (const auto& r : ref) {
            rx0 = std::min(rx0, r[0]);
            ry0 = std::min(ry0, r[1]);
        }
        const point_list_t& l = pb.parts[0].outlines[0].outline;
        EXPECT_EQ(l.min_x, records[0].x);
        EXPECT_EQ(l.min_y, records[0].y);
        for (const auto& r : ref) {
            double best = 1e18;
            for (const point_t& p : out)
                best = std::min(best, std::max(std::fabs(p.x - l.min_x - (r[0] - rx0)), std::fabs(p.y - l.min_y - (r[1] - ry0))));
            EXPECT_LE(best, 2.0);
        }
    }
}
