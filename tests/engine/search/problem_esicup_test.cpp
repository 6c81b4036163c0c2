#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/api/library.h"
#include "engine/api/esicup_instance.h"
#include "engine/api/linked_engine.h"
#include "engine/geometry/pair_outline.h"
#include "engine/search/nesting_problem.h"

namespace {

const char* const instances[] = {"albano", "jakobs1", "shirts", "trousers"};

std::string instance_path(const char* name) {
    return std::string(VX_TEST_DATA_DIR) + "/esicup/" + name + ".json";
}

const auto call = []<class Fn>(int slot, auto... args) { return linked::call<Fn>(slot, args...); };

// Every point of the outline lies right of (or on) each edge of the hull
// list, whose turns are all strictly clockwise: the list is the hull.
bool is_hull_of(const std::vector<int32_t>& hull, const qlk::point_list_t& l) {
    const size_t h = hull.size();
    if (h < 3)
        return false;
    for (size_t k = 0; k < h; ++k) {
        if (k > 0 && hull[k] <= hull[k - 1])
            return false;  // outline order
        const qlk::point_t a = l[hull[k]], b = l[hull[(k + 1) % h]], c = l[hull[(k + 2) % h]];
        if (!qlk::is_right_turn(a, b, c))
            return false;
        for (const qlk::point_t p : l.points)
            if (qlk::point_side_of_line(a, b, p.x, p.y) == qlk::side_left)
                return false;
    }
    return true;
}

bool closed_clockwise_simple(const qlk::point_list_t& l) {
    return l.count() >= 3 && qlk::outline_is_clockwise(l.points) && !qlk::outline_self_intersects(l.points, 1);
}

TEST(ProblemBuild, EsicupInstancesThroughTheInterface) {
    int instances_seen = 0;
    for (const char* name : instances) {
        SCOPED_TRACE(name);
        if (!std::filesystem::exists(instance_path(name)))
            continue;
        ++instances_seen;
        const EsicupInstance inst = read_esicup(instance_path(name));
        linked::Engine engine;
        ASSERT_EQ(import_instance(inst, call), 0);
        ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_EXECUTE), 0);
        const qlk::nesting_problem_t* p = qlk::library().engine->search->problem();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->shape_slots.size(), inst.items.size());
        EXPECT_LE(p->shape_entries.size(), inst.items.size());
        EXPECT_EQ(p->parts.size(), p->shape_entries.size());
        EXPECT_EQ(p->part_capacity % 32, 0);
        for (size_t i = 0; i < p->parts.size(); ++i) {
            SCOPED_TRACE(std::string(name) + ", part " + std::to_string(i));
            const qlk::problem_part_t& part = p->parts[i];
            ASSERT_EQ(part.kind, qlk::shape_kind_closed);
            EXPECT_TRUE(closed_clockwise_simple(part.search_outline));
            EXPECT_TRUE(closed_clockwise_simple(part.fine_outline));
            EXPECT_EQ(part.ref_x, part.search_outline.min_x);
            EXPECT_EQ(part.ref_y, part.search_outline.min_y);
            EXPECT_TRUE(is_hull_of(part.hull_b, part.search_outline));
            EXPECT_EQ(part.hull_a, qlk::outline_marked_vertices(part.search_outline.points));
            EXPECT_EQ(part.reference_area, part.search_metrics.area);
            EXPECT_NE(part.pair.pairwise, nullptr);  // the pairwise stage ran
            EXPECT_EQ(part.index, static_cast<int32_t>(i));
        }
    }
    ASSERT_GT(instances_seen, 0) << "no ESICUP instances under " << VX_TEST_DATA_DIR;
}

TEST(ProblemBuild, AllocationFailureAnswersOutOfMemory) {
    const EsicupInstance inst = read_esicup(instance_path("shirts"));
    ASSERT_FALSE(inst.items.empty());
    linked::Engine engine;
    ASSERT_EQ(import_instance(inst, call), 0);
    qlk::problem_fail_growth_after(5);
    EXPECT_EQ(call.operator()<qlk_void_fn>(QLK_EXECUTE), QLK_OUT_OF_MEMORY);
    qlk::problem_fail_growth_after(-1);
    EXPECT_TRUE(qlk::library().engine->search->problem()->parts.empty());
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    ASSERT_EQ(import_instance(inst, call), 0);
    EXPECT_EQ(call.operator()<qlk_void_fn>(QLK_EXECUTE), 0);
    EXPECT_FALSE(qlk::library().engine->search->problem()->parts.empty());
}

}  // namespace
