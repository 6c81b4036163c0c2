// GoogleTest entry for tests that need a QApplication. The tests run
// offscreen: CTest sets QT_QPA_PLATFORM, and so does this file for direct runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/ci_skips.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return vx_test::finish_run(RUN_ALL_TESTS());
}
