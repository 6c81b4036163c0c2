#include "engine/search/shape_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/geometry/esicup_shapes.h"

namespace {

qlk::shape_entry_t entry(std::vector<qlk::point_t> pts, uint8_t kind = qlk::shape_kind_closed, int32_t variant = 0) {
    qlk::shape_entry_t e;
    e.variant = variant;
    e.kind = kind;
    e.outline.points = std::move(pts);
    qlk::compute_bounds(e.outline);
    qlk::outline_measures(e.outline, e.metrics);
    return e;
}

std::vector<qlk::point_t> moved(std::vector<qlk::point_t> pts, int32_t dx, int32_t dy) {
    for (auto& p : pts) {
        p.x += dx;
        p.y += dy;
    }
    return pts;
}

// Clockwise (y up) rectangle starting at its lower-left corner.
std::vector<qlk::point_t> rect(int32_t w, int32_t h) {
    return {{0, 0}, {0, h}, {w, h}, {w, 0}};
}

qlk::shape_match_index_t tolerances(int32_t t = 30) {
    qlk::shape_match_index_t index;
    index.tolerance = t;
    index.closed_tolerance = 21;
    index.open_tolerance = 11;
    return index;
}

TEST(ShapesMatch, Cases) {
    const std::vector<qlk::point_t> ell = {{0, 0}, {0, 4000}, {1000, 4000}, {1000, 1000}, {3000, 1000}, {3000, 0}};
    std::vector<qlk::point_t> ell_extra = ell;
    ell_extra.insert(ell_extra.begin() + 1, {0, 2000});  // collinear, on the left side
    struct Row {
        const char* name;
        std::vector<qlk::point_t> a, b;
        std::vector<int32_t> marks_a, marks_b;
        int expected;
    };
    const Row rows[] = {
        {"moved copy", ell, moved(ell, 50000, -7000), {}, {}, 1},
        {"one extra collinear vertex", ell, moved(ell_extra, 123, 456), {}, {}, 1},
        {"widths 2t apart", rect(5000, 3000), rect(5060, 3000), {}, {}, 1},
        {"widths 2t + 1 apart", rect(5000, 3000), rect(5061, 3000), {}, {}, 0},
        {"different marked-point counts", ell, ell, {1}, {1, 2}, 0},
        {"same two marked points, moved", ell, moved(ell, 900, 900), {1, 4}, {1, 4}, 1},
        {"one marked point each, moved", ell, moved(ell, 900, 900), {2}, {2}, 1},
        {"two marked points elsewhere", ell, ell, {1, 4}, {2, 5}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto index = tolerances();
        qlk::shape_entry_t a = entry(r.a), b = entry(r.b);
        a.marked_vertices = r.marks_a;
        b.marked_vertices = r.marks_b;
        EXPECT_EQ(qlk::shapes_match(index, a, b), r.expected);
        EXPECT_EQ(qlk::shapes_match(index, b, a), r.expected);
    }
}

TEST(ShapesMatch, VariantAndKindSeparate) {
    auto index = tolerances();
    qlk::shape_entry_t a = entry(rect(100, 100)), b = entry(rect(100, 100), qlk::shape_kind_closed, 1);
    EXPECT_EQ(qlk::shapes_match(index, a, b), 0);
    qlk::shape_entry_t c = entry(rect(100, 100), qlk::shape_kind_open);
    EXPECT_EQ(qlk::shapes_match(index, a, c), 0);
}

TEST(ShapesMatch, ExtraVertexNeedsTheEdgeTest) {
    // A dent of 40 into one side (the box stays): its midpoints lie 40 from
    // the other's edge, beyond t + 1; a dent of 20 stays within it.
    auto index = tolerances();
    qlk::shape_entry_t a = entry(rect(3000, 3000));
    qlk::shape_entry_t b = entry({{0, 0}, {40, 1500}, {0, 3000}, {3000, 3000}, {3000, 0}});
    EXPECT_EQ(qlk::shapes_match(index, a, b), 0);
    qlk::shape_entry_t c = entry({{0, 0}, {20, 1500}, {0, 3000}, {3000, 3000}, {3000, 0}});
    EXPECT_EQ(qlk::shapes_match(index, a, c), 1);
}

TEST(ShapeIndex, SlotsOfKeys) {
    qlk::shape_match_index_t index = tolerances();
    std::vector<qlk::shape_entry_t> entries = {entry(rect(1000, 1000)), entry(rect(2000, 1000))};
    qlk::build_shape_index(index, entries);
    const qlk::bucket_node_t& root = index.root;
    EXPECT_EQ(root.low, 949);  // floor(0.95 x 1000) - 1
    EXPECT_EQ(qlk::bucket_slot(root, root.low - 1), 0);
    EXPECT_EQ(qlk::bucket_slot(root, -5), 0);
    EXPECT_EQ(qlk::bucket_slot(root, root.low), 1);
    EXPECT_EQ(qlk::bucket_slot(root, root.high - 1), 30);
    EXPECT_EQ(qlk::bucket_slot(root, root.high), 31);
}

TEST(ShapeIndex, KeyBelowTheRangeIsFoundInSlotZero) {
    qlk::shape_match_index_t index = tolerances();
    std::vector<qlk::shape_entry_t> entries = {entry(rect(5000, 5000)), entry(rect(9000, 5000))};
    qlk::build_shape_index(index, entries);
    // Added later, far below the level-1 range: filed in slot 0 and found there.
    entries.push_back(entry(rect(100, 5000)));
    qlk::shape_index_insert(index, entries[2].metrics, 2);
    EXPECT_TRUE(index.root.children[0]);
    qlk::shape_walk_t walk;
    qlk::shape_walk_begin(walk, index, entries[2].metrics);
    EXPECT_EQ(qlk::shape_walk_next(walk), 2);
    EXPECT_EQ(qlk::shape_walk_next(walk), -1);
}

// Every earlier entry that matches is among the walk's candidates, and the
// walk gives each candidate once.
TEST(ShapeIndex, WalkFindsTheBruteForceMatchesOnEsicup) {
    const auto shapes = esicup::load_all(100);
    ASSERT_FALSE(shapes.empty()) << "no ESICUP instances under " << esicup::data_dir();
    std::vector<qlk::shape_entry_t> entries;
    for (const auto& s : shapes) {
        entries.push_back(entry(s));
        // A moved copy of every third shape, so that matches exist.
        if (entries.size() % 3 == 0)
            entries.push_back(entry(moved(s, 777, -333)));
    }
    qlk::shape_match_index_t index = tolerances();
    qlk::shape_index_set_ranges(index, entries);
    int matches = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("shape " + std::to_string(i));
        std::vector<int32_t> brute;
        for (size_t j = 0; j < i; ++j)
            if (qlk::shapes_match(index, entries[i], entries[j]))
                brute.push_back(static_cast<int32_t>(j));
        std::vector<int32_t> walked, seen;
        qlk::shape_walk_t walk;
        qlk::shape_walk_begin(walk, index, entries[i].metrics);
        for (int32_t k; (k = qlk::shape_walk_next(walk)) >= 0;) {
            seen.push_back(k);
            if (qlk::shapes_match(index, entries[i], entries[static_cast<size_t>(k)]))
                walked.push_back(k);
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
        std::sort(walked.begin(), walked.end());
        EXPECT_EQ(walked, brute);
        matches += static_cast<int>(brute.size());
        qlk::shape_index_insert(index, entries[i].metrics, static_cast<int32_t>(i));
    }
    EXPECT_GT(matches, 0);
}

}  // namespace
