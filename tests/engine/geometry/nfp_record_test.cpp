#include "engine/geometry/nfp_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "esicup_shapes.h"
#include "nfp_fixtures.h"

using namespace qlk;
using namespace nfp_test;

namespace {

int fits(void*, int32_t, uint32_t, uint32_t, int32_t, int32_t) { return 1; }

std::vector<point_t> sorted(std::vector<point_t> v) {
    std::sort(v.begin(), v.end(), [](point_t a, point_t b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return v;
}

// Holes as point sets, in a fixed order.
std::vector<std::vector<point_t>> hole_sets(const nfp_t& r) {
    std::vector<std::vector<point_t>> out;
    for (const nfp_loop_t& h : r.holes)
        out.push_back(sorted(h.outline.points));
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](point_t p, point_t q) {
            return p.x != q.x ? p.x < q.x : p.y < q.y;
        });
    });
    return out;
}

nfp_part_t part_of(const Prepared& p) {
    nfp_part_t v;
    v.pairwise = &p.outline;
    return v;
}

struct Builder {
    explicit Builder(int32_t t = 30) { nfp_record_builder_init(b, t); }
    bool fresh(const nfp_part_t& a, const nfp_part_t& f, nfp_t& out) {
        b.a = &a;
        b.b = &f;
        return nfp_build_fresh(b, out);
    }
    void reflected(const nfp_part_t& a, const nfp_part_t& f, const nfp_t& reverse, nfp_t& out) {
        b.a = &a;
        b.b = &f;
        nfp_build_reflected(b, reverse, out);
    }
    nfp_record_builder_t b;
};

}  // namespace

TEST(NfpRecord, ReversedPairIsThePointMirrorWithTheSameHoles) {
    Prepared cup, square;
    ASSERT_TRUE(prepare(cup, c_shape(100, 100, 20, 30), fits));
    ASSERT_TRUE(prepare(square, rect(0, 0, 40, 40)));
    const nfp_part_t c = part_of(cup), s = part_of(square);
    const int32_t t = 30;
    Builder b(t);
    nfp_t ba, ab, fresh_ab;
    ASSERT_TRUE(b.fresh(c, s, ba));  // the cup moves around the square
    ASSERT_EQ(ba.holes_count(), 1);
    b.reflected(s, c, ba, ab);
    ASSERT_TRUE(b.fresh(s, c, fresh_ab));
    EXPECT_EQ(ab.holes_count(), ba.holes_count());
    EXPECT_EQ(ab.holes_count(), fresh_ab.holes_count());

    const int32_t W = ba.width(), H = ba.height();
    EXPECT_EQ(ab.width(), W);
    EXPECT_EQ(ab.height(), H);
    ASSERT_EQ(ab.point_count(), ba.point_count());
    for (size_t i = 0; i < ab.outline.points.size(); ++i)
        EXPECT_EQ(ab.outline.points[i], (point_t{W - ba.outline.points[i].x, H - ba.outline.points[i].y}));
    EXPECT_EQ(ab.outline.max_x_margin, W - (t + 1));
    EXPECT_EQ(ab.outline.max_y_margin, H - (t + 1));
    EXPECT_FALSE(ab.outline.slabs.empty());
    // The mirrored hole box: the reverse's lo limit becomes the hi limit and
    // the other way round, so they differ only by the t + 1 margins.
    const nfp_loop_t& r = ba.holes[0];
    const nfp_loop_t& h = ab.holes[0];
    EXPECT_EQ(h.outline.max_x_margin, W - r.lo_limit_x);
    EXPECT_EQ(h.outline.max_y_margin, H - r.lo_limit_y);
    EXPECT_EQ(h.lo_limit_x, W - r.outline.max_x_margin);
    EXPECT_EQ(h.lo_limit_y, H - r.outline.max_y_margin);
    EXPECT_EQ(h.outline.max_x_margin - h.outline.max_x, t + 1);
    EXPECT_EQ(h.min_x - h.lo_limit_x, t + 1);
    EXPECT_FALSE(h.outline.slabs.empty());
    // And it is what a fresh build gives.
    EXPECT_EQ(sorted(ab.outline.points), sorted(fresh_ab.outline.points));
    EXPECT_EQ(hole_sets(ab), hole_sets(fresh_ab));
    EXPECT_EQ(fresh_ab.holes[0].lo_limit_x, h.lo_limit_x);
    EXPECT_EQ(fresh_ab.holes[0].outline.max_y_margin, h.outline.max_y_margin);
}

TEST(NfpRecord, ReflectionEqualsAFreshBuildOnEveryInstancePair) {
    const std::filesystem::path dir = esicup::data_dir();
    int64_t compared = 0;
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        const auto shapes = esicup::load_shapes(dir / (std::string(name) + ".json"), 100.0);
        ASSERT_FALSE(shapes.empty());
        std::vector<Prepared> parts(shapes.size());
        std::vector<nfp_part_t> views;
        for (size_t i = 0; i < shapes.size(); ++i) {
            ASSERT_TRUE(prepare(parts[i], shapes[i]));
        }
        for (const Prepared& p : parts)
            views.push_back(part_of(p));
        Builder b;
        for (size_t i = 0; i < views.size(); ++i)
            for (size_t j = 0; j < views.size(); ++j) {
                SCOPED_TRACE(testing::Message() << "pair " << i << ", " << j);
                nfp_t reverse, reflected, fresh;
                const bool ok = b.fresh(views[j], views[i], reverse);
                EXPECT_EQ(b.fresh(views[i], views[j], fresh), ok);
                if (!ok)
                    continue;
                b.reflected(views[i], views[j], reverse, reflected);
                ASSERT_EQ(sorted(reflected.outline.points), sorted(fresh.outline.points));
                ASSERT_EQ(hole_sets(reflected), hole_sets(fresh));
                EXPECT_EQ(reflected.outline.max_x_margin, fresh.outline.max_x_margin);
                EXPECT_EQ(reflected.outline.max_y_margin, fresh.outline.max_y_margin);
                ++compared;
            }
    }
    EXPECT_GT(compared, 1000);
}

TEST(NfpRecord, LoopExtremes) {
    struct Row {
        const char* name;
        std::vector<point_t> loop;
        int32_t a, b;
    };
    // Wide diamond: left and right lie farther apart than bottom and top.
    // Even diamond: equal distances take bottom and top.
    for (const Row& r : {Row{"wide", {{0, 5}, {10, 10}, {30, 5}, {10, 0}}, 0, 2},
                         Row{"tall", {{0, 10}, {5, 40}, {10, 10}, {5, 0}}, 3, 1},
                         Row{"even diamond", {{0, 5}, {5, 10}, {10, 5}, {5, 0}}, 3, 1}}) {
        SCOPED_TRACE(r.name);
        point_t min, max;
        int32_t a = -1, b = -1;
        loop_extremes(r.loop, min, max, a, b);
        EXPECT_EQ(a, r.a);
        EXPECT_EQ(b, r.b);
    }
    point_t min, max;
    int32_t a = 0, b = 0;
    loop_extremes(std::vector<point_t>{{3, -2}, {-4, 7}, {1, 1}}, min, max, a, b);
    EXPECT_EQ(min, (point_t{-4, -2}));
    EXPECT_EQ(max, (point_t{3, 7}));
}

TEST(NfpRecord, CopiesShareNothingAndFreeingEmptiesTheRecord) {
    Prepared cup, square;
    ASSERT_TRUE(prepare(cup, c_shape(100, 100, 20, 30), fits));
    ASSERT_TRUE(prepare(square, rect(0, 0, 40, 40)));
    Builder b;
    nfp_t src;
    ASSERT_TRUE(b.fresh(part_of(square), part_of(cup), src));
    ASSERT_EQ(src.holes_count(), 1);
    const size_t bare_size = nfp_record_size(src);
    for (const interval_set_slot_t* slot : {&src.intervals, &src.holes[0].intervals}) {
        auto set = std::make_unique<interval_list_set_t>();
        set->lists.push_back(interval_list_t{{{0, 3}}});
        slot->publish(std::move(set));
    }
    // Each published set counts once.
    EXPECT_EQ(nfp_record_size(src),
              bare_size + interval_set_slot_size(src.intervals) + interval_set_slot_size(src.holes[0].intervals));
    src.preferred = {1, 2};
    nfp_reference_add(src);
    nfp_t copy;
    nfp_copy(copy, src);
    EXPECT_EQ(copy.references.load(), 0);
    EXPECT_EQ(copy.outline.points, src.outline.points);
    EXPECT_NE(copy.outline.points.data(), src.outline.points.data());
    EXPECT_NE(copy.holes[0].outline.points.data(), src.holes[0].outline.points.data());
    ASSERT_TRUE(copy.intervals.get());
    EXPECT_NE(copy.intervals.get(), src.intervals.get());
    EXPECT_EQ(copy.intervals.get()->lists[0].ranges.size(), 1u);
    EXPECT_NE(copy.intervals.get()->lists[0].ranges.data(), src.intervals.get()->lists[0].ranges.data());
    // A hole's chains are copied with it, and so is a reflection's.
    ASSERT_TRUE(copy.holes[0].intervals.get());
    EXPECT_NE(copy.holes[0].intervals.get(), src.holes[0].intervals.get());
    EXPECT_EQ(copy.holes[0].intervals.get()->lists[0].ranges.size(), 1u);
    nfp_t mirrored;
    b.reflected(part_of(cup), part_of(square), src, mirrored);
    ASSERT_EQ(mirrored.holes_count(), 1);
    ASSERT_TRUE(mirrored.holes[0].intervals.get());
    EXPECT_NE(mirrored.holes[0].intervals.get(), src.holes[0].intervals.get());
    const size_t size = nfp_record_size(src);
    EXPECT_GT(size, sizeof(nfp_t) + src.outline.points.size() * sizeof(point_t));
    EXPECT_GT(size, nfp_record_size(nfp_t{}));

    free_prepared_outline(src);
    EXPECT_TRUE(src.outline.points.empty());
    EXPECT_TRUE(src.outline.slabs.empty());
    EXPECT_TRUE(src.holes.empty());
    EXPECT_FALSE(src.intervals.get());
    EXPECT_TRUE(src.preferred.empty());
    // The copy still holds its own.
    EXPECT_EQ(copy.holes_count(), 1);
    EXPECT_EQ(copy.preferred.size(), 2u);
}

TEST(NfpRecord, BoxRecordAndReferenceCounts) {
    nfp_t box;
    nfp_box_record(box, 500, 300, 30);
    EXPECT_EQ(box.point_count(), 0);
    EXPECT_EQ(box.outline.max_x_margin, 531);
    EXPECT_EQ(box.outline.max_y_margin, 331);

    // Far beyond 16 bits, and never below 0.
    for (int i = 0; i < 70000; ++i)
        nfp_reference_add(box);
    EXPECT_EQ(box.references.load(), 70000);
    for (int i = 0; i < 70000; ++i)
        nfp_reference_release(box);
    EXPECT_EQ(nfp_reference_release(box), 0);
    EXPECT_EQ(box.references.load(), 0);
}

TEST(NfpRecord, AnUntraceablePairIsNeverFree) {
    Builder b;
    nfp_part_t missing;
    nfp_t out;
    out.outline.points = {{1, 1}};
    EXPECT_FALSE(b.fresh(missing, missing, out));
    EXPECT_TRUE(out.never_free);
    EXPECT_EQ(out.point_count(), 0);
}
