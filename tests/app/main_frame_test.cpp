#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <QApplication>

TEST(MainFrame, OpensAndClosesCleanly) {
    CMainFrame frame;
    frame.show();
    QApplication::processEvents();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("VX_YQM"));
    EXPECT_TRUE(frame.close());
    QApplication::processEvents();
    EXPECT_FALSE(frame.isVisible());
}
