// A test that always skips: CTest runs it with CI set and expects the run to
// fail, and without CI and expects it to pass.
#include <gtest/gtest.h>

TEST(SkipProbe, AlwaysSkips) {
    GTEST_SKIP() << "deliberate skip";
}
