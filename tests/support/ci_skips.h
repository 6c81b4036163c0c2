#pragma once
// In CI a skipped test means something the run was meant to check was not
// checked (a missing tool, missing data): there it counts as a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vx_test {

inline bool running_in_ci() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr)
        return false;
    const std::string_view v(ci);
    return !v.empty() && v != "0" && v != "false" && v != "FALSE" && v != "False";
}

// RUN_ALL_TESTS()'s result, made a failure when a test was skipped in CI.
inline int finish_run(int result) {
    const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
    if (result == 0 && skipped > 0 && running_in_ci()) {
        std::fprintf(stderr, "%d test(s) skipped with CI set: a skip counts as a failure here\n", skipped);
        return 1;
    }
    return result;
}

}  // namespace vx_test
