#include "engine/search/slot_finder.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/geometry/pair_outline.h"

namespace {

using qlk::point_t;

struct Slots {
    std::vector<point_t> outline, entry;
    std::vector<int32_t> hull, marked;
    qlk::slot_data_t data;

    const qlk::slot_data_t& run(int32_t s) {
        hull = qlk::outline_hull_indices(outline);
        marked = qlk::outline_marked_vertices(outline);
        auto f = qlk::slot_finder_create();
        f->outline = outline;
        f->entry_outline = entry;
        f->hull = hull;
        f->hull_a = marked;
        f->min_length = s;
        f->output = &data;
        qlk::run_slot_finder(*f);
        qlk::slot_finder_free(f);
        return data;
    }
};

std::vector<uint8_t> flags(const qlk::slot_data_t& d) {
    std::vector<uint8_t> out;
    for (const qlk::slot_segment_t& s : d.segments)
        out.push_back(s.has_slot);
    return out;
}

TEST(SlotFinder, StraightOnTheEntryOutline) {
    Slots t;
    t.outline = {{0, 0}, {0, 100}, {1000, 100}, {1000, 0}};
    // The entry outline bulges out of the top edge by b at x = 500.
    for (const int b : {3, 4}) {
        t.entry = {{0, 0}, {0, 100}, {500, 100 + b}, {1000, 100}, {1000, 0}};
        const qlk::slot_data_t& d = t.run(500);
        EXPECT_EQ(d.valid, 1);
        // The bottom edge is straight on both outlines.
        EXPECT_EQ(d.slot_vertices, b == 3 ? (std::vector<int32_t>{1, 3}) : (std::vector<int32_t>{3})) << b;
        EXPECT_EQ(flags(d), b == 3 ? (std::vector<uint8_t>{0, 1, 0, 1}) : (std::vector<uint8_t>{0, 0, 0, 1}));
    }
    // No edge reaches s: no slot vertex, no flag.
    const qlk::slot_data_t& d = t.run(1001);
    EXPECT_TRUE(d.slot_vertices.empty());
    EXPECT_EQ(flags(d), (std::vector<uint8_t>{0, 0, 0, 0}));
    // An entry outline farther than 2 away answers no vertex.
    t.entry = {{0, 0}, {0, 103}, {1000, 103}, {1000, 0}};
    EXPECT_EQ(t.run(500).slot_vertices, (std::vector<int32_t>{3}));
    // s below 1 skips the set-up.
    EXPECT_EQ(t.run(-1).valid, 0);
}

TEST(SlotFinder, SegmentsMergeOnlyAtConvexBends) {
    Slots t;
    // Vertex 2 bends the top edge down by one unit over 500: a convex bend of
    // a clockwise outline, within 0.5 degree and 25 of the chord.
    t.outline = {{0, 0}, {0, 100}, {500, 100}, {1000, 99}, {1000, 0}};
    t.entry = t.outline;
    const qlk::slot_data_t& d = t.run(10000);
    ASSERT_EQ(d.segments.size(), 4u);
    EXPECT_EQ(d.segments[1].start, 1);
    EXPECT_EQ(d.segments[1].end, 3);
    EXPECT_EQ(d.directions[0], 90.0);  // vertical
    EXPECT_EQ(d.directions[2], 90.0);
    EXPECT_EQ(d.hull_index, (std::vector<int32_t>{0, 1, 3, 4}));  // every vertex is on the hull
    // The same edges bending up (concave) stay two segments.
    t.outline[3].y = 101;
    EXPECT_EQ(t.run(10000).segments.size(), 5u);
}

TEST(SlotFinder, DirectionsAndOrder) {
    Slots t;
    t.outline = {{0, 0}, {0, 100}, {100, 100}};  // closing edge runs down-left
    t.entry = t.outline;
    const qlk::slot_data_t& d = t.run(10000);
    ASSERT_EQ(d.segments.size(), 3u);
    EXPECT_EQ(d.directions[0], 90.0);
    EXPECT_EQ(d.directions[1], 0.0);
    EXPECT_NEAR(d.directions[2], 45.0, 1e-12);
    EXPECT_EQ(d.dx[2], -100);
    EXPECT_EQ(d.dy[2], -100);
    EXPECT_EQ(d.order, (std::vector<int32_t>{1, 2, 0}));
}

}  // namespace
