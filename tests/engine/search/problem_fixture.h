#pragma once
// Markers built through the import operations, for the problem tests.
#include <gtest/gtest.h>

#include <vector>

#include "engine/model/marker_import.h"
#include "engine/search/problem_setup.h"

namespace problem_test {

using qlk::point_t;

// Clockwise (y up) rectangle with its lower-left corner at (x, y).
inline std::vector<point_t> rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
}

struct MarkerBuilder {
    MarkerBuilder() {
        qlk::scanner_init(scanner);
        m.begun = 1;
    }
    ~MarkerBuilder() { qlk::marker_release(m); }
    MarkerBuilder(const MarkerBuilder&) = delete;
    MarkerBuilder& operator=(const MarkerBuilder&) = delete;

    int shape(std::vector<point_t> pts, int type = 0) {
        qlk::point_list_t scratch;
        scratch.points = std::move(pts);
        int id = -1;
        EXPECT_EQ(qlk::import_add_geometric_shape(m, scratch, scanner, type, &id), 0);
        return id;
    }
    // One stencil with one instance whose one instance shape places `shape`.
    void stencil(int shape) {
        const int flags[3] = {0, 0, 0};
        EXPECT_EQ(qlk::import_begin_stencil(m, 1), 0);
        EXPECT_EQ(qlk::import_begin_instance(m, 1, 0.0f, 0.0f), 0);
        EXPECT_EQ(qlk::import_begin_instance_shape(m, 1, flags, flags, 0.0, 0, 0), 0);
        EXPECT_EQ(qlk::import_add_instance_shape_construction(m, shape, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, -1),
                  0);
    }
    void fabric(int type, int shape) {
        int index = -1;
        EXPECT_EQ(qlk::import_begin_fabric(m, type, 1, &index), 0);
        EXPECT_EQ(qlk::import_add_fabric_construction(m, shape, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0, 0), 0);
    }

    qlk::marker_t m;
    qlk::outline_scanner_t scanner;
};

// A built problem of the marker; workers > 0 runs the dealt stage path.
struct Built {
    explicit Built(const qlk::marker_t& m, int32_t workers = 0) {
        qlk::problem_setup_init(setup, workers);
        qlk::problem_setup_build(setup, m);
    }
    qlk::nesting_problem_t& p() { return *setup.problem; }
    qlk::problem_setup_t setup;
};

}  // namespace problem_test
