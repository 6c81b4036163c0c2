#include "engine/geometry/hull_pockets.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/geometry/convex_decomposition.h"
#include "engine/geometry/pair_outline.h"

namespace {

using qlk::point_t;

// Clockwise square with a notch cut into its bottom side at vertex 4.
const std::vector<point_t> notched{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 5}};

qlk::pocket_summary_t extract(const std::vector<point_t>& outline, int64_t reference2, int32_t min_percent,
                              int32_t important_percent, qlk::pocket_accept_fn accept = nullptr) {
    auto e = qlk::pocket_extractor_create();
    const std::vector<int32_t> hull = qlk::outline_hull_indices(outline);
    qlk::pocket_summary_t out;
    e->outline = outline;
    e->hull = hull;
    e->reference_area2 = reference2;
    e->min_area_percent = min_percent;
    e->important_area_percent = important_percent;
    e->output = &out;
    e->accept = accept;
    qlk::pocket_extract(*e);
    qlk::pocket_extractor_free(e);
    EXPECT_EQ(e, nullptr);
    return out;
}

TEST(HullPockets, ExtractionThresholds) {
    // Only the wrap pair (3, 0) spans more than one edge: points 3, 4, 0,
    // twice the area 50. With reference 500 the minimum is 50 (10 %).
    struct Case {
        int64_t reference2;
        int32_t important_percent;
        size_t count;
        int32_t accepted, important;
    };
    const Case cases[] = {
        {500, 33, 0, 0, 0},  // area = v: not accepted, not important, dropped
        {500, 10, 1, 0, 1},  // area = u: important, kept unaccepted
        {499, 33, 1, 1, 0},  // above v: accepted
    };
    for (const Case& c : cases) {
        const qlk::pocket_summary_t s = extract(notched, c.reference2, 10, c.important_percent);
        ASSERT_EQ(s.pockets.size(), c.count) << c.reference2;
        EXPECT_EQ(s.any_accepted, c.accepted);
        EXPECT_EQ(s.any_important, c.important);
        if (c.count == 0)
            continue;
        const qlk::hull_pocket_t& p = s.pockets[0];
        EXPECT_EQ(p.start, 3);
        EXPECT_EQ(p.length, 2);  // three points
        EXPECT_EQ(p.area, 50);
        EXPECT_EQ(p.width, 10);
        EXPECT_EQ(p.height, 5);
        EXPECT_EQ(p.accepted, c.accepted);
        EXPECT_EQ(p.important, c.important);
    }
    // A rejecting acceptance test drops what is not important.
    const qlk::pocket_summary_t s = extract(notched, 100, 10, 90, [](int32_t, const qlk::hull_pocket_t&, const void*) {
        return 0;
    });
    EXPECT_TRUE(s.pockets.empty());
    // A convex outline has only single-edge hull pairs.
    EXPECT_TRUE(extract({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100, 10, 33).pockets.empty());
}

TEST(HullPockets, InnerPocketAndNodeMarks) {
    // A U: its inner corners on the top side lie on the hull's edge, so the
    // pocket runs from hull vertex 1 to hull vertex 6.
    const std::vector<point_t> u{{0, 0}, {0, 100}, {30, 100}, {30, 30}, {70, 30}, {70, 100}, {100, 100}, {100, 0}};
    const std::vector<int32_t> hull = qlk::outline_hull_indices(u);
    ASSERT_EQ(hull, (std::vector<int32_t>{0, 1, 6, 7}));
    const qlk::pocket_summary_t s = extract(u, 2 * 7200, 10, 33);
    ASSERT_EQ(s.pockets.size(), 1u);
    EXPECT_EQ(s.pockets[0].start, 1);
    EXPECT_EQ(s.pockets[0].length, 5);
    EXPECT_EQ(s.pockets[0].area, 2 * 40 * 70);

    qlk::convex_decomposer_t d;
    qlk::scanner_init(d.scanner);
    std::vector<qlk::piece_t> pieces;
    qlk::point_list_t outline;
    outline.points = u;
    qlk::compute_bounds(outline);
    std::vector<int32_t> listed = qlk::outline_marked_vertices(u), second = hull;
    qlk::convex_decompose(d, pieces, outline, listed, second);
    ASSERT_FALSE(pieces.empty());
    for (qlk::piece_t& piece : pieces)
        for (qlk::piece_record_t& r : piece.records)
            r.flags = static_cast<int32_t>(0x80000001u);  // bit 31 must survive, bit 0 is recomputed
    EXPECT_EQ(qlk::pocket_mark_nodes(u, s, pieces), 1);
    int marked = 0;
    for (const qlk::piece_t& piece : pieces)
        for (const qlk::piece_record_t& r : piece.records) {
            EXPECT_TRUE(r.flags & static_cast<int32_t>(0x80000000u));
            if (!(r.flags & 1))
                continue;
            ++marked;
            EXPECT_EQ(r.flags & qlk::node_mark_pocket_bits, 1);  // pocket 0
            const int32_t v = (r.flags >> qlk::node_mark_vertex_shift) & qlk::node_mark_vertex_mask;
            ASSERT_TRUE(v >= 1 && v < 6) << v;
            EXPECT_EQ((point_t{r.x, r.y}), u[static_cast<size_t>(v)]);
            EXPECT_EQ((point_t{r.x + r.dx, r.y + r.dy}), u[static_cast<size_t>(v + 1)]);
        }
    EXPECT_EQ(marked, 5);
    EXPECT_EQ(qlk::node_mark(0, 3, 5), 7 | (5 << 9));
}

qlk::edge_list_t square(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    qlk::edge_list_t l;
    qlk::copy_polygon(l, std::vector<point_t>{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
    qlk::polygon_prepare(l);
    return l;
}

qlk::pocket_region_t region(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double ratio) {
    qlk::pocket_region_t r;
    r.polygon = square(x0, y0, x1, y1);
    r.x0 = x0;
    r.y0 = y0;
    r.x1 = x1;
    r.y1 = y1;
    r.area2 = 2 * int64_t{x1 - x0} * (y1 - y0);
    r.ratio = ratio;
    return r;
}

// A (20 x 20) and B (30 x 17) on a 30 x 30 no-fit loop; at vertex 0 the
// common box is 30 x 30, so ratio = (910 - T) / (901 - T) with T the sum of
// the doubled areas; A moved by (0, -13) sits at (0, -13) - (20, 7).
struct MatchFixture {
    qlk::edge_list_t a_primary = square(0, 0, 20, 20);
    qlk::edge_list_t b_primary = square(0, -13, 30, 4);
    std::vector<qlk::pocket_region_t> b_regions;
    std::vector<point_t> loop{{0, 0}, {0, 30}, {30, 30}, {30, 0}};
    qlk::pocket_matcher_t m;

    std::vector<int32_t> run(int64_t area_b) {
        m.a = {1, 0, 0, 20, 20, 400, 10.0, nullptr, &a_primary, &a_primary};
        m.b = {1, 0, 0, 30, 17, area_b, 100.0, &b_regions, &b_primary, nullptr};
        m.loop = loop;
        qlk::match_pockets(m);
        return m.preferred;
    }
};

TEST(HullPockets, MatcherThresholds) {
    MatchFixture f;
    f.b_regions = {region(0, -13, 20, 7, 1.3)};
    EXPECT_EQ(f.run(411), std::vector<int32_t>{});  // ratio exactly 1.1: no vertex examined
    EXPECT_EQ(f.run(412), std::vector<int32_t>{0});
    // Ratio 1.43 (X = 1, am = 2): Z exactly 0.5 records nothing, 0.6 does;
    // an insignificant region (am = 1) needs Z above 0.7.
    f.b_regions = {region(15, -13, 25, -3, 1.3)};
    EXPECT_EQ(f.run(480), std::vector<int32_t>{});
    f.b_regions = {region(14, -13, 24, -3, 1.0)};
    EXPECT_EQ(f.run(480), std::vector<int32_t>{});
    f.b_regions = {region(14, -13, 24, -3, 1.3)};
    EXPECT_EQ(f.run(480), std::vector<int32_t>{0});
    // Without pocket regions on either part nothing is preferred.
    f.b_regions.clear();
    EXPECT_EQ(f.run(480), std::vector<int32_t>{});
}

TEST(HullPockets, MatcherKeepsEveryPreferredVertex) {
    MatchFixture f;
    // 300 pocket regions that all take A at vertex 0: one preferred entry
    // each, more than an 8-bit count could hold.
    f.b_regions.assign(300, region(0, -13, 20, 7, 1.3));
    const std::vector<int32_t> preferred = f.run(480);
    EXPECT_EQ(preferred, std::vector<int32_t>(300, 0));
}

}  // namespace
