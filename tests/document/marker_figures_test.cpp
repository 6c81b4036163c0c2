#include <gtest/gtest.h>

#include "document/marker.h"

// The file keeps the angle of the lines repeated in x (the vertical stripes)
// before that of the lines repeated in y (the horizontal ones).
TEST(MarkerFigures, StripeSettingsBecomeTheRepeatGrid) {
    MarkerFigures f;
    f.stripe_on = 1;
    f.stripe_angle_x = 5.0;
    f.stripe_angle_y = -3.0;
    f.stripe_x = 1000.0;
    f.stripe_y = 2000.0;
    f.stripe_repeat_x = 5000.0;
    f.stripe_repeat_y = 3000.0;
    const FabricRepeat g = f.GetFabricRepeat();
    EXPECT_EQ(g, (FabricRepeat{1, 5.0, -3.0, 1000.0, 2000.0, 5000.0, 3000.0}));
    EXPECT_EQ(g.angle_v, 5.0);
    EXPECT_EQ(g.angle_h, -3.0);

    f.stripe_angle_x = f.stripe_angle_y = 0.0;
    EXPECT_EQ(f.GetFabricRepeat().GetPosInFabricRepeat(7000, 1000), CPoint(2000, 1000));
}
