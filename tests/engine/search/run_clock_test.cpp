#include "engine/search/run_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace qlk;

TEST(RunClock, ThreadCpuTimeCountsOnlyWork) {
    const int64_t before = current_thread_cpu_time();
    ASSERT_GE(before, 0);
    volatile double sink = 0;
    int64_t after = before;
    // Spin until the clock has moved; a sleeping thread would not move it.
    for (int k = 0; after == before && k < 100'000'000; ++k) {
        sink = sink + std::sqrt(static_cast<double>(k));
        if (k % 100'000 == 0)
            after = current_thread_cpu_time();
    }
    EXPECT_GT(after, before);
    const int64_t idle_before = current_thread_cpu_time();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LT(current_thread_cpu_time() - idle_before, 400'000);  // far below the 50 ms slept
}

TEST(RunClock, DeadlineAfter) {
    const steady_time now = run_clock_now();
    EXPECT_GE(deadline_after(2.0) - now, std::chrono::seconds(2));
    EXPECT_LT(deadline_after(-1) - now, std::chrono::seconds(1));
    EXPECT_LT(deadline_after(std::nan("")) - now, std::chrono::seconds(1));
    EXPECT_GT(deadline_after(1e300), now);
}
