#include "engine/geometry/nfp_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/geometry/convolution.h"
#include "esicup_small.h"
#include "nfp_fixtures.h"

using namespace qlk;
using namespace nfp_test;

namespace {

struct BuilderDeleter {
    void operator()(nfp_builder_t* b) const { nfp_builder_destroy(b); }
};
using BuilderPtr = std::unique_ptr<nfp_builder_t, BuilderDeleter>;

BuilderPtr make_builder() { return BuilderPtr(nfp_builder_create()); }

std::vector<point_t> without_collinear(const std::vector<point_t>& loop) {
    std::vector<point_t> out;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i)
        if (orientation_sign(loop[(i + n - 1) % n], loop[i], loop[(i + 1) % n]) != side_on)
            out.push_back(loop[i]);
    return out;
}

std::vector<point_t> sorted(std::vector<point_t> v) {
    std::sort(v.begin(), v.end(), [](point_t a, point_t b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return v;
}

// Clockwise convex hull of a point cloud (y up), collinear points left out.
std::vector<point_t> convex_hull(std::vector<point_t> pts) {
    pts = sorted(pts);
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3)
        return pts;
    std::vector<point_t> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && orientation_sign(h[k - 2], h[k - 1], pts[i]) != side_right)
            --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && orientation_sign(h[k - 2], h[k - 1], pts[i - 1]) != side_right)
            --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// Offsets away from loop 0's boundary (and the holes') by at least 2 units:
// outside loop 0 or inside a hole means no overlap, else overlap.
void expect_region_matches_overlap(nfp_builder_t& b, const Prepared& m, const Prepared& f, uint32_t seed,
                                   int samples, bool axis_parallel = false) {
    const std::vector<point_t> outer = loop_points(b.loop0);
    std::vector<std::vector<point_t>> holes;
    for (const pair_outline_t& h : b.holes.holes)
        holes.push_back(loop_points(h));
    std::mt19937 rng(seed);
    const int32_t pad = 20;
    std::uniform_int_distribution<int32_t> rx(b.loop0.min_x - pad, b.loop0.max_x + pad);
    std::uniform_int_distribution<int32_t> ry(b.loop0.min_y - pad, b.loop0.max_y + pad);
    std::vector<point_t> probes;
    for (int i = 0; i < samples; ++i)
        probes.push_back({rx(rng), ry(rng)});
    // Near every vertex too, where faults show first.
    for (const auto* loop : [&] {
             std::vector<const std::vector<point_t>*> all{&outer};
             for (const auto& h : holes)
                 all.push_back(&h);
             return all;
         }())
        for (point_t v : *loop)
            for (point_t d : {point_t{3, 0}, point_t{-3, 0}, point_t{0, 3}, point_t{0, -3}, point_t{2, 2},
                              point_t{-2, -2}, point_t{2, -2}, point_t{-2, 2}})
                probes.push_back({v.x + d.x, v.y + d.y});
    for (point_t t : probes) {
        if (boundary_distance(outer, t) < 2)
            continue;
        bool near_hole = false, in_hole = false;
        for (const auto& h : holes) {
            near_hole = near_hole || boundary_distance(h, t) < 2;
            in_hole = in_hole || classify(h, t) == 1;
        }
        if (near_hole)
            continue;
        const bool free_offset = classify(outer, t) == 2 || in_hole;
        ASSERT_EQ(interiors_overlap(m.points, f.points, t), !free_offset) << "offset " << t.x << "," << t.y;
        if (!axis_parallel)
            continue;
        if (free_offset)
            ASSERT_EQ(overlap_at(m.points, f.points, t), 0) << "offset " << t.x << "," << t.y;
        else
            ASSERT_GT(overlap_at(m.points, f.points, t), 0) << "offset " << t.x << "," << t.y;
    }
}

}  // namespace

TEST(NfpBuilder, ConvexPairsMatchTheConvexConvolution) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> c(-400, 400);
    auto b = make_builder();
    for (int iter = 0; iter < 150; ++iter) {
        SCOPED_TRACE(iter);
        std::vector<point_t> pa, pb;
        for (int i = 0; i < 3 + iter % 11; ++i)
            pa.push_back({c(rng), c(rng)});
        for (int i = 0; i < 3 + iter % 7; ++i)
            pb.push_back({c(rng) / (iter % 3 + 1), c(rng)});
        pa = convex_hull(pa);
        pb = convex_hull(pb);
        if (pa.size() < 3 || pb.size() < 3)
            continue;
        Prepared m, f;
        ASSERT_TRUE(prepare(m, pb));
        ASSERT_TRUE(prepare(f, pa));
        ASSERT_TRUE(pair_compute(*b, m.outline, f.outline));
        std::vector<piece_t> fa(1), mb(1);
        build_piece_records(fa[0], pa);
        build_piece_records(mb[0], pb);
        std::vector<convolution_loop_t> table;
        convolve_piece_sets(table, fa, mb);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(sorted(without_collinear(loop_points(b->loop0))), sorted(without_collinear(table[0].points)));
        EXPECT_EQ(nfp_hole_count(*b), 0);
    }
}

TEST(NfpBuilder, ConcaveStarsRegionMatchesOverlap) {
    auto b = make_builder();
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Prepared m, f;
        ASSERT_TRUE(prepare(m, esicup_small::star(5 + static_cast<int>(seed % 9), seed, 0, 0, 40, 120)));
        ASSERT_TRUE(prepare(f, esicup_small::star(6 + static_cast<int>(seed % 13), seed * 7, 0, 0, 60, 200)));
        ASSERT_TRUE(pair_compute(*b, m.outline, f.outline));
        expect_region_matches_overlap(*b, m, f, seed, 300);
    }
}

TEST(NfpBuilder, SmallPartInsideACavityLeavesAHole) {
    auto b = make_builder();
    Prepared m, f;
    // Cavity 100 x 100, mouth 30: a 40 x 40 square fits inside but cannot
    // pass through the mouth, so its free offsets in the cavity are an island.
    ASSERT_TRUE(prepare(f, c_shape(100, 100, 20, 30), [](void*, int32_t, uint32_t, uint32_t, int32_t, int32_t) { return 1; }));
    ASSERT_TRUE(prepare(m, rect(0, 0, 40, 40)));
    ASSERT_TRUE(pair_compute(*b, m.outline, f.outline));
    ASSERT_EQ(nfp_hole_count(*b), 1);
    const std::vector<point_t> hole = loop_points(b->holes.holes[0]);
    // Free inside the cavity: x in [20, 80], y in [20, 80].
    EXPECT_EQ(sorted(without_collinear(hole)), sorted({{20, 20}, {20, 80}, {80, 80}, {80, 20}}));
    expect_region_matches_overlap(*b, m, f, 3, 400, true);
}

TEST(NfpBuilder, EsicupPairsRegionMatchesOverlap) {
    const auto shapes = esicup_small::shapes();
    auto b = make_builder();
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = 0; j < shapes.size(); ++j) {
            SCOPED_TRACE(testing::Message() << i << " over " << j);
            Prepared m, f;
            ASSERT_TRUE(prepare(m, shapes[i]));
            ASSERT_TRUE(prepare(f, shapes[j]));
            ASSERT_TRUE(pair_compute(*b, m.outline, f.outline));
            expect_region_matches_overlap(*b, m, f, static_cast<uint32_t>(i * 31 + j), 150);
        }
}

TEST(NfpBuilder, RandomCavitiesRegionMatchesOverlap) {
    // A part that fits a cavity but not its mouth, both turned by one random
    // angle: the free offsets inside the cavity form a hole.
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto b = make_builder();
    int with_holes = 0;
    for (int iter = 0; iter < 30; ++iter) {
        SCOPED_TRACE(iter);
        const int32_t w = pick(60, 160), h = pick(60, 160), wall = pick(8, 30);
        const int32_t part_w = pick(20, w - 10), part_h = pick(20, h - 10);
        const int32_t mouth = pick(4, std::min(part_w, part_h) - 6);
        const double angle = iter % 3 == 0 ? 0.0 : std::uniform_real_distribution<double>(0, 6.28)(rng);
        auto turned = [&](std::vector<point_t> pts) {
            for (point_t& p : pts)
                p = {static_cast<int32_t>(std::lround(p.x * std::cos(angle) - p.y * std::sin(angle))),
                     static_cast<int32_t>(std::lround(p.x * std::sin(angle) + p.y * std::cos(angle)))};
            return pts;
        };
        Prepared m, f;
        ASSERT_TRUE(prepare(f, turned(c_shape(w, h, wall, mouth)),
                            [](void*, int32_t, uint32_t, uint32_t, int32_t, int32_t) { return 1; }));
        ASSERT_TRUE(prepare(m, turned(rect(0, 0, part_w, part_h))));
        ASSERT_TRUE(pair_compute(*b, m.outline, f.outline));
        with_holes += nfp_hole_count(*b) > 0;
        expect_region_matches_overlap(*b, m, f, static_cast<uint32_t>(iter), 200, angle == 0.0);
    }
    EXPECT_EQ(with_holes, 30);
}

TEST(NfpBuilder, RunsGridsAndChainsTraceTheSameLoop) {
    // Tiny index parameters force the run method, grid indexes and chains
    // on small pairs; larger stars choose them with the normal parameters.
    auto plain = make_builder();
    auto forced = make_builder();
    forced->params.grid_min = 2;
    forced->params.per_cell = 2;
    int chained = 0, gridded = 0, runs = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Prepared m, f;
        ASSERT_TRUE(prepare(m, esicup_small::star(6 + static_cast<int>(seed % 11), seed, 0, 0, 50, 150)));
        ASSERT_TRUE(prepare(f, esicup_small::star(8 + static_cast<int>(seed % 17), seed * 3, 0, 0, 80, 250)));
        ASSERT_TRUE(pair_compute(*plain, m.outline, f.outline));
        ASSERT_TRUE(pair_compute(*forced, m.outline, f.outline));
        runs += forced->runs_method;
        chained += !forced->index_set.chains.empty();
        gridded += forced->index_set.main.columns > 0;
        EXPECT_EQ(sorted(loop_points(forced->loop0)), sorted(loop_points(plain->loop0)));
    }
    EXPECT_GT(runs, 20);
    EXPECT_GT(chained, 0);
    EXPECT_GT(gridded, 0);
    Prepared big_m, big_f;
    ASSERT_TRUE(prepare(big_m, esicup_small::star(100, 4, 0, 0, 30000, 60000)));
    ASSERT_TRUE(prepare(big_f, esicup_small::star(120, 9, 0, 0, 50000, 120000)));
    ASSERT_TRUE(pair_compute(*plain, big_m.outline, big_f.outline));
    EXPECT_TRUE(plain->runs_method);
    expect_region_matches_overlap(*plain, big_m, big_f, 5, 100);
}
