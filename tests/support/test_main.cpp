// GoogleTest entry for the tests that need no QApplication.
#include <gtest/gtest.h>

#include "support/ci_skips.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return vx_test::finish_run(RUN_ALL_TESTS());
}
