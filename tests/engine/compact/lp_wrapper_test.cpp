#include "engine/compact/lp_wrapper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>

#include "engine/compact/placement_state.h"
#include "lp_fixture.h"

using namespace qlk;
using namespace qlk::test;

namespace {

std::unique_ptr<compactor_t> make_compactor() {
    auto c = compactor_create(nullptr, 1, compact_links_t{});
    EXPECT_TRUE(c);
    return c;
}

struct Solved {
    int ok = 0;
    uint16_t status = 0;
    std::vector<double> x;
    double objective = 0;
    int32_t runs = 0;
};

Solved solve(placement_state_t& s, const TestLp& lp) {
    s.status = 0;
    fill_buffer(s.lp, lp);
    Solved out;
    if (!lp_create(s)) {
        out.status = s.status;
        return out;
    }
    lp_set_deadline(s);
    out.runs = s.lp.solver_runs;
    const double* x = nullptr;
    out.ok = lp_solve(s, x);
    out.status = s.status;
    if (out.ok) {
        out.x.assign(x, x + lp.cost.size());
        out.objective = s.last_objective;
        lp_holder_release(s.lp);
    }
    return out;
}

}  // namespace

TEST(LpWrapper, SmallCoefficientsAreDroppedButTheRowStays) {
    struct Row {
        const char* name;
        double coef;
        int32_t elements;
    };
    for (const Row& r : {Row{"below the threshold", 5e-7, 0}, Row{"exactly the threshold", 1e-6, 1},
                         Row{"negative threshold", -1e-6, 1}, Row{"negative below", -9e-7, 0},
                         Row{"zero", 0.0, 0}, Row{"ordinary", 3.5, 1}}) {
        SCOPED_TRACE(r.name);
        lp_holder_t h;
        ASSERT_TRUE(lp_buffer_create(h, 2, 2, 4));
        ASSERT_TRUE(lp_add_row(*h.buffer, {{r.coef, 1}}, -2.0, 7.0));
        EXPECT_EQ(h.buffer->row_count, 1);
        EXPECT_EQ(h.buffer->element_count, r.elements);
        EXPECT_EQ(h.buffer->row_lower[0], -2.0);
        EXPECT_EQ(h.buffer->row_upper[0], 7.0);
        if (r.elements) {
            EXPECT_EQ(h.buffer->columns[0], 1);
        }
    }
}

TEST(LpWrapper, FullBufferIsRefusedWithNoMemoryStatus) {
    struct Row {
        const char* name;
        int32_t rows, elements, add_rows, terms;
    };
    for (const Row& r : {Row{"one row too many", 1, 4, 2, 1}, Row{"one element too many", 3, 2, 1, 3},
                         Row{"empty buffer gets a row", 0, 0, 1, 0}}) {
        SCOPED_TRACE(r.name);
        auto c = make_compactor();
        placement_state_t& s = *c->main;
        ASSERT_TRUE(lp_buffer_create(s.lp, r.rows, 3, r.elements));
        bool ok = true;
        for (int32_t i = 0; i < r.add_rows; ++i) {
            ok = lp_begin_row(*s.lp.buffer) && ok;
            for (int32_t t = 0; t < r.terms; ++t)
                ok = lp_add_coef(*s.lp.buffer, t, 1.0) && ok;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(s.lp.buffer->full);
        EXPECT_FALSE(lp_create(s));
        EXPECT_EQ(s.status, lp_status_no_memory);
        EXPECT_FALSE(s.lp.buffer);
        EXPECT_FALSE(s.lp.model);
    }
}

TEST(LpWrapper, ColumnOutsideTheBufferIsRefused) {
    lp_holder_t h;
    ASSERT_TRUE(lp_buffer_create(h, 1, 2, 4));
    ASSERT_TRUE(lp_begin_row(*h.buffer));
    EXPECT_FALSE(lp_add_coef(*h.buffer, 2, 1.0));
    EXPECT_FALSE(lp_add_coef(*h.buffer, -1, 1.0));
    EXPECT_EQ(h.buffer->element_count, 0);
}

TEST(LpWrapper, WithoutRowsEveryColumnTakesTheBoundItsCostFavours) {
    auto c = make_compactor();
    TestLp lp{{0, -5, -3, 2}, {10, 5, 4, 9}, {1, -2, 0.5, -1e-3}, {}};
    const Solved r = solve(*c->main, lp);
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.x[0], 0, 1e-9);
    EXPECT_NEAR(r.x[1], 5, 1e-9);
    EXPECT_NEAR(r.x[2], -3, 1e-9);
    EXPECT_NEAR(r.x[3], 9, 1e-9);
    EXPECT_NEAR(r.objective, 0 - 10 - 1.5 - 9e-3, 1e-9);
    EXPECT_NEAR(c->main->history[0], r.objective, 1e-12);
}

TEST(LpWrapper, ObjectiveGoesIntoTheHistoryAtTheIteration) {
    auto c = make_compactor();
    c->main->iteration = 3;
    // min -x - y with x + y <= 4, x - y in [-1, 1]
    TestLp lp{{0, 0}, {10, 10}, {-1, -1}, {{{1, 1}, -1e30, 4}, {{1, -1}, -1, 1}}};
    const Solved r = solve(*c->main, lp);
    ASSERT_EQ(r.ok, 1);
    EXPECT_NEAR(r.objective, -4, 1e-9);
    EXPECT_NEAR(c->main->history[3], -4, 1e-9);
    EXPECT_EQ(c->main->history[0], 0.0);
}

TEST(LpWrapper, InfeasibleRetriesWithPresolveAndEmptiesTheHolder) {
    auto c = make_compactor();
    // x >= 2 and x <= 1.
    TestLp lp{{-10}, {10}, {1}, {{{1}, 2, 1e30}, {{1}, -1e30, 1}}};
    const Solved r = solve(*c->main, lp);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.runs, 2);
    EXPECT_EQ(r.status, lp_solver_infeasible);
    EXPECT_FALSE(c->main->lp.model);
    EXPECT_FALSE(c->main->lp.buffer);
    EXPECT_FALSE(c->main->lp.stopper);
}

TEST(LpWrapper, TimeLimitAndSpentBudgetGive256) {
    struct Row {
        const char* name;
        int64_t limit, used;
        bool model_after_deadline;
    };
    // A budget of one tick (0.1 us) ends the solve at its first time check;
    // a spent budget must not become an unlimited solve.
    for (const Row& r : {Row{"limit reached while solving", 1, 0, true}, Row{"budget already spent", 100, 100, false},
                         Row{"budget overspent", 0, 5000, false}}) {
        SCOPED_TRACE(r.name);
        auto c = make_compactor();
        c->cpu_check = 1;
        c->cpu_limit = r.limit;
        c->cpu_used = r.used;
        placement_state_t& s = *c->main;
        fill_buffer(s.lp, large_lp(150, 7));
        ASSERT_TRUE(lp_create(s));
        lp_set_deadline(s);
        EXPECT_EQ(static_cast<bool>(s.lp.model), r.model_after_deadline);
        if (!r.model_after_deadline) {
            EXPECT_EQ(s.lp.solver_runs, 0);
        }
        const double* x = nullptr;
        EXPECT_EQ(lp_solve(s, x), 0);
        EXPECT_EQ(x, nullptr);
        EXPECT_EQ(s.status, lp_status_limit);
        EXPECT_FALSE(s.lp.model);
        EXPECT_FALSE(s.lp.buffer);
    }
}

TEST(LpWrapper, RefreshHookRunsBeforeTheBudgetIsRead) {
    auto c = make_compactor();
    c->cpu_check = 1;
    c->cpu_limit = 1'000'000'000;
    c->refresh_cpu = [](compactor_t& k) {
        std::lock_guard<std::mutex> g(k.lock);
        k.cpu_used = k.cpu_limit;
    };
    TestLp lp{{0}, {1}, {1}, {}};
    const Solved r = solve(*c->main, lp);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.status, lp_status_limit);
}

TEST(LpWrapper, ReleasingTwiceIsHarmless) {
    lp_holder_t h;
    ASSERT_TRUE(lp_buffer_create(h, 1, 1, 1));
    ASSERT_TRUE(lp_model_create(h));
    lp_holder_release(h);
    lp_holder_release(h);
    lp_model_release(h);
    EXPECT_FALSE(h.model);
    EXPECT_FALSE(h.buffer);
    EXPECT_FALSE(h.stopper);
}

TEST(LpWrapper, SolvedModelStaysForTheCaller) {
    auto c = make_compactor();
    placement_state_t& s = *c->main;
    fill_buffer(s.lp, TestLp{{0}, {3}, {-1}, {}});
    ASSERT_TRUE(lp_create(s));
    lp_set_deadline(s);
    const double* x = nullptr;
    ASSERT_EQ(lp_solve(s, x), 1);
    EXPECT_TRUE(s.lp.model);
    EXPECT_TRUE(s.lp.buffer);
    EXPECT_NEAR(x[0], 3, 1e-9);
}

TEST(LpWrapper, LpStopStress) {
    auto c = make_compactor();
    compactor_t& compactor = *c;
    const StoppedSolve r = solve_stopped_from_thread(*c->main, [&] { compactor_request_stop(compactor); });
    ASSERT_EQ(r.ok, 0) << "the solve finished before the stop";
    EXPECT_EQ(r.status, lp_solver_stopped);
    EXPECT_LT(r.latency_ms, stop_latency_bound_ms);
}

// Random bounded LPs in two and three columns against every vertex of their
// feasible region.
namespace {

bool solve_square(std::vector<std::vector<double>> a, std::vector<double> b, std::vector<double>& x) {
    const size_t n = b.size();
    for (size_t col = 0; col < n; ++col) {
        size_t piv = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[piv][col]))
                piv = r;
        if (std::fabs(a[piv][col]) < 1e-9)
            return false;
        std::swap(a[piv], a[col]);
        std::swap(b[piv], b[col]);
        for (size_t r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double f = a[r][col] / a[col][col];
            for (size_t k = col; k < n; ++k)
                a[r][k] -= f * a[col][k];
            b[r] -= f * b[col];
        }
    }
    x.resize(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = b[i] / a[i][i];
    return true;
}

// The best objective over all vertices; false when no vertex is feasible.
bool brute_force(const TestLp& lp, double& best) {
    const size_t n = lp.cost.size();
    struct Plane {
        std::vector<double> a;
        double b;
    };
    std::vector<Plane> planes;  // a.x <= b, or equality at a vertex
    for (size_t j = 0; j < n; ++j) {
        std::vector<double> e(n, 0.0);
        e[j] = 1;
        planes.push_back({e, lp.upper[j]});
        e[j] = -1;
        planes.push_back({e, -lp.lower[j]});
    }
    for (const TestLp::Row& r : lp.rows) {
        if (r.hi < 1e29)
            planes.push_back({r.a, r.hi});
        if (r.lo > -1e29) {
            std::vector<double> neg(r.a);
            for (double& v : neg)
                v = -v;
            planes.push_back({neg, -r.lo});
        }
    }
    bool found = false;
    std::vector<size_t> pick(n);
    const size_t m = planes.size();
    std::function<void(size_t, size_t)> rec = [&](size_t depth, size_t from) {
        if (depth == n) {
            std::vector<std::vector<double>> a;
            std::vector<double> b;
            for (size_t p : pick) {
                a.push_back(planes[p].a);
                b.push_back(planes[p].b);
            }
            std::vector<double> x;
            if (!solve_square(a, b, x))
                return;
            for (const Plane& p : planes) {
                double s = 0;
                for (size_t j = 0; j < n; ++j)
                    s += p.a[j] * x[j];
                if (s > p.b + 1e-7)
                    return;
            }
            double v = 0;
            for (size_t j = 0; j < n; ++j)
                v += lp.cost[j] * x[j];
            if (!found || v < best)
                best = v;
            found = true;
            return;
        }
        for (size_t p = from; p < m; ++p) {
            pick[depth] = p;
            rec(depth + 1, p + 1);
        }
    };
    rec(0, 0);
    return found;
}

}  // namespace

TEST(LpWrapper, RandomSmallLpsAgreeWithVertexEnumeration) {
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int> coef(-6, 6), bound(1, 12), rows(0, 5);
    int feasible = 0, infeasible = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const size_t n = trial % 2 ? 3 : 2;
        TestLp lp;
        for (size_t j = 0; j < n; ++j) {
            lp.lower.push_back(-bound(rng));
            lp.upper.push_back(bound(rng));
            lp.cost.push_back(coef(rng));
        }
        const int m = rows(rng);
        for (int i = 0; i < m; ++i) {
            TestLp::Row r;
            for (size_t j = 0; j < n; ++j)
                r.a.push_back(coef(rng));
            const int kind = coef(rng);
            const double rhs = coef(rng) * 2.0;
            r.lo = kind < -2 ? rhs - bound(rng) : -1e30;
            r.hi = kind > 2 ? 1e30 : rhs;
            lp.rows.push_back(r);
        }
        SCOPED_TRACE(trial);
        auto c = make_compactor();
        const Solved got = solve(*c->main, lp);
        double best = 0;
        const bool has = brute_force(lp, best);
        ASSERT_EQ(got.ok == 1, has) << "status " << got.status;
        if (has) {
            ++feasible;
            EXPECT_NEAR(got.objective, best, 1e-6);
        } else {
            ++infeasible;
            EXPECT_EQ(got.status, lp_solver_infeasible);
        }
    }
    // Both outcomes must be exercised for the comparison to mean anything.
    EXPECT_GT(feasible, 0);
    EXPECT_GT(infeasible, 0);
}
