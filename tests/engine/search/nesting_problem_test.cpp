#include "engine/search/nesting_problem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/search/prep_stages.h"
#include "problem_fixture.h"

namespace {

using problem_test::Built;
using problem_test::MarkerBuilder;
using problem_test::rect;

// An L (clockwise, y up) whose start is its lower-left corner.
std::vector<qlk::point_t> ell(int32_t x, int32_t y) {
    return {{x, y}, {x, y + 4000}, {x + 1000, y + 4000}, {x + 1000, y + 1000}, {x + 3000, y + 1000}, {x + 3000, y}};
}

TEST(NestingProblem, OneOutlineInTwoStencilsIsOneEntry) {
    MarkerBuilder b;
    const int first = b.shape(ell(0, 0));
    const int second = b.shape(ell(50000, 7000));
    b.stencil(first);
    b.stencil(second);
    Built built(b.m);
    auto& p = built.p();
    ASSERT_EQ(p.shape_entries.size(), 1u);
    EXPECT_EQ(p.shape_slots[0].entry[0], 0);
    EXPECT_EQ(p.shape_slots[1].entry[0], 0);
    EXPECT_EQ(p.shape_slots[0].dx, 0);
    EXPECT_EQ(p.shape_slots[1].dx, 50000);
    EXPECT_EQ(p.shape_slots[1].dy, 7000);
    EXPECT_EQ(p.parts.size(), 1u);
}

TEST(NestingProblem, StencilAndFabricUseMakeTwoEntries) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 5000, 3000));
    b.stencil(s);
    b.fabric(1, s);
    Built built(b.m);
    auto& p = built.p();
    ASSERT_EQ(p.shape_entries.size(), 2u);
    EXPECT_EQ(p.shape_slots[0].entry[0], 0);
    EXPECT_EQ(p.shape_slots[0].entry[1], 1);
    EXPECT_EQ(p.shape_slots[0].entry[2], -1);
    EXPECT_EQ(p.shape_entries[0].variant, 0);
    EXPECT_EQ(p.shape_entries[1].variant, 1);
    ASSERT_EQ(p.parts.size(), 2u);
    EXPECT_EQ(p.parts[0].entry, 0);
    EXPECT_EQ(p.parts[1].entry, 1);
    EXPECT_TRUE(p.entry_flags[1] & qlk::entry_fabric_row);
    EXPECT_FALSE(p.entry_flags[0] & qlk::entry_fabric_row);
}

TEST(NestingProblem, UnusedShapeHasNoEntry) {
    MarkerBuilder b;
    const int used = b.shape(rect(0, 0, 5000, 3000));
    b.shape(rect(0, 0, 7000, 3000));
    b.stencil(used);
    Built built(b.m);
    auto& p = built.p();
    ASSERT_EQ(p.shape_slots.size(), 2u);
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(p.shape_slots[1].entry[v], -1);
    EXPECT_EQ(p.shape_entries.size(), 1u);
    EXPECT_EQ(p.parts.size(), 1u);
}

TEST(NestingProblem, PartCapacity) {
    struct Row {
        int32_t count, capacity;
    };
    for (const Row& r : {Row{0, 32}, Row{31, 32}, Row{32, 64}, Row{63, 64}}) {
        SCOPED_TRACE(r.count);
        EXPECT_EQ(qlk::part_capacity_for(r.count), r.capacity);
    }
    MarkerBuilder b;
    for (int k = 0; k < 32; ++k)
        b.stencil(b.shape(rect(0, 0, 1000 + 500 * k, 3000)));
    Built built(b.m);
    EXPECT_EQ(built.p().parts.size(), 32u);
    EXPECT_EQ(built.p().part_capacity, 64);
}

TEST(NestingProblem, PartRows) {
    struct Row {
        const char* name;
        int32_t capacity;
        bool rows;
        int32_t large;
    };
    for (const Row& r : {Row{"512", 512, true, 0}, Row{"544", 544, false, 0}, Row{"1024", 1024, false, 0},
                         Row{"1056", 1056, false, 1}}) {
        SCOPED_TRACE(r.name);
        auto p = qlk::problem_create(0);
        p->parts.resize(3);
        p->part_capacity = r.capacity;
        qlk::set_part_rows(*p);
        for (int32_t i = 0; i < 3; ++i) {
            const auto& part = p->parts[static_cast<size_t>(i)];
            EXPECT_EQ(part.index, i);
            EXPECT_EQ(part.large_problem, r.large);
            EXPECT_EQ(part.row.size(), r.rows ? static_cast<size_t>(r.capacity) : 0u);
        }
        EXPECT_EQ(p->rows.rows_exist, r.rows ? 1 : 0);
    }
}

TEST(NestingProblem, ConfigValues) {
    struct Row {
        const char* name;
        std::string text;
        int32_t value;
    };
    const Row rows[] = {
        {"a number", "12", 12},
        {"digits then text", "12abc", 12},
        {"no leading digit", "x12", 0},
        {"29 characters", "5" + std::string(28, ' '), 5},
        {"30 characters", "7" + std::string(29, '0'), 10},
        {"empty", "", 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qlk::config_value(r.text, !r.text.empty(), 10), r.value);
    }
}

TEST(NestingProblem, ConfigFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("qlk_cfg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    qlk::prep_context_t c;
    qlk::prep_context_init(c, nullptr);
    qlk::read_config_cfg(c, dir.string());  // no file yet
    EXPECT_EQ(c.min_area_percent, 10);
    EXPECT_EQ(c.important_area_percent, 33);
    {
        std::ofstream out(dir / "config.cfg");
        out << "[other]\ntqrw_min_area_pr=1\n[qlk]\nTQRW_MIN_AREA_PR = x12\ntqrw_imp_min_area_pr=40 ; percent\n";
    }
    qlk::read_config_cfg(c, dir.string());
    EXPECT_EQ(c.min_area_percent, 0);
    EXPECT_EQ(c.important_area_percent, 40);
    std::filesystem::remove_all(dir);
}

TEST(NestingProblem, OpenShapeKeepsItsPoints) {
    MarkerBuilder b;
    const std::vector<qlk::point_t> line = {{0, 0}, {1000, 500}, {2000, 0}};
    b.stencil(b.shape(line, 1));
    Built built(b.m);
    auto& p = built.p();
    ASSERT_EQ(p.parts.size(), 1u);
    const auto& part = p.parts[0];
    EXPECT_EQ(part.kind, qlk::shape_kind_open);
    EXPECT_EQ(part.search_outline.points, line);
    EXPECT_EQ(part.fine_outline.points, line);
    EXPECT_EQ(part.search_metrics.area, 0);
    EXPECT_EQ(part.fine_metrics.area, 0);
    EXPECT_TRUE(part.hull_b.empty());
}

TEST(NestingProblem, MarkedPointsFollowTheNormalisedOutline) {
    MarkerBuilder b;
    // Attributes name vertices of the stored outline; one past the end is
    // dropped.
    const int s = b.shape({{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}});
    const int attributes[] = {2, 9};
    EXPECT_EQ(qlk::import_set_geometric_shape_attributes(b.m, s, attributes, 2), 0);
    b.stencil(s);
    Built built(b.m);
    const auto& e = built.p().shape_entries[0];
    ASSERT_EQ(e.marked_vertices.size(), 1u);
    EXPECT_EQ(e.outline[e.marked_vertices[0]], b.m.geometric.entries[s].points[2]);
}

TEST(NestingProblem, ComplementRegionsOnAClockwiseOutline) {
    MarkerBuilder b;
    const int s = b.shape(ell(0, 0));
    b.stencil(s);
    qlk::problem_setup_t setup;
    qlk::problem_setup_init(setup, 0);
    auto& p = *setup.problem;
    qlk::overlap_parameters_from_marker(setup.overlap, b.m);
    p.marker = &b.m;
    p.overlap = &setup.overlap;
    p.geom = &setup.geom;
    p.search_state = &setup.search_state;
    qlk::problem_build_shapes(p);
    qlk::build_identity_search_state(setup.search_state, b.m, p);
    // Stencil column 0 may hold its shape 0: it needs complements.
    setup.search_state.relations[0].push_back({0, 0, qlk::relation_contains});
    ASSERT_EQ(qlk::problem_build_parts(p), 1);
    ASSERT_EQ(p.shape_entries.size(), 3u);
    ASSERT_EQ(p.parts.size(), 3u);
    EXPECT_EQ(p.parts[0].complement[0], 1);
    EXPECT_EQ(p.parts[0].complement[1], 2);
    const auto& outline = p.shape_entries[0].outline;
    const auto& left = p.shape_entries[1].outline;
    const auto& right = p.shape_entries[2].outline;
    for (const auto* region : {&left, &right}) {
        EXPECT_TRUE(qlk::outline_is_clockwise(region->points));
        EXPECT_FALSE(qlk::outline_self_intersects(region->points, 1));
    }
    // Side 0 lies left of the outline, side 1 right of it.
    EXPECT_LT(left.min_x, outline.min_x);
    EXPECT_LE(left.max_x, outline.max_x);
    EXPECT_GT(right.max_x, outline.max_x);
    EXPECT_GE(right.min_x, outline.min_x);
    // Together with the outline they fill the enlarged box.
    const int64_t box = (int64_t{right.max_x} - left.min_x) * (int64_t{right.max_y} - right.min_y);
    EXPECT_EQ(p.shape_entries[0].metrics.area + p.shape_entries[1].metrics.area + p.shape_entries[2].metrics.area, box);
    EXPECT_EQ(p.shape_entries[1].variant, 0);
    EXPECT_EQ(p.parts[1].kind, qlk::shape_kind_closed);
    EXPECT_GT(p.parts[1].search_outline.count(), 3);
}

TEST(NestingProblem, RelateEqualParts) {
    auto p = qlk::problem_create(0);
    p->shape_entries.resize(4);
    p->parts.resize(4);
    for (int32_t i = 0; i < 4; ++i)
        p->shape_entries[static_cast<size_t>(i)].part = i;
    const qlk::packed_orientation q = (900000u << 3);  // 90 degrees
    p->equal_shape_records = {{0, 1, 0, 1.0, q}, {0, 2, 0, 0.9995, q}, {0, 3, 0, 0.998, q}, {1, 3, 5, 1.0, q}};
    qlk::relate_equal_parts(*p);
    ASSERT_EQ(p->parts[0].equal_parts.size(), 2u);
    EXPECT_EQ(p->parts[0].equal_parts[0].other, 1);
    EXPECT_EQ(p->parts[0].equal_parts[1].other, 2);
    ASSERT_EQ(p->parts[1].equal_parts.size(), 1u);
    EXPECT_EQ(p->parts[1].equal_parts[0].orientation, q | 4u);  // -90 degrees
    EXPECT_TRUE(p->parts[3].equal_parts.empty());
    // One mirror keeps the angle.
    EXPECT_EQ(qlk::inverse_orientation(q | 1u), q | 1u);
    EXPECT_EQ(qlk::inverse_orientation(q | 3u), q | 7u);
}

TEST(NestingProblem, FrameOutlines) {
    auto p = qlk::problem_create(0);
    p->marker_width = 150000;
    qlk::build_frame_outlines(*p);
    struct Row {
        int k;
        int32_t x0, y0, x1, y1;
    };
    for (const Row& r : {Row{0, -10000000, -10000000, 1600000000, 0}, Row{1, -10000000, -10000000, 0, 10150000},
                         Row{2, -10000000, 150000, 1600000000, 10150000}}) {
        SCOPED_TRACE(r.k);
        const auto& f = p->frames[r.k];
        EXPECT_EQ(f.count(), 4);
        EXPECT_TRUE(qlk::outline_is_clockwise(f.points));
        EXPECT_EQ(f.min_x, r.x0);
        EXPECT_EQ(f.min_y, r.y0);
        EXPECT_EQ(f.max_x, r.x1);
        EXPECT_EQ(f.max_y, r.y1);
        EXPECT_EQ(p->saved_frames[r.k].points, f.points);
    }
}

TEST(NestingProblem, DealtStagesPrepareLikeTheCaller) {
    MarkerBuilder b;
    for (int k = 0; k < 12; ++k) {
        std::vector<qlk::point_t> pts = ell(0, 0);
        pts[3].x += 100 * k;  // twelve different outlines
        pts[4].x += 100 * k;
        b.stencil(b.shape(pts));
    }
    Built single(b.m, 0), dealt(b.m, 3);
    ASSERT_EQ(single.p().parts.size(), 12u);
    ASSERT_EQ(dealt.p().parts.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(single.p().parts[i].search_outline.points, dealt.p().parts[i].search_outline.points);
        EXPECT_EQ(single.p().parts[i].hull_b, dealt.p().parts[i].hull_b);
    }
    int32_t ran = 0;
    for (const auto& w : dealt.p().worker_contexts)
        ran += w->jobs_run;
    EXPECT_GT(ran, 0);
}

TEST(NestingProblem, SevenOutlineJobsStayOnTheCaller) {
    MarkerBuilder b;
    for (int k = 0; k < 7; ++k)
        b.stencil(b.shape(rect(0, 0, 1000 + 700 * k, 2000)));
    Built built(b.m, 3);
    ASSERT_EQ(built.p().parts.size(), 7u);
    for (const auto& w : built.p().worker_contexts)
        EXPECT_EQ(w->jobs_run, 0);
    EXPECT_EQ(built.p().main_context.jobs_run, 7);  // the pairwise stage's seven
    for (const auto& part : built.p().parts)
        EXPECT_EQ(part.search_outline.count(), 4);
}

TEST(NestingProblem, LoopSetsAbove1MiBAreTrimmed) {
    auto p = qlk::problem_create(1);
    p->main_context.loop_set.resize(4);
    for (auto& loop : p->main_context.loop_set)
        loop.points.reserve(50000);  // 4 x 400 kB
    p->worker_contexts[0]->loop_set.resize(1);
    p->worker_contexts[0]->loop_set[0].points.reserve(1000);
    qlk::trim_loop_sets(*p);
    EXPECT_TRUE(p->main_context.loop_set.empty());
    EXPECT_EQ(p->worker_contexts[0]->loop_set.size(), 1u);
}

TEST(NestingProblem, RebuildAppendsParts) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 5000, 3000));
    const int extra = b.shape(rect(0, 0, 9000, 3000));
    b.stencil(s);
    b.fabric(1, extra);  // makes an entry for `extra` (variant 1) ...
    Built built(b.m);
    auto& p = built.p();
    ASSERT_EQ(p.parts.size(), 2u);
    // ... and a later pass adds one of variant 0 with a part of its own.
    qlk::shape_entry_t e = p.shape_entries[1];
    e.variant = 0;
    e.part = -1;
    p.flag_clear_start = static_cast<int32_t>(p.shape_entries.size());
    p.shape_entries.push_back(e);
    qlk::instance_row_t row;
    row.constructions.push_back({2, 0, 0});
    ASSERT_EQ(qlk::problem_rebuild_parts(p, row), 1);
    ASSERT_EQ(p.parts.size(), 3u);
    EXPECT_EQ(p.parts[2].entry, 2);
    EXPECT_EQ(p.parts[2].index, 2);
    EXPECT_EQ(p.parts[2].row.size(), 32u);
    EXPECT_EQ(p.parts[2].search_outline.count(), 4);
    EXPECT_TRUE(p.entry_flags[0] & qlk::entry_has_part);
}

}  // namespace
