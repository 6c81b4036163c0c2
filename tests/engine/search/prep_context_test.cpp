#include "engine/search/prep_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/model/marker_settings.h"
#include "engine/search/nesting_problem.h"
#include "problem_fixture.h"

namespace {

using problem_test::MarkerBuilder;
using qlk::point_t;

// A 20000 x 20000 square (clockwise, y up) with a notch 200 wide and 8000
// deep in its top side: an inward spike.
std::vector<point_t> spiked_square() {
    return {{0, 0}, {0, 20000}, {9900, 20000}, {10000, 12000}, {10100, 20000}, {20000, 20000}, {20000, 0}};
}

bool has_notch(const qlk::point_list_t& l) {
    for (const point_t p : l.points)
        if (p.y > 1000 && p.y < 19000 && p.x > 1000 && p.x < 19000)
            return true;
    return false;
}

struct Prepared {
    Prepared(const qlk::marker_t& m, const qlk::geom_params_t& g) {
        qlk::problem_setup_init(setup, 0);
        setup.geom = g;
        qlk::problem_setup_build(setup, m);
    }
    const qlk::problem_part_t& part(size_t i = 0) const { return setup.problem->parts.at(i); }
    qlk::problem_setup_t setup;
};

bool clockwise_simple(const qlk::point_list_t& l) {
    return l.count() >= 3 && qlk::outline_is_clockwise(l.points) && !qlk::outline_self_intersects(l.points, 1);
}

TEST(PrepContext, SpikeReductionOnlyWhenAsked) {
    MarkerBuilder b;
    b.stencil(b.shape(spiked_square()));
    qlk::geom_params_t plain;
    Prepared without(b.m, plain);
    EXPECT_TRUE(has_notch(without.part().search_outline));
    qlk::geom_params_t spikes;
    spikes.nest_pt_red_spikes = 1;
    Prepared with(b.m, spikes);
    EXPECT_FALSE(has_notch(with.part().search_outline));
    EXPECT_TRUE(clockwise_simple(with.part().search_outline));
}

TEST(PrepContext, ModesAndFrameClipKeepValidOutlines) {
    MarkerBuilder b;
    std::vector<point_t> wavy = {{0, 0}};
    for (int y = 1000; y < 30000; y += 1000)
        wavy.push_back({(y / 1000) % 2 ? 40 : 0, y});
    wavy.insert(wavy.end(), {{0, 30000}, {20000, 30000}, {20000, 0}});
    b.stencil(b.shape(wavy));
    struct Row {
        const char* name;
        int32_t mode, frame_clip, section_base, section_factor;
    };
    for (const Row& r : {Row{"standard", 1, 0, -1, -1}, Row{"sections", 2, 0, 5000, 1},
                         Row{"sections falling back", 2, 0, -1, -1}, Row{"standard, clipped", 1, 1, -1, -1},
                         Row{"spike mode", 3, 0, -1, -1}}) {
        SCOPED_TRACE(r.name);
        qlk::geom_params_t g;
        g.processing_mode = r.mode;
        g.frame_clip = r.frame_clip;
        g.section_base = r.section_base;
        g.section_factor = r.section_factor;
        Prepared prepared(b.m, g);
        const auto& part = prepared.part();
        EXPECT_TRUE(clockwise_simple(part.search_outline));
        EXPECT_TRUE(clockwise_simple(part.fine_outline));
        EXPECT_LE(part.search_outline.count(), static_cast<int>(wavy.size()));
        if (r.frame_clip) {
            EXPECT_GE(part.search_outline.min_x, -10);
            EXPECT_LE(part.search_outline.max_x, 20010);
            EXPECT_GE(part.search_outline.min_y, -10);
            EXPECT_LE(part.search_outline.max_y, 30010);
        }
    }
}

TEST(PrepContext, TiltRangesInRadiansAndNoStraighteningYet) {
    MarkerBuilder b;
    b.stencil(b.shape(spiked_square()));
    Prepared plain(b.m, qlk::geom_params_t{});
    ASSERT_EQ(qlk::settings_add_tilt_range(b.m, 1.5, 3.0, 4), 0);
    Prepared tilted(b.m, qlk::geom_params_t{});
    const auto& ranges = tilted.setup.problem->main_context.straightening.ranges;
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_NEAR(ranges[0].from, 1.5 * std::numbers::pi / 180, 1e-9);
    EXPECT_NEAR(ranges[0].to, 3.0 * std::numbers::pi / 180, 1e-9);
    EXPECT_EQ(ranges[0].steps, 4);
    // The straightening reports no success: the entry's outline is prepared.
    EXPECT_EQ(tilted.part().search_outline.points, plain.part().search_outline.points);
}

TEST(PrepContext, HullLists) {
    qlk::problem_part_t part;
    // Clockwise L with a collinear vertex on its bottom side.
    part.search_outline.points = {{0, 0}, {0, 4000}, {1000, 4000}, {1000, 1000}, {3000, 1000}, {3000, 0}, {1500, 0}};
    qlk::compute_bounds(part.search_outline);
    qlk::compute_part_hulls(part);
    EXPECT_EQ(part.hull_b, (std::vector<int32_t>{0, 1, 2, 4, 5}));
    // List A: where the outline does not turn right (the reflex corner and
    // the straight vertex).
    EXPECT_EQ(part.hull_a, (std::vector<int32_t>{3, 6}));
    EXPECT_EQ(part.reference_area, 1000 * 4000 + 2000 * 1000);
    part.search_outline.points = {{0, 4000}, {1000, 4000}, {1000, 1000}, {3000, 1000}, {3000, 0}, {0, 0}};
    qlk::compute_part_hulls(part);
    EXPECT_EQ(part.hull_b, (std::vector<int32_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(part.hull_a, (std::vector<int32_t>{2}));
}

TEST(PrepContext, DefectRepair) {
    qlk::outline_scanner_t scanner;
    qlk::loop_remover_t remover;
    qlk::scanner_init(scanner);
    qlk::loop_remover_init(remover);
    scanner.repair = &remover;
    qlk::defect_repair_t r;
    r.scanner = &scanner;
    r.remover = &remover;
    qlk::point_list_t square;
    square.points = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    qlk::compute_bounds(square);
    EXPECT_EQ(qlk::analyse_defects(r, square), 0);
    qlk::point_list_t loop;
    // A square whose right side makes a small loop: it crosses itself.
    loop.points = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 400}, {1100, 600}, {1100, 500}, {1000, 600}, {1000, 0}};
    qlk::compute_bounds(loop);
    ASSERT_GT(qlk::analyse_defects(r, loop), 0);
    while (r.defects > 0 && qlk::repair_step(r)) {
    }
    EXPECT_EQ(r.defects, 0);
    EXPECT_TRUE(clockwise_simple(r.outline));
}

}  // namespace
