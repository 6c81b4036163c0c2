#include "engine/search/prep_stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/support/worker_pool.h"
#include "problem_fixture.h"

namespace {

TEST(PrepStages, Dealing) {
    struct Row {
        const char* name;
        int32_t count, workers;
        std::vector<int32_t> threads;
    };
    const Row rows[] = {
        {"7 jobs stay on the caller", 7, 3, {0, 0, 0, 0, 0, 0, 0}},
        {"8 jobs over 3 workers", 8, 3, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"10 jobs over 2 workers", 10, 2, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0}},
        {"no workers", 9, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no jobs", 0, 3, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qlk::deal_jobs(r.count, r.workers), r.threads);
    }
}

// Two equal rectangles linked as equal parts: the lower index is prepared,
// the higher one copied.
struct EqualPair : ::testing::Test {
    void SetUp() override {
        const int a = b.shape(problem_test::rect(0, 0, 5000, 3000));
        const int c = b.shape(problem_test::rect(0, 0, 3000, 5000));
        b.stencil(a);
        b.stencil(c);
        built = std::make_unique<problem_test::Built>(b.m);
        ASSERT_EQ(p().parts.size(), 2u);
    }
    qlk::nesting_problem_t& p() { return built->p(); }
    problem_test::MarkerBuilder b;
    std::unique_ptr<problem_test::Built> built;
};

TEST_F(EqualPair, OnlyEqualPartWithAHigherIndexGetsTheJob) {
    const qlk::packed_orientation quarter = 900000u << 3;
    p().parts[0].equal_parts = {{quarter, 1}};
    p().parts[1].equal_parts = {{quarter | 4u, 0}};
    std::vector<qlk::prep_job_t> jobs;
    qlk::collect_outline_jobs(p(), 0, jobs);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].part, 0);
    EXPECT_EQ(p().parts[0].base_part, -1);
    EXPECT_EQ(p().parts[1].base_part, 0);
    // The copy is the base turned a quarter: 5000 x 3000 becomes 3000 x 5000.
    p().parts[1].search_outline.points.clear();
    qlk::copy_equal_parts(p(), 0);
    const auto& copy = p().parts[1];
    EXPECT_EQ(copy.search_metrics.width, 3000);
    EXPECT_EQ(copy.search_metrics.height, 5000);
    EXPECT_TRUE(qlk::outline_is_clockwise(copy.search_outline.points));
    EXPECT_EQ(copy.hull_b.size(), 4u);
    EXPECT_EQ(copy.base_part, -1);  // an exact copy of a part without a base
}

TEST_F(EqualPair, RequestHeldByAnEqualPartMakesOnlyACopyJob) {
    const qlk::packed_orientation quarter = 900000u << 3;
    p().parts[0].equal_parts = {{quarter, 1}};
    p().parts[1].equal_parts = {{quarter | 4u, 0}};
    qlk::begin_part_data_stage(p(), 0);
    qlk::request_part_data(p(), 0, qlk::data_simplified);
    qlk::request_part_data(p(), 1, qlk::data_simplified);
    const auto& jobs = p().main_context.jobs;
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].other, -1);
    EXPECT_EQ(jobs[1].part, 1);
    EXPECT_EQ(jobs[1].request, qlk::data_simplified);
    EXPECT_EQ(jobs[1].other, 0);
    // Asking again adds nothing: the data are requested already.
    qlk::request_part_data(p(), 1, qlk::data_simplified);
    EXPECT_EQ(jobs.size(), 2u);
    qlk::stage_part_data(p());
    EXPECT_EQ(p().parts[0].simplified.count, 4);
    EXPECT_EQ(p().parts[1].simplified.count, 4);
    // Turned by the orientation of the copy's record: the copy's size.
    EXPECT_EQ(p().parts[1].simplified.outline.max_x - p().parts[1].simplified.outline.min_x, 3000);
    EXPECT_EQ(p().parts[1].simplified.outline.max_y - p().parts[1].simplified.outline.min_y, 5000);
}

TEST_F(EqualPair, InflatedAreaAtTheLargestInflationIsThePlainArea) {
    qlk::begin_part_data_stage(p(), 0);
    qlk::request_part_data(p(), 0, qlk::data_inflated | qlk::data_inflated_area);
    qlk::stage_part_data(p());
    const auto& part = p().parts[0];
    // The part's own inflation is the largest: the inflated area is the
    // plain one, the area of the inflated outline.
    EXPECT_GT(part.inflation, 0);
    EXPECT_EQ(part.inflation, p().main_context.part_data.inflation_max);
    EXPECT_EQ(part.inflated.count, part.inflated.outline.count());
    EXPECT_GT(part.plain_area, 5000 * 3000);
    EXPECT_EQ(part.plain_area, static_cast<int64_t>(qlk::outline_area2(part.inflated.outline.points)));
    EXPECT_EQ(part.inflated_area, part.plain_area);
}

TEST(PrepStages, PartDataOrder) {
    auto job = [](int32_t sequence, int32_t weight, int32_t request, int32_t other) {
        qlk::prep_job_t j;
        j.sequence = sequence;
        j.part = sequence;
        j.weight = weight;
        j.request = request;
        j.other = other;
        return j;
    };
    std::vector<qlk::prep_job_t> jobs = {
        job(0, 50, 8, 0),  job(1, 10, 4, -1), job(2, 30, 2, 5),  job(3, 20, 1, -1),
        job(4, 90, 8, 1),  job(5, 40, 2, -1), job(6, 99, 1, 3),  job(7, 5, 4, -1),
    };
    std::stable_sort(jobs.begin(), jobs.end(), qlk::part_data_before);
    std::vector<int32_t> order;
    for (const auto& j : jobs)
        order.push_back(j.sequence);
    // Compute jobs of requests 1 and 2 by weight, then request 4, then copies
    // by sequence, request 8 last by weight.
    EXPECT_EQ(order, (std::vector<int32_t>{5, 3, 1, 7, 2, 6, 4, 0}));
}

TEST(PrepStages, HeavierFirst) {
    std::vector<qlk::prep_job_t> jobs(5);
    const int32_t weights[] = {3, 9, 1, 9, 4};
    for (int32_t i = 0; i < 5; ++i) {
        jobs[static_cast<size_t>(i)].sequence = i;
        jobs[static_cast<size_t>(i)].weight = weights[i];
    }
    std::stable_sort(jobs.begin(), jobs.end(), qlk::heavier_first);
    EXPECT_EQ(jobs.front().weight, 9);
    EXPECT_EQ(jobs.back().weight, 1);
}

TEST(PrepStages, DealtPartDataStage) {
    problem_test::MarkerBuilder b;
    for (int k = 0; k < 10; ++k)
        b.stencil(b.shape(problem_test::rect(0, 0, 2000 + 300 * k, 1000)));
    problem_test::Built built(b.m, 2);
    auto& p = built.p();
    ASSERT_EQ(p.parts.size(), 10u);
    qlk::begin_part_data_stage(p, 0);
    for (int32_t i = 0; i < 10; ++i)
        qlk::request_part_data(p, i, qlk::data_simplified | qlk::data_inflated | qlk::data_inflated_area);
    EXPECT_EQ(p.jobs.size(), 30u);
    qlk::stage_part_data(p);
    // The range merged over the contexts holds every part's inflation; the
    // inflated area is taken at its top, so never below the plain area.
    const auto& range = p.main_context.part_data;
    int at_top = 0;
    for (const auto& part : p.parts) {
        EXPECT_EQ(part.simplified.count, 4);
        EXPECT_GT(part.inflated.count, 4);  // grown rectangles, corners bevelled
        EXPECT_GE(part.inflation, range.inflation_min);
        EXPECT_LE(part.inflation, range.inflation_max);
        EXPECT_GE(part.inflated_area, part.plain_area);
        EXPECT_GT(part.plain_area, part.search_metrics.area);
        if (part.inflation == range.inflation_max) {
            EXPECT_EQ(part.inflated_area, part.plain_area);
            ++at_top;
        }
    }
    EXPECT_GE(at_top, 1);
}

// Clockwise saw-toothed outline: enough small turns that the simplified and
// the inflated outlines both differ from the search outline.
std::vector<qlk::point_t> saw(int32_t w, int32_t h, int32_t teeth) {
    std::vector<qlk::point_t> pts = {{0, 0}, {0, h}};
    const int32_t step = w / (2 * teeth);
    for (int32_t k = 0; k < 2 * teeth; ++k)
        pts.push_back({step * (k + 1), k % 2 == 0 ? h + h / 20 : h});
    pts.push_back({w, 0});
    return pts;
}

// The simplified and inflated jobs of one part requested in one round are
// dealt to different threads; the dealt result must equal the serial one
// (and the threads must not share a field one of them writes).
TEST(PrepStages, PartDataStageStress) {
    auto run = [](int32_t workers) {
        problem_test::MarkerBuilder b;
        for (int k = 0; k < 24; ++k)
            b.stencil(b.shape(saw(20000 + 1500 * k, 8000 + 400 * k, 6 + k % 5)));
        problem_test::Built built(b.m, workers);
        auto& p = built.p();
        qlk::worker_pool_t pool;
        qlk::pool_create(pool, nullptr, workers);
        if (workers > 0) {
            EXPECT_TRUE(qlk::pool_start(pool, nullptr, nullptr));
            p.pool = &pool;
        }
        qlk::begin_part_data_stage(p, 0);
        for (int32_t i = 0; i < static_cast<int32_t>(p.parts.size()); ++i)
            qlk::request_part_data(p, i, qlk::data_simplified | qlk::data_inflated);
        qlk::stage_part_data(p);
        if (workers > 0)
            qlk::pool_stop_and_join(pool);
        p.pool = nullptr;
        qlk::worker_pool_destroy(pool);
        std::vector<std::vector<qlk::point_t>> simplified;
        for (const auto& part : p.parts)
            simplified.push_back(part.simplified.outline.points);
        return simplified;
    };
    const auto serial = run(0);
    ASSERT_EQ(serial.size(), 24u);
    for (int round = 0; round < 5; ++round)
        EXPECT_EQ(run(3), serial);
}

}  // namespace
