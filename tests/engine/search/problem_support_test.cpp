#include "engine/search/problem_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/search/prep_stages.h"

using namespace qlk;

namespace {

point_list_t box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    point_list_t l;
    l.points = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    compute_bounds(l);
    return l;
}

// Parts 0..k, each its own entry, search outline the given box.
std::unique_ptr<nesting_problem_t> problem_of(const std::vector<point_list_t>& outlines) {
    auto p = problem_create(0);
    for (size_t i = 0; i < outlines.size(); ++i) {
        shape_entry_t e;
        e.part = static_cast<int32_t>(i);
        e.outline = outlines[i];
        p->shape_entries.push_back(e);
        problem_part_t& part = p->parts.emplace_back();
        part.entry = static_cast<int32_t>(i);
        part.search_outline = outlines[i];
        outline_measures(part.search_outline, part.search_metrics);
    }
    return p;
}

variant_placement_t placed(int32_t entry, int32_t x, int32_t y) {
    variant_placement_t pl;
    pl.entry = entry;
    pl.x = x;
    pl.y = y;
    return pl;
}

}  // namespace

TEST(ProblemSupport, BandWeights) {
    struct Row {
        double p;
        int32_t mode, weight;
    };
    for (const Row& r : {Row{4, 0, 75}, Row{5, 0, 100}, Row{50, 0, 300}, Row{12, 0, 130}, Row{49, 1, 390},
                         Row{49.99, 1, 399}, Row{50, 1, 450}, Row{0, 1, 125}, Row{7, 2, 170}, Row{35, 3, 362},
                         Row{100, 5, 600}}) {
        SCOPED_TRACE(testing::Message() << r.p << " mode " << r.mode);
        EXPECT_EQ(band_weight(r.p, r.mode), r.weight);
    }
}

TEST(ProblemSupport, QuadPointTest) {
    // A slanted parallelogram.
    const point_t q[4] = {{0, 0}, {100, 0}, {150, 80}, {50, 80}};
    struct Row {
        point_t e;
        int result;
    };
    for (const Row& r : {Row{{75, 40}, 1}, Row{{50, 0}, 0}, Row{{125, 40}, 0}, Row{{0, 0}, 0}, Row{{50, 81}, 2},
                         Row{{-10, 10}, 2}, Row{{200, 40}, 2}, Row{{50, -1}, 2}}) {
        SCOPED_TRACE(testing::Message() << r.e.x << "," << r.e.y);
        EXPECT_EQ(quad_point_test(q, r.e), r.result);
    }
}

TEST(ProblemSupport, SortCandidatesOrdersLikeAStandardSort) {
    std::mt19937 rng(7);
    for (int n : {0, 1, 2, 8, 9, 33, 500}) {
        SCOPED_TRACE(n);
        std::vector<int32_t> v(static_cast<size_t>(n));
        for (int32_t& x : v)
            x = static_cast<int32_t>(rng() % 50);
        std::vector<int32_t> want = v;
        std::sort(want.begin(), want.end());
        sort_candidates(v.data(), n, [](int32_t a, int32_t b) { return a < b; });
        EXPECT_EQ(v, want);
    }
}

TEST(ProblemSupport, RelationRequestsOncePerKeyPair) {
    auto p = problem_of({box(0, 0, 100, 50)});
    EXPECT_EQ(request_relation_data(*p, 0, 0, 0), 0);
    EXPECT_EQ(request_relation_data(*p, 0, 3, 4), 1);
    EXPECT_EQ(request_relation_data(*p, 0, 3, 4), 0);
    EXPECT_EQ(request_relation_data(*p, 0, 4, 3), 1);
    const problem_part_t& part = p->parts[0];
    ASSERT_EQ(part.relation_requests.size(), 2u);
    EXPECT_EQ(part.relation_requests[0].data.count, -1);
    const std::vector<prep_job_t>& jobs = current_jobs(*p);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].request, data_relation_outline);
    EXPECT_EQ(jobs[1].other, 1);
    EXPECT_EQ(jobs[1].weight, part.search_metrics.perimeter);
}

TEST(ProblemSupport, MemberLists) {
    // Part 0 a plain box; part 1 a larger box with complement parts 2 and 3
    // and further part 4.
    auto p = problem_of({box(0, 0, 100, 100), box(0, 0, 300, 200), box(-10, -10, 0, 0), box(300, 200, 320, 220),
                         box(0, 0, 310, 210)});
    {
        shape_variants_t shape;
        shape.constructions.resize(1);
        shape.constructions[0].quality = 4;
        variant_record_t v;
        v.placements = {placed(0, 10, 20)};
        member_list_t list;
        build_member_list(*p, list, shape, v);
        ASSERT_EQ(list.members.size(), 1u);
        EXPECT_EQ(list.main_member, 0);
        EXPECT_EQ(list.primary, (std::vector<int32_t>{0}));
        EXPECT_EQ(list.members[0].complement_link, -1);
        EXPECT_EQ(list.members[0].alternative_link, -2);
        EXPECT_EQ(list.members[0].quality, 4);
        EXPECT_EQ(list.left, 0);
        EXPECT_EQ(list.right, 0);
        EXPECT_FALSE(list.grow_b);
    }
    p->parts[1].complement[0] = 2;
    p->parts[1].complement[1] = 3;
    p->parts[1].composite_part = 4;
    shape_variants_t shape;
    shape.constructions.resize(3);
    shape.constructions[1].words[4] = 40;  // spaced, followed by its second copy
    shape.constructions[2] = shape.constructions[1];
    shape.constructions[2].words[4] = 0;
    shape.constructions[2].second_copy = 1;
    variant_record_t v;
    v.placements = {placed(0, 0, 0), placed(1, 500, 0), placed(1, 500, 0)};
    v.placements[1].grow_b[2] = 3;
    member_list_t list;
    build_member_list(*p, list, shape, v);
    // n = 3; complements for both part-1 records; a further record only for
    // the unspaced one.
    ASSERT_EQ(list.members.size(), 3u + 4u + 1u);
    EXPECT_EQ(list.primary, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(list.main_member, 1);
    EXPECT_TRUE(list.grow_b);
    EXPECT_EQ(list.members[1].spacing, 40);
    EXPECT_EQ(list.members[1].complement_link, 3);
    EXPECT_EQ(list.members[2].complement_link, 5);
    EXPECT_EQ(list.members[3].part, 2);
    EXPECT_EQ(list.members[4].part, 3);
    EXPECT_EQ(list.members[4].alternative_link, -1);
    EXPECT_EQ(list.members[1].alternative_link, -2);
    EXPECT_EQ(list.members[2].alternative_link, 7);
    EXPECT_EQ(list.members[7].part, 4);
    EXPECT_EQ(list.members[7].offset_x, 500);
    // Primary box 0..800 x 0..200 inside all 0..820 x -10..220.
    EXPECT_EQ(list.left, 0);
    EXPECT_EQ(list.bottom, 10);
    EXPECT_EQ(list.right, -20);
    EXPECT_EQ(list.top, -20);
}

TEST(ProblemSupport, IntLists) {
    std::vector<int32_t> a = {1, 2}, b = {3};
    int_list_append_all(a, b);
    EXPECT_EQ(a, (std::vector<int32_t>{1, 2, 3}));
    int_list_append_all(a, a);
    EXPECT_EQ(a.size(), 6u);
    int_list_copy(b, a);
    EXPECT_EQ(b, a);
}
