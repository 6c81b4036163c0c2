#include "engine/geometry/nfp_tracer.h"

#include <gtest/gtest.h>

#include "nfp_fixtures.h"

using namespace qlk;

namespace {

pair_edge_t edge(point_t a, point_t b) {
    pair_edge_t e;
    e.start = a;
    e.end = b;
    e.dx = b.x - a.x;
    e.dy = b.y - a.y;
    edge_refresh(e);
    return e;
}

// An index set over hand-made segments, and a tracer on it.
struct Arrangement {
    explicit Arrangement(const std::vector<std::pair<point_t, point_t>>& segs) {
        segment_set_reset(set);
        for (const auto& [a, b] : segs) {
            set.segments.edges.push_back(edge(a, b));
            set.tags.push_back({tag_fixed, static_cast<int32_t>(set.tags.size())});
            widen_box_by_box(set.segments, set.segments.edges.back());
        }
        index_set_build(index, set, index_params_t{}, run_stats_t{}, false, 3, 0.33);
        tracer.index_set = &index;
    }
    trace_ref_t ref(int k) {
        const pair_edge_t* s = &set.segments.edges[static_cast<size_t>(k)];
        for (size_t i = 0; i < index.main.items.size(); ++i)
            if (index.main.items[i].segment == s)
                return {s, static_cast<int32_t>(i), -1};
        return {};
    }
    // The best after considering the candidates in order, on segment c from position p.
    const pair_edge_t* best(int c, std::vector<int> candidates, rational_t p = {0, 1}) {
        tracer.current = ref(c);
        tracer.position = p;
        tracer.best = trace_best_t{};
        for (int k : candidates)
            tracer_consider(tracer, ref(k));
        return tracer.best.ref.segment;
    }
    const pair_edge_t* seg(int k) { return &set.segments.edges[static_cast<size_t>(k)]; }

    segment_set_t set;
    index_set_t index;
    nfp_tracer_t tracer;
};

}  // namespace

TEST(NfpTracer, CandidateChoice) {
    Arrangement a({{{0, 0}, {10, 0}},      // 0 current
                   {{5, -5}, {5, 5}},      // 1 crosses at 0.5, straight up
                   {{7, -5}, {3, 5}},      // 2 crosses at 0.5, ends further left
                   {{5, -5}, {5, 8}},      // 3 collinear with 1, reaches further
                   {{10, 0}, {8, 5}},      // 4 left turn at the end
                   {{8, -5}, {8, 5}},      // 5 crosses at 0.8
                   {{10, -5}, {10, 6}},    // 6 crosses exactly at the end
                   {{5, 5}, {5, 0}},       // 7 only touches the line with its end
                   {{5, 0}, {15, 0}},      // 8 collinear overlap past the end
                   {{8, 0}, {20, 0}},      // 9 collinear overlap reaching further
                   {{10, 0}, {12, -4}},    // 10 right turn at the end
                   {{10, 0}, {14, -4}}});  // 11 right turn, less sharp
    struct Row {
        const char* name;
        std::vector<int> candidates;
        int best;
    };
    for (const Row& r : {Row{"same position: end further left wins", {1, 2}, 2},
                         Row{"same position, other order", {2, 1}, 2},
                         Row{"collinear ends: the one reaching further", {1, 3}, 3},
                         Row{"collinear ends, other order", {3, 1}, 3},
                         Row{"crossing before the end beats a left turn", {4, 5}, 5},
                         Row{"left turn does not beat an earlier crossing", {5, 4}, 5},
                         Row{"left turn at the end beats an end crossing by direction", {6, 4}, 4},
                         Row{"an end crossing does not beat a sharper left turn", {4, 6}, 4},
                         Row{"touching the line with an end is ignored", {7}, -1},
                         Row{"collinear overlap continues on the longer", {8, 9}, 9},
                         Row{"collinear overlap, other order", {9, 8}, 9},
                         Row{"a left turn beats a collinear overlap", {9, 4}, 4},
                         Row{"right turns: the one turning least", {10, 11}, 11},
                         Row{"right turns, other order", {11, 10}, 11},
                         Row{"a collinear overlap beats a right turn", {10, 9}, 9}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(a.best(0, r.candidates), r.best < 0 ? nullptr : a.seg(r.best));
    }
    // A crossing behind the entry position is no candidate.
    EXPECT_EQ(a.best(0, {1}, {6, 10}), nullptr);
    a.best(0, {9});
    EXPECT_EQ(a.tracer.best.kind, enter_collinear);
    EXPECT_EQ(compare_nonneg_rationals(a.tracer.best.entry, {2, 12}), 0);
}

TEST(NfpTracer, StartIsTheTopMostOfTheLeftMostStarts) {
    Arrangement a({{{3, 9}, {0, 20}},  // reaches x = 0 only with its end
                   {{0, 0}, {5, 5}},
                   {{0, 6}, {4, 2}},
                   {{0, 6}, {4, 9}},  // same start, turns further left
                   {{1, 50}, {2, 60}}});
    trace_ref_t start;
    ASSERT_TRUE(tracer_find_start(a.tracer, false, start));
    EXPECT_EQ(start.segment, a.seg(3));
}

TEST(NfpTracer, TriangleClosesOnTheFifthVertex) {
    Arrangement a({{{0, 0}, {0, 10}}, {{0, 10}, {10, 0}}, {{10, 0}, {0, 0}}});
    ASSERT_TRUE(trace_outer(a.tracer, nullptr));
    const std::vector<point_t> loop = nfp_test::loop_points(a.tracer.output);
    EXPECT_EQ(loop, (std::vector<point_t>{{0, 10}, {10, 0}, {0, 0}}));
    EXPECT_EQ(a.tracer.flags.size(), 3u);
    EXPECT_EQ(a.tracer.output.edges.back().end, (point_t{0, 10}));
    // Traversed segments carry the mark bits.
    for (const index_item_t& it : a.index.main.items)
        EXPECT_EQ(it.marks, 1);
}

TEST(NfpTracer, CollinearOverlapVertexIsCleanedAway) {
    Arrangement a({{{0, 0}, {0, 10}}, {{0, 10}, {6, 10}}, {{4, 10}, {10, 10}}, {{10, 10}, {10, 0}}, {{10, 0}, {0, 0}}});
    ASSERT_TRUE(trace_outer(a.tracer, nullptr));
    EXPECT_EQ(nfp_test::loop_points(a.tracer.output),
              (std::vector<point_t>{{0, 10}, {6, 10}, {10, 10}, {10, 0}, {0, 0}}));
    EXPECT_EQ(a.tracer.flags, (std::vector<uint8_t>{0, 1, 0, 0, 0}));
    pair_outline_t loop;
    pair_outline_copy(loop, a.tracer.output);
    std::vector<uint8_t> flags;
    ASSERT_TRUE(loop_cleanup(loop, flags, &a.tracer.flags));
    EXPECT_EQ(nfp_test::loop_points(loop), (std::vector<point_t>{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
}

TEST(NfpTracer, DeadEndFails) {
    Arrangement a({{{0, 0}, {0, 10}}, {{0, 10}, {10, 10}}});
    EXPECT_FALSE(trace_outer(a.tracer, nullptr));
    EXPECT_EQ(a.tracer.state, enter_none);
    EXPECT_EQ(a.tracer.output.count(), 1);
}

TEST(NfpTracer, LoopCleanup) {
    struct Row {
        const char* name;
        std::vector<point_t> loop;
        std::vector<uint8_t> tracer_flags;  // empty: none
        bool ok;
        std::vector<point_t> out;
    };
    const std::vector<point_t> square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (const Row& r : {
             Row{"nothing to remove", square, {}, true, square},
             Row{"collinear mid-edge vertex", {{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}}, {}, true, square},
             Row{"collinear anchor", {{0, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {}, true,
                 {{0, 10}, {10, 10}, {10, 0}, {0, 0}}},
             Row{"flagged duplicate", {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}, {0, 0, 1, 0, 0}, true, square},
             Row{"every vertex flagged", square, {1, 1, 1, 1}, false, square},
         }) {
        SCOPED_TRACE(r.name);
        pair_outline_t l;
        outline_clear(l, pair_kind_closed);
        for (point_t p : r.loop)
            outline_append_vertex(l, p);
        outline_close(l);
        std::vector<uint8_t> flags;
        EXPECT_EQ(loop_cleanup(l, flags, r.tracer_flags.empty() ? nullptr : &r.tracer_flags), r.ok);
        EXPECT_EQ(nfp_test::loop_points(l), r.out);
    }
}

TEST(NfpTracer, CrossingPrimitives) {
    const pair_edge_t c = edge({0, 0}, {10, 0});
    int64_t cross = 0;
    EXPECT_TRUE(pair_edges_parallel(edge({0, 5}, {20, 5}), c, cross));
    EXPECT_FALSE(pair_edges_parallel(edge({2, -4}, {2, 4}), c, cross));
    rational_t ts, tc;
    ASSERT_TRUE(pair_edges_cross(edge({2, -4}, {2, 4}), c, cross, ts, tc));
    EXPECT_EQ(compare_nonneg_rationals(ts, {1, 2}), 0);
    EXPECT_EQ(compare_nonneg_rationals(tc, {1, 5}), 0);
    EXPECT_GT(tc.den, 0);
    EXPECT_FALSE(pair_edges_cross(edge({12, -4}, {12, 4}), c, cross, ts, tc));
    const rational_t t = pair_edge_parameter(edge({10, 0}, {0, 0}), {4, 0});
    EXPECT_EQ(compare_nonneg_rationals(t, {6, 10}), 0);
}
