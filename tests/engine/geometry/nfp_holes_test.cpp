#include "engine/geometry/nfp_holes.h"

#include <gtest/gtest.h>

#include "engine/geometry/nfp_builder.h"
#include "nfp_fixtures.h"

using namespace qlk;
using namespace nfp_test;

namespace {

int fits(void*, int32_t, uint32_t, uint32_t, int32_t, int32_t) { return 1; }

pair_outline_t boxed(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    pair_outline_t o;
    o.min_x = x0;
    o.min_y = y0;
    o.max_x = x1;
    o.max_y = y1;
    return o;
}

// A finder over two prepared outlines, as find_holes sets it up.
struct Finder {
    Finder(const Prepared& moving, const Prepared& fixed) {
        hf.moving = &moving.outline;
        hf.fixed = &fixed.outline;
        const bool fixed_more = fixed.outline.count() >= moving.outline.count();
        hf.more = fixed_more ? hf.fixed : hf.moving;
        hf.fewer = fixed_more ? hf.moving : hf.fixed;
        hf.more_area = hf.more->area;
        hf.fewer_area = hf.fewer->area;
        hf.box_offset = {-moving.outline.min_x, -moving.outline.min_y};
    }
    nfp_hole_finder_t hf;
};

}  // namespace

TEST(NfpHoles, PocketSelection) {
    Prepared cup, cup2, small, large_ref;
    ASSERT_TRUE(prepare(cup, c_shape(100, 100, 20, 30), fits));
    ASSERT_TRUE(prepare(cup2, c_shape(100, 100, 20, 30), fits));
    ASSERT_TRUE(prepare(small, rect(0, 0, 40, 40)));
    ASSERT_EQ(cup.outline.pockets.size(), 1u);
    ASSERT_EQ(cup.outline.pockets[0].large, 1);
    // The same cup judged against a larger reference: its pocket holds a part
    // but is not large.
    const std::vector<point_t> pts = c_shape(100, 100, 20, 30);
    const auto marked = outline_marked_vertices(pts);
    const auto hull = outline_hull_indices(pts);
    pair_setup_t s;
    s.target = &large_ref.outline;
    s.points = pts;
    s.marked = marked;
    s.hull = hull;
    s.reference_area = 50'000;  // the 10,600 pocket lies between 10 % and 33 %
    s.pocket_callback = fits;
    ASSERT_TRUE(pair_setup(s));
    ASSERT_EQ(large_ref.outline.pockets[0].large, 0);
    struct Row {
        const char* name;
        const Prepared* moving;
        const Prepared* fixed;
        bool any;
        bool moving_marked, fixed_marked;
    };
    for (const Row& r : {Row{"small part in the fixed cup", &small, &cup, true, false, true},
                         Row{"fixed small part in the moving cup", &cup, &small, true, true, false},
                         Row{"equal parts, large pockets on both", &cup, &cup2, true, true, true},
                         Row{"equal parts, pockets not large", &large_ref, &large_ref, false, false, false},
                         Row{"equal parts, only one large", &cup, &large_ref, false, false, false}}) {
        SCOPED_TRACE(r.name);
        nfp_hole_finder_t hf;
        hf.moving = &r.moving->outline;
        hf.fixed = &r.fixed->outline;
        EXPECT_EQ(select_pockets(hf), r.any);
        EXPECT_EQ(!hf.moving_pockets.empty(), r.moving_marked);
        EXPECT_EQ(!hf.fixed_pockets.empty(), r.fixed_marked);
    }
}

TEST(NfpHoles, MidpointOverlapOfExactlyFivePercentIsNotFree) {
    Prepared m, f;
    ASSERT_TRUE(prepare(m, rect(0, 0, 20, 20)));     // area 400
    ASSERT_TRUE(prepare(f, rect(0, 0, 100, 100)));  // area 10000
    Finder k(m, f);
    // Overlap 1 x 20 = 20 = 5 % of 400; 1 x 19 = 19 below it.
    EXPECT_FALSE(nearly_free_at(k.hf, {-19, 0}));
    EXPECT_TRUE(nearly_free_at(k.hf, {-19, -1}));
    EXPECT_TRUE(nearly_free_at(k.hf, {-30, 0}));
    EXPECT_FALSE(nearly_free_at(k.hf, {40, 40}));
}

TEST(NfpHoles, GateTouchingAnOutlineIsRejected) {
    Prepared m, f;
    ASSERT_TRUE(prepare(m, rect(0, 0, 20, 20)));
    ASSERT_TRUE(prepare(f, rect(0, 0, 100, 100)));
    Finder k(m, f);
    EXPECT_TRUE(outlines_cross_at(k.hf, {-20, 5}));   // touching the left side
    EXPECT_TRUE(outlines_cross_at(k.hf, {-10, 5}));   // crossing it
    EXPECT_FALSE(outlines_cross_at(k.hf, {-21, 5}));  // one unit off
    EXPECT_FALSE(outlines_cross_at(k.hf, {40, 40}));  // inside without contact
}

TEST(NfpHoles, BoxesMatch) {
    struct Row {
        const char* name;
        pair_outline_t a, b;
        bool match;
    };
    for (const Row& r : {Row{"equal", boxed(0, 0, 100, 100), boxed(0, 0, 100, 100), true},
                         Row{"99 %", boxed(0, 0, 100, 100), boxed(0, 0, 100, 99), true},
                         Row{"98 %", boxed(0, 0, 100, 100), boxed(0, 0, 100, 98), false},
                         Row{"shifted", boxed(0, 0, 100, 100), boxed(2, 0, 102, 100), false},
                         Row{"disjoint", boxed(0, 0, 10, 10), boxed(20, 20, 30, 30), false}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(boxes_match(r.a, r.b), r.match);
        EXPECT_EQ(boxes_match(r.b, r.a), r.match);
    }
}

TEST(NfpHoles, AnIslandIsStoredOnceReversedAndClosed) {
    nfp_builder_t* b = nfp_builder_create();
    Prepared m, f;
    ASSERT_TRUE(prepare(f, c_shape(100, 100, 20, 30), fits));
    ASSERT_TRUE(prepare(m, rect(0, 0, 40, 40)));
    ASSERT_TRUE(pair_compute(*b, m.outline, f.outline));
    ASSERT_EQ(nfp_hole_count(*b), 1);
    const pair_outline_t& h = b->holes.holes[0];
    EXPECT_EQ(h.edges.back().end, h.edges.front().start);
    EXPECT_EQ(outline_is_clockwise(loop_points(h)), 1);
    // Seeds on every wall of the island were walked; a later gate in the
    // same island traces a loop matching the stored one and is not kept.
    nfp_hole_finder_t& hf = b->holes;
    for (const trace_ref_t& s : hf.seeds) {
        if (!(s.segment->start == point_t{20, 20} && s.segment->end == point_t{120, 20}))
            continue;
        EXPECT_FALSE(probe_interval(hf, s, {0, 1}, {3, 5}));
    }
    EXPECT_EQ(nfp_hole_count(*b), 1);
    nfp_loop_t loop;
    point_t corner;
    ASSERT_TRUE(nfp_get_loop(*b, 1, loop, &corner));
    EXPECT_EQ(loop.outline.points.size(), 4u);

    // The same cup without pockets that hold a part: no hole is searched.
    Prepared plain;
    ASSERT_TRUE(prepare(plain, c_shape(100, 100, 20, 30)));
    plain.outline.any_large = 0;
    for (pocket_t& p : plain.outline.pockets)
        p.large = 0;
    ASSERT_TRUE(pair_compute(*b, m.outline, plain.outline));
    EXPECT_EQ(nfp_hole_count(*b), 0);
    nfp_builder_destroy(b);
}

TEST(NfpHoles, LoopsBelowATriangleAreNotStored) {
    nfp_hole_finder_t hf;
    outline_clear(hf.hole_scratch, pair_kind_closed);
    outline_append_vertex(hf.hole_scratch, {0, 0});
    outline_append_vertex(hf.hole_scratch, {5, 5});
    store_hole(hf);
    EXPECT_TRUE(hf.holes.empty());
    outline_append_vertex(hf.hole_scratch, {9, 0});
    outline_close(hf.hole_scratch);
    store_hole(hf);
    ASSERT_EQ(hf.holes.size(), 1u);
    EXPECT_EQ(loop_points(hf.holes[0]), (std::vector<point_t>{{0, 0}, {9, 0}, {5, 5}}));
}
