#include "engine/geometry/pair_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/geometry/sliding_context.h"
#include "nfp_fixtures.h"

using namespace qlk;

namespace {

slab_outline_t slabs_of(std::vector<point_t> pts) {
    slab_outline_t out;
    out.points = std::move(pts);
    monotone_builder_t b;
    b.target = &out;
    b.measure = 1;
    monotone_build(b);
    return out;
}

struct EdgeMap {
    explicit EdgeMap(std::vector<point_t> outline, std::vector<point_t> points) {
        list.points = outline;
        compute_bounds(list);
        build_segments(list, 1, segments);
        slabs = slabs_of(outline);
        ctx.distance.edges = &segments;
        ctx.distance.outline = &slabs;
        ctx.outline_points = std::move(outline);
        ctx.points = std::move(points);
        edge_map_reset(ctx);
    }
    point_list_t list;
    std::vector<segment_t> segments;
    slab_outline_t slabs;
    edge_map_context_t ctx;
};

// Counts the computations; holds each of the first `parties` until all of
// them are inside (at most a few seconds, so a fault fails rather than
// hangs), so that two threads are sure to compute one pair at once.
class CountingSource : public pair_result_source_t {
public:
    explicit CountingSource(int parties) : m_parties(parties) {}
    std::unique_ptr<nfp_t> compute_from_scratch(const pair_cache_outline_t& a,
                                                const pair_cache_outline_t& b) override {
        if (scratch++ < m_parties) {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_arrived;
            m_all_in.notify_all();
            m_all_in.wait_for(lock, std::chrono::seconds(5), [&] { return m_arrived >= m_parties; });
        }
        auto r = std::make_unique<nfp_t>();
        r->outline.points.resize(static_cast<size_t>(1 + a.id + 10 * b.id));
        return r;
    }
    std::unique_ptr<nfp_t> derive_from_reverse(const pair_cache_outline_t&, const pair_cache_outline_t&,
                                               const nfp_t& reverse) override {
        ++derived;
        auto r = std::make_unique<nfp_t>();
        r->outline.points.resize(reverse.outline.points.size());
        return r;
    }
    std::atomic<int> scratch{0};
    std::atomic<int> derived{0};

private:
    const int m_parties;
    int m_arrived = 0;
    std::mutex m_mutex;
    std::condition_variable m_all_in;
};

// Records which operand came first and the points it would emit.
class RecordingKernels : public touching_kernels_t {
public:
    void collect_sub_outline_points(sliding_context_t&) override { ++subs; }
    void probe_window(sliding_context_t&, const slab_outline_t& outline, const void*, int32_t, int32_t,
                      int32_t) override {
        windows.push_back(&outline);
    }
    void compute_touching_offsets(sliding_context_t&, const slab_outline_t& first, point_t first_offset,
                                  const slab_outline_t&, point_t) override {
        firsts.push_back(&first);
        offsets.push_back(first_offset);
    }
    void compute_touching_offsets_multi(sliding_context_t&, const sliding_outline_t&, const void*, int32_t,
                                        int32_t) override {
        ++multi;
    }
    int subs = 0, multi = 0;
    std::vector<const slab_outline_t*> windows, firsts;
    std::vector<point_t> offsets;
};

std::vector<point_t> output_points(const sliding_context_t& ctx) {
    std::vector<point_t> pts;
    for (const probe_point_t& p : ctx.probe.output)
        pts.push_back({p.x, p.y});
    std::sort(pts.begin(), pts.end(), [](point_t a, point_t b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    return pts;
}

}  // namespace

TEST(PairSupport, PointsMapOntoOutlineEdges) {
    // Square (0,0) (0,100) (100,100) (100,0): edge 0 the left side, edge 3 the bottom.
    EdgeMap m(nfp_test::rect(0, 0, 100, 100), {{-2, 50}, {-3, 50}, {1, 101}, {1, 1}, {50, 102}});
    struct Row {
        const char* name;
        int32_t point;
        bool flag;
        int32_t edge;
    };
    for (const Row& r : {Row{"2 units off edge 0", 0, false, 0}, Row{"3 units off", 1, false, -1},
                         Row{"3 units off, asked again", 1, true, -1}, Row{"near vertex 1", 2, false, 0},
                         Row{"near vertex 1, flag", 2, true, 1}, Row{"near vertex 0", 3, false, 3},
                         Row{"near vertex 0, flag", 3, true, 0}, Row{"2 units above edge 1", 4, false, 1}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(point_on_outline_edge(r.point, m.ctx, r.flag), r.edge);
    }
    EXPECT_EQ(m.ctx.edge[1], edge_none);
}

TEST(PairSupport, TwoThreadsComputeOnePairAndShareTheStoredResult) {
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree cache" : "array cache");
        pair_cache_owner_t owner;
        owner.shared = true;
        owner.outline_count = 3;
        pair_cache_outline_t a, b;
        a.id = 1;
        b.id = 2;
        a.tree = b.tree = tree;
        CountingSource source(2);
        const nfp_t* got[2] = {nullptr, nullptr};
        std::thread t0([&] { got[0] = get_or_build_pair_loops(owner, a, b, source); });
        std::thread t1([&] { got[1] = get_or_build_pair_loops(owner, a, b, source); });
        t0.join();
        t1.join();
        EXPECT_EQ(source.scratch.load(), 2);
        ASSERT_NE(got[0], nullptr);
        EXPECT_EQ(got[0], got[1]);
        EXPECT_EQ(got[0]->outline.points.size(), 22u);
        // Cached now: no further computation.
        EXPECT_EQ(get_or_build_pair_loops(owner, a, b, source), got[0]);
        EXPECT_EQ(source.scratch.load(), 2);
    }
}

TEST(PairSupport, ReversePairIsDerivedFromTheStoredOne) {
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree cache" : "array cache");
        pair_cache_owner_t owner;
        owner.outline_count = 4;
        pair_cache_outline_t a, b, c;
        a.id = 1;
        b.id = 3;
        c.id = 0;
        a.tree = b.tree = c.tree = tree;
        CountingSource source(1);
        const nfp_t* ab = get_or_build_pair_loops(owner, a, b, source);
        const nfp_t* ba = get_or_build_pair_loops(owner, b, a, source);
        EXPECT_EQ(source.scratch.load(), 1);
        EXPECT_EQ(source.derived.load(), 1);
        EXPECT_EQ(ba->outline.points.size(), ab->outline.points.size());
        get_or_build_pair_loops(owner, c, a, source);
        get_or_build_pair_loops(owner, a, a, source);
        EXPECT_EQ(source.scratch.load(), 3);
        tree_walk_t walk;
        EXPECT_EQ(tree_walk_start(walk, a.root), tree ? 1 : 0);
    }
}

TEST(PairSupport, SimpleOffsetTestAnswersTheSameInEitherOrder) {
    // The moving outline has more slabs than the fixed one, then fewer.
    sliding_outline_t square, comb;
    square.outline = slabs_of(nfp_test::rect(0, 0, 40, 40));
    comb.outline = slabs_of(nfp_test::c_shape(20, 20, 10, 6));
    ASSERT_LT(square.outline.slabs.size(), comb.outline.slabs.size());
    auto run = [](const sliding_outline_t& fixed, const sliding_outline_t& moving, point_t offset) {
        sliding_context_t ctx;
        ctx.fixed = &fixed;
        ctx.probe.reference = {0, 0};
        test_offset_simple(ctx, moving, nullptr, offset.x, offset.y);
        return output_points(ctx);
    };
    for (point_t t : {point_t{5, 5}, point_t{-15, 20}, point_t{25, -7}}) {
        SCOPED_TRACE(testing::Message() << t.x << "," << t.y);
        const std::vector<point_t> comb_moving = run(square, comb, t);
        // The same placement seen from the other side: the square moves by -t.
        std::vector<point_t> square_moving = run(comb, square, {-t.x, -t.y});
        for (point_t& p : square_moving)
            p = {p.x + t.x, p.y + t.y};
        EXPECT_FALSE(comb_moving.empty());
        EXPECT_EQ(comb_moving, square_moving);
    }
    // With data on a side the kernel runs, the outline with fewer slabs first.
    RecordingKernels k;
    sliding_context_t ctx;
    ctx.kernels = &k;
    ctx.fixed = &square;
    int data = 0;
    test_offset_simple(ctx, comb, &data, 1, 2);
    ctx.fixed = &comb;
    test_offset_simple(ctx, square, &data, 1, 2);
    ASSERT_EQ(k.firsts.size(), 2u);
    EXPECT_EQ(k.firsts[0], &square.outline);
    EXPECT_EQ(k.firsts[1], &square.outline);
    EXPECT_EQ(k.offsets[0], (point_t{0, 0}));
    EXPECT_EQ(k.offsets[1], (point_t{1, 2}));
}

TEST(PairSupport, CandidateEdgesAndWindowsOfSubOutlines) {
    RecordingKernels k;
    sliding_outline_t f;
    f.outline = slabs_of(nfp_test::c_shape(40, 40, 10, 10));
    f.marked = {4, 5};
    f.subs.resize(1);
    f.subs[0].outline = slabs_of(nfp_test::rect(0, 0, 5, 5));
    f.subs[0].corners[0] = {0, 0};
    f.subs[0].corners[2] = {100, 100};
    sliding_context_t ctx;
    ctx.kernels = &k;
    ctx.fixed = &f;
    ctx.probe.first_offset = {1000, 0};
    ctx.emit_marked = ctx.emit_slab_starts = ctx.collect_subs = true;
    collect_candidate_edges(ctx);
    EXPECT_EQ(k.subs, 1);
    const std::vector<point_t> pts = output_points(ctx);
    EXPECT_TRUE(std::find(pts.begin(), pts.end(), point_t{1000 + 50, 35}) != pts.end());
    // A window below and left of the sub-outline's second box skips it.
    test_offset_against_parts(ctx, 10, 10, 20);
    EXPECT_EQ(k.windows.size(), 1u);
    test_offset_against_parts(ctx, 150, 10, 200);
    EXPECT_EQ(k.windows.size(), 3u);
    EXPECT_EQ(k.windows.back(), &f.subs[0].outline);
}

TEST(PairSupport, SlabOutlinesMoveSubOutlineCornersByTheOrigin) {
    sliding_outline_t o;
    o.outline.points = nfp_test::rect(10, 10, 20, 20);
    o.subs.resize(1);
    o.subs[0].outline.points = nfp_test::rect(12, 12, 4, 4);
    o.subs[0].corners[0] = {12, 12};
    o.subs[0].corners[3] = {16, 16};
    monotone_builder_t b;
    b.dx = 10;
    b.dy = 10;
    build_slab_outlines(b, o);
    EXPECT_EQ(o.outline.points[0], (point_t{0, 0}));
    EXPECT_EQ(o.subs[0].outline.points[0], (point_t{2, 2}));
    EXPECT_EQ(o.subs[0].corners[0], (point_t{2, 2}));
    EXPECT_EQ(o.subs[0].corners[3], (point_t{6, 6}));
    EXPECT_FALSE(o.subs[0].outline.slabs.empty());
}

TEST(PairSupport, LoopRecordsAndStores) {
    std::vector<loop_record_t> records;
    loop_record_t& r = loop_record_append(records, 70);
    EXPECT_EQ(r.points.count(), 70);
    EXPECT_GE(r.points.points.capacity(), 80u);
    loop_store_t store;
    EXPECT_EQ(loop_store_init(store, 5, true), 0);
    EXPECT_EQ(store.count, 5);
    EXPECT_EQ(loop_store_init(store, 5, false), 1);
}
