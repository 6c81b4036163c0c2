#include "engine/search/region_test.h"

#include <gtest/gtest.h>

#include "region_fixture.h"

using namespace qlk;
using namespace region_fixture;

namespace {

constexpr int32_t tol = 5;  // inside means more than 6 inside

struct RegionFixture {
    nfp_t region;
    lane_set_t lanes;
    position_test_t test;
    RegionFixture() {
        make_box_region(region, 100, 100, tol);
        add_box_hole(region, 40, 40, 60, 60, tol);
        lanes.lanes.push_back(make_lane({10, 20}, {90, 20}, tol));
        lanes.holes.push_back({make_lane({80, 70}, {80, 95}, tol)});
        position_test_create(test, tol);
    }
    ~RegionFixture() { position_test_destroy(test); }
};

}  // namespace

TEST(RegionTest, PositionInRegionTable) {
    RegionFixture f;
    struct Case {
        int32_t x, y;
        bool with_lanes;
        int expected;
        const char* why;
    } cases[] = {
        {30, 80, true, 1, "well inside, no band, no hole"},
        {5, 50, false, 0, "below t + 1"},
        {50, 5, false, 0, "below t + 1 in y"},
        {7, 50, false, 1, "more than t + 1 inside"},
        {101, 50, false, 0, "beyond the box maximum"},
        {97, 50, false, 0, "on the boundary band"},
        {50, 50, false, 0, "in the hole"},
        {50, 64, false, 0, "in the hole's band, outside its box"},
        {65, 50, false, 0, "in the hole's band, right of its box"},
        {50, 68, false, 1, "clear of the hole"},
        {50, 20, false, 1, "lane band ignored without lanes"},
        {50, 20, true, 0, "outer lane band, inside the outline"},
        {50, 24, true, 0, "outer lane band edge"},
        {50, 27, true, 1, "beyond the outer lane band"},
        {80, 85, true, 0, "a hole's lane band"},
        {80, 85, false, 1, "the hole's lane ignored without lanes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(position_in_region(f.test, f.region, c.with_lanes ? &f.lanes : nullptr, c.x, c.y), c.expected)
            << c.why << " at (" << c.x << ", " << c.y << ")";
}

