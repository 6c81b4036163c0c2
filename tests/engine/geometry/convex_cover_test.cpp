#include "engine/geometry/convex_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "engine/geometry/loop_chains.h"
#include "engine/geometry/pair_outline.h"
#include "engine/geometry/relation_work_store.h"
#include "esicup_shapes.h"
#include "nfp_fixtures.h"

using namespace qlk;

namespace {

struct Cover {
    std::unique_ptr<relation_work_store_t> store;
    nfp_t record;
    convolution_loop_t region;

    explicit Cover(std::vector<point_t> outline) {
        relation_work_store_create(store);
        record.outline.points = std::move(outline);
    }
    // The published set, or null when the cover failed.
    const interval_list_set_t* run(uint16_t mode = 1) {
        store->target = &record;
        store->mode = mode;
        store->region = mode == 0 ? &region : nullptr;
        store->success = 1;
        build_convex_cover(*store);
        return store->success ? record.intervals.get() : nullptr;
    }
};

std::vector<point_t> piece_points(const std::vector<point_t>& outline, const interval_list_t& list) {
    std::vector<point_t> pts;
    for (const index_range_t& r : list.ranges)
        for (int32_t v = r.lo; v <= r.hi; ++v)
            pts.push_back(outline[static_cast<size_t>(v)]);
    return pts;
}

std::vector<std::vector<int32_t>> as_vertex_lists(const interval_list_set_t& set) {
    std::vector<std::vector<int32_t>> out;
    for (const interval_list_t& l : set.lists) {
        std::vector<int32_t>& v = out.emplace_back();
        for (const index_range_t& r : l.ranges)
            for (int32_t i = r.lo; i <= r.hi; ++i)
                v.push_back(i);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int64_t turn(point_t a, point_t b, point_t c) {
    return int64_t{b.x - a.x} * (c.y - a.y) - int64_t{b.y - a.y} * (c.x - a.x);
}

// The mode-1 properties: every piece is a convex clockwise polygon of
// outline vertices, sampled points inside the outline lie in some piece,
// and sampled points inside a piece lie in or on the outline.
void expect_cover_properties(const std::vector<point_t>& outline, const interval_list_set_t& set, int samples,
                             const std::string& what) {
    std::vector<std::vector<point_t>> pieces;
    for (const interval_list_t& l : set.lists) {
        std::vector<point_t> p = piece_points(outline, l);
        ASSERT_GE(p.size(), 3u) << what;
        const size_t k = p.size();
        for (size_t i = 0; i < k; ++i)
            ASSERT_LE(turn(p[(i + k - 1) % k], p[i], p[(i + 1) % k]), 0) << what << ": piece not convex";
        ASSERT_EQ(outline_is_clockwise(p), 1) << what;
        pieces.push_back(std::move(p));
    }
    int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
    for (point_t p : outline) {
        min_x = std::min(min_x, p.x);
        min_y = std::min(min_y, p.y);
        max_x = std::max(max_x, p.x);
        max_y = std::max(max_y, p.y);
    }
    std::mt19937 rng(17);
    std::uniform_int_distribution<int32_t> rx(min_x, max_x), ry(min_y, max_y);
    int inside = 0;
    for (int s = 0; s < samples; ++s) {
        const point_t q{rx(rng), ry(rng)};
        const int where = nfp_test::classify(outline, q);
        bool in_piece = false;
        for (const std::vector<point_t>& p : pieces) {
            const int c = nfp_test::classify(p, q);
            if (c == 1) {
                ASSERT_NE(where, 2) << what << ": piece reaches outside at " << q.x << "," << q.y;
            }
            in_piece = in_piece || c != 2;
        }
        if (where == 1) {
            ++inside;
            ASSERT_TRUE(in_piece) << what << ": uncovered " << q.x << "," << q.y;
        }
    }
    EXPECT_GT(inside, 0) << what;
}

std::vector<point_t> square_with_midpoints() {
    return {{0, 0}, {0, 50}, {0, 100}, {50, 100}, {100, 100}, {100, 50}, {100, 0}, {50, 0}};
}

}  // namespace

TEST(ConvexCover, WholeOutlineTable) {
    struct Case {
        const char* name;
        std::vector<point_t> outline;
        std::vector<std::vector<int32_t>> pieces;  // vertex lists, sorted
    } cases[] = {
        {"convex: one piece over every vertex", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{0, 1, 2, 3}}},
        {"collinear vertices are not notches", square_with_midpoints(), {{0, 1, 2, 3, 4, 5, 6, 7}}},
        // Clockwise L; vertex 3 (100, 50) is its one notch.
        {"one notch: two pieces cut by a chord from it",
         {{0, 0}, {0, 100}, {100, 100}, {100, 50}, {200, 50}, {200, 0}},
         {{0, 1, 2, 3}, {0, 3, 4, 5}}},
    };
    for (Case& c : cases) {
        Cover cover(c.outline);
        const interval_list_set_t* set = cover.run();
        ASSERT_TRUE(set) << c.name;
        EXPECT_EQ(as_vertex_lists(*set), c.pieces) << c.name;
        EXPECT_EQ(cover.store->largest_piece, static_cast<int32_t>(c.pieces.front().size())) << c.name;
    }
}

TEST(ConvexCover, TrialSplitLeavesThePieceAndSharesTheChord) {
    const std::vector<point_t> l_shape{{0, 0}, {0, 100}, {100, 100}, {100, 50}, {200, 50}, {200, 0}};
    cover_sub_polygon_t whole;
    cover_sub_polygon_from_chain(whole, l_shape, 0, 5);
    ASSERT_EQ(whole.notches, std::vector<int32_t>{3});
    edge_cut_cache_t cache;
    edge_cut_cache_reset(cache, 6);
    cover_sub_polygon_t a, b;
    EXPECT_FALSE(trial_notch_split(whole, 1, cache, a, b));  // no such notch
    ASSERT_TRUE(trial_notch_split(whole, 0, cache, a, b));
    EXPECT_EQ(whole.ranges.size(), 1u);
    EXPECT_EQ(whole.notches.size(), 1u);
    std::vector<int32_t> va, vb;
    cover_sub_polygon_vertices(a, va);
    cover_sub_polygon_vertices(b, vb);
    // From the notch to its partner, and from the partner back to the notch.
    EXPECT_EQ(va, (std::vector<int32_t>{3, 4, 5, 0}));
    EXPECT_EQ(vb, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(a.notches.empty());
    EXPECT_TRUE(b.notches.empty());
}

TEST(ConvexCover, PocketModeTable) {
    const std::vector<point_t> square{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    struct Case {
        const char* name;
        std::vector<point_t> outline;
        std::vector<std::vector<int32_t>> pieces;  // empty: the cover fails
    } cases[] = {
        {"every vertex on the region: one single-vertex piece per edge", square_with_midpoints(),
         {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}}},
        // A V-shaped pocket from the top edge: the pocket's piece leaves out
        // its last vertex, which starts the next edge.
        {"pocket", {{0, 0}, {0, 100}, {40, 100}, {50, 60}, {60, 100}, {100, 100}, {100, 0}},
         {{0}, {1}, {2, 3}, {4}, {5}, {6}}},
        // The top edge leaves the region twice on one region edge after a
        // pocket was covered: the run fails and stores nothing.
        {"inconsistent region", {{0, 0}, {0, 100}, {30, 105}, {70, 105}, {100, 100}, {100, 0}, {50, 20}}, {}},
        // A vertex outside the top edge lies on the wrong side of the line
        // from the one that took the left edge's place to the region vertex.
        {"outside past the previous replacement", {{0, 0}, {-5, 50}, {0, 100}, {50, 105}, {100, 100}, {100, 0}}, {}},
        // A vertex outside the left edge turns left from the next region edge.
        {"outside beyond the next region edge", {{0, 0}, {-5, 120}, {0, 100}, {100, 100}, {100, 0}}, {}},
        // Only one vertex outside an edge: it takes the region vertex's place.
        {"one vertex outside", {{0, 0}, {-5, 50}, {0, 100}, {100, 100}, {100, 0}}, {{0}, {1}, {2}, {3}, {4}}},
    };
    for (Case& c : cases) {
        Cover cover(c.outline);
        cover.region.points = square;
        const interval_list_set_t* set = cover.run(0);
        if (c.pieces.empty()) {
            EXPECT_FALSE(set) << c.name;
            EXPECT_EQ(cover.store->success, 0) << c.name;
            EXPECT_FALSE(cover.record.intervals.get()) << c.name;
            continue;
        }
        ASSERT_TRUE(set) << c.name;
        EXPECT_EQ(as_vertex_lists(*set), c.pieces) << c.name;
    }
}

TEST(ConvexCover, RandomOutlinesKeepTheCoverProperties) {
    // Below and above the twenty notches where the middle-notch trials start.
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        const int n = 6 + static_cast<int>(seed * 11 % 150);
        const std::vector<point_t> star = esicup::star(n, seed, 0, 0, 20000, 100000);
        Cover cover(star);
        const interval_list_set_t* set = cover.run();
        ASSERT_TRUE(set) << "seed " << seed;
        expect_cover_properties(star, *set, 1500, "star " + std::to_string(seed));
    }
    // A comb: many notches in a row, with collinear runs.
    std::vector<point_t> comb{{0, 0}, {0, 1000}};
    for (int32_t i = 0; i < 30; ++i) {
        comb.push_back({100 * i + 50, 1000});
        comb.push_back({100 * i + 50, 300});
        comb.push_back({100 * i + 100, 300});
        comb.push_back({100 * i + 100, 1000});
    }
    comb.push_back({3100, 1000});
    comb.push_back({3100, 0});
    Cover cover(comb);
    const interval_list_set_t* set = cover.run();
    ASSERT_TRUE(set);
    expect_cover_properties(comb, *set, 3000, "comb");
}

// Pockets against the hull: every pocket piece is convex and lies outside
// the outline (it covers part of the pocket, never the outline's inside),
// every single-vertex piece names an edge along the hull, and every edge
// of the outline either runs along the hull or belongs to a pocket piece.
TEST(ConvexCover, PocketPiecesLieInTheirPockets) {
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        const int n = 8 + static_cast<int>(seed * 13 % 120);
        const std::vector<point_t> star = esicup::star(n, 900 + seed, 0, 0, 20000, 100000);
        Cover cover(star);
        for (const int32_t i : outline_hull_indices(star))
            cover.region.points.push_back(star[static_cast<size_t>(i)]);
        const interval_list_set_t* set = cover.run(0);
        ASSERT_TRUE(set) << "seed " << seed;
        const std::vector<point_t>& hull = cover.region.points;
        auto on_hull = [&](point_t p) { return nfp_test::classify(hull, p) == 0; };
        std::vector<uint8_t> edge_seen(star.size(), 0);
        std::vector<std::vector<point_t>> pockets;
        for (const interval_list_t& l : set->lists) {
            std::vector<point_t> p = piece_points(star, l);
            if (p.size() == 1) {
                const int32_t i = l.ranges[0].lo;
                EXPECT_TRUE(on_hull(star[static_cast<size_t>(i)]) && on_hull(star[(static_cast<size_t>(i) + 1) % star.size()]))
                    << "seed " << seed << " edge " << i;
                edge_seen[static_cast<size_t>(i)] = 1;
                continue;
            }
            for (const index_range_t& r : l.ranges)
                for (int32_t v = r.lo; v <= r.hi; ++v)
                    edge_seen[static_cast<size_t>(v)] = 1;
            if (p.size() < 3)
                continue;
            const size_t k = p.size();
            for (size_t i = 0; i < k; ++i)
                ASSERT_GE(turn(p[(i + k - 1) % k], p[i], p[(i + 1) % k]), 0) << "seed " << seed;
            pockets.push_back(std::move(p));
        }
        for (size_t i = 0; i < star.size(); ++i)
            EXPECT_TRUE(edge_seen[i]) << "seed " << seed << ": edge " << i << " in no piece";
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int32_t> c(-100000, 100000);
        for (int s = 0; s < 1500; ++s) {
            const point_t q{c(rng), c(rng)};
            for (const std::vector<point_t>& p : pockets)
                if (nfp_test::classify(p, q) == 1) {
                    ASSERT_NE(nfp_test::classify(star, q), 1) << "seed " << seed << ": " << q.x << "," << q.y;
                    ASSERT_EQ(nfp_test::classify(hull, q), 1) << "seed " << seed;
                }
        }
    }
}

// A hole runs counter-clockwise. Its pockets against its own hull, taken
// its way round, are those of its mirror image: the clockwise loop with the
// same vertex numbers. Likewise the loop's chains through the default
// source (loop_chains.h) are the same in both orientations, in both modes.
TEST(ConvexCover, CounterClockwiseLoopsCoverLikeTheirMirrorImage) {
    std::vector<std::vector<point_t>> loops;
    for (uint32_t seed = 1; seed <= 12; ++seed)
        loops.push_back(esicup::star(8 + static_cast<int>(seed * 17 % 90), 300 + seed, 0, 0, 20000, 100000));
    loops.push_back({{0, 0}, {0, 100}, {40, 100}, {50, 60}, {60, 100}, {100, 100}, {100, 0}});
    loops.push_back(square_with_midpoints());
    for (size_t i = 0; i < loops.size(); ++i) {
        const std::vector<point_t>& cw = loops[i];
        ASSERT_EQ(outline_is_clockwise(cw), 1) << i;
        std::vector<point_t> ccw;
        for (const point_t p : cw)
            ccw.push_back({-p.x, p.y});
        for (uint16_t mode = 0; mode < 2; ++mode) {
            Cover a(cw), b(ccw);
            ASSERT_TRUE(loop_hull_region(cw, a.region));
            ASSERT_TRUE(loop_hull_region(ccw, b.region));
            const interval_list_set_t* sa = a.run(mode);
            const interval_list_set_t* sb = b.run(mode);
            ASSERT_TRUE(sa) << i << " mode " << mode;
            ASSERT_TRUE(sb) << i << " mode " << mode;
            EXPECT_EQ(as_vertex_lists(*sb), as_vertex_lists(*sa)) << i << " mode " << mode;
            // The hole of a record, covered through the default source.
            nfp_t record;
            record.holes.emplace_back().outline.points = ccw;
            ASSERT_EQ(cover_loop_chains(nullptr, record, 1, mode), 1) << i << " mode " << mode;
            EXPECT_EQ(as_vertex_lists(*record.holes[0].intervals.get()), as_vertex_lists(*sa)) << i << " mode " << mode;
        }
    }
}

TEST(ConvexCover, NoFitLoopsOfInstancePairsKeepTheCoverProperties) {
    const std::vector<std::vector<point_t>> shapes = esicup::load_all(100.0);
    std::vector<nfp_test::Prepared> prepared(shapes.size());
    int covered = 0;
    for (size_t i = 0; i + 1 < shapes.size() && covered < 16; i += std::max<size_t>(1, shapes.size() / 16)) {
        nfp_test::Prepared &a = prepared[i], &b = prepared[i + 1];
        ASSERT_TRUE(nfp_test::prepare(a, shapes[i]));
        ASSERT_TRUE(nfp_test::prepare(b, shapes[i + 1]));
        nfp_t rec;
        if (!nfp_test::build_pair_record(a, b, rec))
            continue;
        Cover cover(rec.outline.points);
        const interval_list_set_t* set = cover.run();
        ASSERT_TRUE(set) << "pair " << i;
        expect_cover_properties(cover.record.outline.points, *set, 800, "pair " + std::to_string(i));
        ++covered;
    }
    EXPECT_GE(covered, 8);
}

TEST(ConvexCover, LargeOutlineCacheHoldsOnlyThePairsAsked) {
    const int n = 3000;
    const std::vector<point_t> star = esicup::star(n, 3, 0, 0, 400000, 1000000);
    Cover cover(star);
    const interval_list_set_t* set = cover.run();
    ASSERT_TRUE(set);
    const size_t asked = cover.store->cuts.cuts.size();
    EXPECT_GT(asked, 0u);
    EXPECT_LT(asked, size_t{n} * n / 20);
    // A square table for this outline would hold 4096 x 4096 cells of 17 bytes.
    EXPECT_LT(relation_work_store_size(*cover.store), size_t{4096} * 4096 * 17 / 20);
    expect_cover_properties(star, *set, 400, "3000-vertex star");
}

TEST(ConvexCover, PublishedSetStaysAndFailedRunStoresNothing) {
    Cover cover({{0, 0}, {0, 100}, {100, 100}, {100, 50}, {200, 50}, {200, 0}});
    const interval_list_set_t* first = cover.run();
    ASSERT_TRUE(first);
    // A second cover of the same record keeps the published set.
    EXPECT_EQ(cover.run(), first);
    // Without the success flag nothing runs.
    nfp_t other;
    other.outline.points = cover.record.outline.points;
    cover.store->target = &other;
    cover.store->success = 0;
    build_convex_cover(*cover.store);
    EXPECT_FALSE(other.intervals.get());
    // A reflected copy carries the set; freeing the record drops it.
    nfp_t copy;
    nfp_copy(copy, cover.record);
    ASSERT_TRUE(copy.intervals.get());
    EXPECT_NE(copy.intervals.get(), first);
    EXPECT_EQ(as_vertex_lists(*copy.intervals.get()), as_vertex_lists(*first));
    free_prepared_outline(cover.record);
    EXPECT_FALSE(cover.record.intervals.get());
}

// Eight threads cover the same records at once, each with its own store,
// while readers look at the sets: every record ends with one set, equal to
// a cover made alone, and a reader sees either none or a whole one.
TEST(ConvexCover, CoverPublishStress) {
    constexpr int records = 12;
    std::vector<std::vector<point_t>> outlines;
    std::vector<std::vector<std::vector<int32_t>>> expected;
    for (int r = 0; r < records; ++r) {
        outlines.push_back(esicup::star(10 + 7 * r, 40 + static_cast<uint32_t>(r), 0, 0, 2000, 9000));
        Cover alone(outlines.back());
        const interval_list_set_t* set = alone.run();
        ASSERT_TRUE(set);
        expected.push_back(as_vertex_lists(*set));
    }
    std::vector<std::unique_ptr<nfp_t>> shared;
    for (const std::vector<point_t>& o : outlines) {
        shared.push_back(std::make_unique<nfp_t>());
        shared.back()->outline.points = o;
    }
    std::atomic<bool> go{false};
    std::atomic<int> bad_reads{0};
    std::vector<const interval_list_set_t*> seen(8 * records, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            std::unique_ptr<relation_work_store_t> store;
            relation_work_store_create(store);
            while (!go.load())
                std::this_thread::yield();
            for (int k = 0; k < records; ++k) {
                const int r = (k + t) % records;
                // Read a neighbour's set before covering this one.
                if (const interval_list_set_t* s = shared[static_cast<size_t>((r + 1) % records)]->intervals.get())
                    if (as_vertex_lists(*s) != expected[static_cast<size_t>((r + 1) % records)])
                        bad_reads.fetch_add(1);
                store->target = shared[static_cast<size_t>(r)].get();
                store->mode = 1;
                store->success = 1;
                build_convex_cover(*store);
                seen[static_cast<size_t>(t * records + r)] = shared[static_cast<size_t>(r)]->intervals.get();
            }
        });
    go.store(true);
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(bad_reads.load(), 0);
    for (int r = 0; r < records; ++r) {
        const interval_list_set_t* set = shared[static_cast<size_t>(r)]->intervals.get();
        ASSERT_TRUE(set);
        EXPECT_EQ(as_vertex_lists(*set), expected[static_cast<size_t>(r)]);
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ(seen[static_cast<size_t>(t * records + r)], set) << "thread " << t << " record " << r;
    }
}
