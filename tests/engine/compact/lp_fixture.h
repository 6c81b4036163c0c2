#pragma once
// Small LPs written as dense rows, filled into a state's problem buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "engine/compact/lp_wrapper.h"
#include "engine/compact/placement_state.h"

namespace qlk::test {

// Columns with bounds and objective; rows given as dense coefficient lists.
struct TestLp {
    std::vector<double> lower, upper, cost;
    struct Row {
        std::vector<double> a;
        double lo, hi;
    };
    std::vector<Row> rows;
};

inline void fill_buffer(lp_holder_t& h, const TestLp& lp) {
    const int32_t n = static_cast<int32_t>(lp.cost.size());
    ASSERT_TRUE(lp_buffer_create(h, static_cast<int32_t>(lp.rows.size()), n,
                                 static_cast<int32_t>(lp.rows.size()) * n + 1));
    lp_buffer_t& b = *h.buffer;
    for (int32_t j = 0; j < n; ++j) {
        b.column_lower[static_cast<size_t>(j)] = lp.lower[static_cast<size_t>(j)];
        b.column_upper[static_cast<size_t>(j)] = lp.upper[static_cast<size_t>(j)];
        b.objective[static_cast<size_t>(j)] = lp.cost[static_cast<size_t>(j)];
    }
    for (const TestLp::Row& r : lp.rows) {
        ASSERT_TRUE(lp_begin_row(b));
        for (int32_t j = 0; j < n; ++j)
            ASSERT_TRUE(lp_add_coef(b, j, r.a[static_cast<size_t>(j)]));
        lp_set_row_bounds(b, r.lo, r.hi);
    }
}

// A dense random LP large enough that the dual simplex needs many iterations.
inline TestLp large_lp(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    TestLp lp;
    for (int j = 0; j < n; ++j) {
        lp.lower.push_back(-100);
        lp.upper.push_back(100);
        lp.cost.push_back(u(rng));
    }
    for (int i = 0; i < n; ++i) {
        TestLp::Row r;
        for (int j = 0; j < n; ++j)
            r.a.push_back(u(rng));
        r.lo = -1e30;
        r.hi = 1.0 + std::fabs(u(rng));
        lp.rows.push_back(r);
    }
    return lp;
}

// A stop from another thread ends a long solve at the next iteration:
// within 100 ms, or 500 ms under a sanitizer on a loaded machine.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr int64_t stop_latency_bound_ms = 500;
#else
inline constexpr int64_t stop_latency_bound_ms = 100;
#endif

struct StoppedSolve {
    int ok = 0;
    uint16_t status = 0;
    int64_t latency_ms = 0;  // from the stop request to the solve's end
};

// Solves a long LP on the state while another thread calls `stop` 30 ms in.
inline StoppedSolve solve_stopped_from_thread(placement_state_t& s, const std::function<void()>& stop) {
    StoppedSolve out;
    fill_buffer(s.lp, large_lp(400, 11));
    if (!lp_create(s))
        return out;
    using clock = std::chrono::steady_clock;
    clock::time_point stopped_at{};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        stopped_at = clock::now();
        stop();
    });
    lp_set_deadline(s);
    const auto ended = clock::now();
    stopper.join();
    const double* x = nullptr;
    out.ok = lp_solve(s, x);
    out.status = s.status;
    out.latency_ms = std::chrono::duration_cast<std::chrono::milliseconds>(ended - stopped_at).count();
    return out;
}

}  // namespace qlk::test
