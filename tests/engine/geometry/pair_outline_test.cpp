#include "engine/geometry/pair_outline.h"

#include <gtest/gtest.h>

#include "engine/geometry/nfp_builder.h"
#include "esicup_small.h"
#include "nfp_fixtures.h"

using namespace qlk;
using namespace nfp_test;

namespace {

struct CallbackLog {
    int calls = 0;
    uint64_t last_area = 0;
    int answer = 0;
};

int logging_callback(void* user, int32_t, uint32_t low, uint32_t high, int32_t, int32_t) {
    auto* log = static_cast<CallbackLog*>(user);
    ++log->calls;
    log->last_area = (uint64_t{high} << 32) | low;
    return log->answer;
}

// A 20 x 20 block with a 3 x 11 notch from the top (pocket area 33) and a
// 2 x 5 notch from the right (pocket area 10).
std::vector<point_t> notched() {
    return {{0, 0},   {0, 20},  {5, 20},  {5, 9},   {8, 9},   {8, 20},
            {20, 20}, {20, 15}, {18, 15}, {18, 10}, {20, 10}, {20, 0}};
}

pair_setup_t setup_for(pair_outline_t& target, const std::vector<point_t>& pts, const std::vector<int32_t>& marked,
                       const std::vector<int32_t>& hull, uint64_t reference, CallbackLog* log) {
    pair_setup_t s;
    s.target = &target;
    s.points = pts;
    s.area_points = pts;
    s.marked = marked;
    s.hull = hull;
    s.reference_area = reference;
    s.pocket_callback = logging_callback;
    s.user = log;
    return s;
}

}  // namespace

TEST(PairOutline, SetupRefusesFewerThanThreePoints) {
    pair_outline_t o;
    const std::vector<point_t> two{{0, 0}, {5, 5}};
    pair_setup_t s;
    s.target = &o;
    s.points = two;
    EXPECT_FALSE(pair_setup(s));
    EXPECT_EQ(o.count(), 0);
}

TEST(PairOutline, HullOnEveryVertexGivesNoPockets) {
    Prepared p;
    CallbackLog log;
    ASSERT_TRUE(prepare(p, rect(0, 0, 30, 10), logging_callback, &log));
    EXPECT_TRUE(p.outline.pockets.empty());
    EXPECT_EQ(p.outline.any_holds_part, 0);
    EXPECT_EQ(p.outline.any_large, 0);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(pair_outline_area(p.outline), 300u);
    EXPECT_EQ(p.outline.convex_list.size(), 4u);
    EXPECT_EQ(p.outline.edges[3].next, 0);
    EXPECT_EQ(p.outline.edges[0].previous, 3);
}

TEST(PairOutline, PocketsAreClassifiedAgainstTheReferenceArea) {
    const std::vector<point_t> pts = notched();
    const std::vector<int32_t> hull = outline_hull_indices(pts);
    EXPECT_EQ(hull, (std::vector<int32_t>{0, 1, 6, 11}));
    const std::vector<int32_t> marked = outline_marked_vertices(pts);
    EXPECT_EQ(marked, (std::vector<int32_t>{3, 4, 8, 9}));
    pair_outline_t o;
    CallbackLog log;
    // Reference 100: the 33 pocket sits exactly on the large share (0.33),
    // the 10 pocket exactly on the small share (0.1).
    ASSERT_TRUE(pair_setup(setup_for(o, pts, marked, hull, 100, &log)));
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.last_area, 33u);
    ASSERT_EQ(o.pockets.size(), 1u);
    const pocket_t& p = o.pockets[0];
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.last, 6);
    EXPECT_EQ(p.area, 33u);
    EXPECT_EQ(p.large, 1);
    EXPECT_EQ(p.holds_part, 0);
    EXPECT_EQ((std::array<int32_t, 4>{p.min_x, p.min_y, p.max_x, p.max_y}), (std::array<int32_t, 4>{0, 9, 8, 20}));
    EXPECT_EQ(o.any_large, 1);
    for (int e = 0; e < o.count(); ++e)
        EXPECT_EQ(o.edges[static_cast<size_t>(e)].pocket, e >= 1 && e <= 6 ? 0 : -1) << e;
    EXPECT_EQ(o.marked_list, marked);
    EXPECT_EQ(chain_area2(o, 6, 11), 20);  // the 10 pocket, counter-clockwise with its chord
    EXPECT_EQ(chain_area2(o, 0, 0), -2 * (400 - 33 - 10));

    // A callback that answers yes makes both pockets hold parts once they
    // are above the small share.
    pair_outline_t o2;
    CallbackLog yes;
    yes.answer = 1;
    ASSERT_TRUE(pair_setup(setup_for(o2, pts, marked, hull, 90, &yes)));
    EXPECT_EQ(yes.calls, 2);
    ASSERT_EQ(o2.pockets.size(), 2u);
    EXPECT_EQ(o2.pockets[1].large, 0);
    EXPECT_EQ(o2.pockets[1].holds_part, 1);
    EXPECT_EQ(o2.any_holds_part, 1);
}

TEST(PairOutline, LongOutlinesKeepTheirIndices) {
    // More marked vertices than a byte and more points than 16 bits count.
    const std::vector<point_t> pts = esicup_small::star(70000, 5, 0, 0, 200000, 400000);
    Prepared p;
    ASSERT_TRUE(prepare(p, pts));
    const std::vector<int32_t> marked = outline_marked_vertices(pts);
    ASSERT_GT(marked.size(), 255u);
    EXPECT_EQ(p.outline.marked_list.size(), marked.size());
    EXPECT_EQ(p.outline.marked_list.back(), marked.back());
    EXPECT_EQ(p.outline.convex_list.size() + marked.size(), pts.size());
    EXPECT_GT(p.outline.convex_list.back(), 65535);
}

TEST(PairOutline, VertexEditing) {
    pair_outline_t o;
    outline_clear(o, pair_kind_closed);
    o.flags = pair_flag_derived;
    outline_append_vertex(o, {0, 0});
    outline_append_vertex(o, {0, 10});
    EXPECT_FALSE(outline_close(o));
    outline_append_vertex(o, {5, 10});
    outline_append_vertex(o, {10, 10});
    ASSERT_TRUE(outline_close(o));
    EXPECT_EQ(o.edges[3].end, (point_t{0, 0}));
    EXPECT_EQ(o.edges[1].length, 5.0);
    ASSERT_TRUE(outline_delete_vertex(o, 2));
    ASSERT_EQ(o.count(), 3);
    EXPECT_EQ(o.edges[1].end, (point_t{10, 10}));
    EXPECT_EQ(o.edges[1].dx, 10);
    EXPECT_FALSE(outline_delete_vertex(o, 7));
    EXPECT_EQ(o.count(), 0);
    pair_outline_t set;
    outline_clear(set, pair_kind_segments);
    EXPECT_TRUE(outline_close(set));
}

TEST(NfpBuilder, WorkEstimateAndMethod) {
    struct Row {
        int n;
        double factor;
    };
    for (const Row& r : {Row{3, 0.05}, Row{49, 0.05}, Row{50, 0.05}, Row{75, 0.075}, Row{100, 0.1}, Row{125, 0.125},
                         Row{199, 0.199}, Row{200, 0.2}, Row{5000, 0.2}}) {
        SCOPED_TRACE(r.n);
        EXPECT_NEAR(edge_count_factor(r.n), r.factor, 1e-12);
    }
    const index_params_t params;
    EXPECT_FALSE(runs_method_chosen(448, params, 0.33));
    EXPECT_TRUE(runs_method_chosen(449, params, 0.33));
    // Both below 50 edges: 0.05 x (4 x 4) + 0.05 x (4 x 4), rounded.
    Prepared a, b;
    ASSERT_TRUE(prepare(a, rect(0, 0, 10, 10)));
    ASSERT_TRUE(prepare(b, rect(0, 0, 5, 5)));
    EXPECT_EQ(pair_work_estimate(a.outline, b.outline), 2);
}

TEST(NfpBuilder, LoopsComeOutRelativeToLoopZerosCorner) {
    nfp_builder_t* b = nfp_builder_create();
    ASSERT_NE(b, nullptr);
    b->margin = 3;
    Prepared m, f;
    ASSERT_TRUE(prepare(m, rect(100, 200, 10, 10)));
    ASSERT_TRUE(prepare(f, rect(-50, 30, 40, 20)));
    ASSERT_TRUE(pair_compute(*b, m.outline, f.outline));
    nfp_loop_t loop;
    point_t corner{-1, -1}, shrunk{-1, -1};
    int32_t ea = -1, eb = -1;
    ASSERT_TRUE(nfp_get_loop(*b, 0, loop, &corner, &shrunk, &ea, &eb));
    EXPECT_EQ(corner, (point_t{0, 0}));
    EXPECT_EQ(shrunk, (point_t{4, 4}));
    EXPECT_EQ(loop.outline.max_x, 50);
    EXPECT_EQ(loop.outline.max_y, 30);
    EXPECT_EQ(loop.outline.max_x_margin, 46);
    EXPECT_EQ(loop.outline.points.size(), 4u);
    EXPECT_FALSE(loop.outline.slabs.empty());
    EXPECT_FALSE(nfp_get_loop(*b, 1, loop));
    nfp_builder_destroy(b);

    // The extremes of a square: both pairs equally far apart, so (B, T).
    pair_outline_t diamond;
    outline_clear(diamond, pair_kind_closed);
    for (point_t p : {point_t{0, 5}, point_t{5, 10}, point_t{10, 5}, point_t{5, 0}})
        outline_append_vertex(diamond, p);
    std::vector<point_t> pts;
    loop_points_extreme(diamond, {1, 1}, pts, &ea, &eb);
    EXPECT_EQ(ea, 3);
    EXPECT_EQ(eb, 1);
    EXPECT_EQ(pts[0], (point_t{1, 6}));
}

TEST(NfpBuilder, FailedTraceLeavesNoLoop) {
    // Every vertex of the moving outline marked: only its edges placed at
    // the fixed vertices remain, which close no loop.
    Prepared f;
    ASSERT_TRUE(prepare(f, rect(0, 0, 10, 10)));
    const std::vector<point_t> pts = rect(0, 0, 4, 4);
    const std::vector<int32_t> all{0, 1, 2, 3};
    pair_outline_t m;
    pair_setup_t s;
    s.target = &m;
    s.points = pts;
    s.marked = all;
    ASSERT_TRUE(pair_setup(s));
    nfp_builder_t* b = nfp_builder_create();
    ASSERT_TRUE(pair_compute(*b, f.outline, f.outline));
    EXPECT_TRUE(b->loop0_valid);
    EXPECT_FALSE(pair_compute(*b, m, f.outline));
    EXPECT_FALSE(b->loop0_valid);
    EXPECT_EQ(b->loop0.count(), 0);
    EXPECT_EQ(nfp_hole_count(*b), 0);
    nfp_loop_t loop;
    EXPECT_FALSE(nfp_get_loop(*b, 0, loop));
    nfp_builder_destroy(b);
}

TEST(PairOutline, PocketCallbackOfTheSearch) {
    pocket_problem_t problem;
    problem.min_pocket_area = 100;
    problem.parts = {{1, 400, 20, 20}, {2, 150, 30, 5}};
    struct Row {
        const char* name;
        int32_t key;
        uint64_t area;
        int32_t width, height;
        int fits;
    };
    for (const Row& r : {Row{"at the minimum area", 7, 100, 100, 100, 0}, Row{"a part fits", 7, 500, 20, 20, 1},
                         Row{"area must be strictly larger", 7, 400, 20, 20, 0},
                         Row{"the other part fits", 7, 401, 30, 5, 1}, Row{"too narrow", 7, 401, 19, 19, 0},
                         Row{"only the asking part would fit", 1, 401, 20, 20, 0},
                         Row{"area above 32 bits", 7, (uint64_t{1} << 33) + 5, 25, 25, 1}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(pocket_callback(&problem, r.key, static_cast<uint32_t>(r.area), static_cast<uint32_t>(r.area >> 32),
                                  r.width, r.height),
                  r.fits);
    }
    nfp_builder_t* b = nfp_builder_setup(-7);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->margin, 7);
    nfp_builder_destroy(b);
}
