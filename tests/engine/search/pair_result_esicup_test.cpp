// Pair results of outside relations against the exact overlap of the two
// outlines, on the public instances.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "../geometry/esicup_shapes.h"
#include "pair_fixture.h"

using namespace qlk;
using pair_test::World;

namespace {

// The exact evaluator: a single result holds at a frame point outside its
// record's loop 0 or inside one of its holes; nullopt near a boundary.
std::optional<bool> holds_exactly(const nfp_t& r, point_t q, int32_t margin) {
    if (nfp_test::boundary_distance(r.outline.points, q) <= margin)
        return std::nullopt;
    bool in_hole = false;
    for (const nfp_loop_t& h : r.holes) {
        if (nfp_test::boundary_distance(h.outline.points, q) <= margin)
            return std::nullopt;
        in_hole = in_hole || nfp_test::classify(h.outline.points, q) == 1;
    }
    return nfp_test::classify(r.outline.points, q) == 2 || in_hole;
}

}  // namespace

TEST(PairResultEsicup, OutsideResultsHoldExactlyWhereTheOutlinesDoNotOverlap) {
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        const auto shapes = esicup::load_shapes(esicup::data_dir() / (std::string(name) + ".json"), 100.0);
        ASSERT_GE(shapes.size(), 3u);
        World w;
        std::vector<std::vector<point_t>> outlines;
        for (size_t i = 0; i < 3; ++i) {
            w.add_part(shapes[i]);
            outlines.push_back(w.problem->parts.back().search_outline.points);
        }
        w.finish_parts();
        w.relation("0o0");
        pair_builder_t builder;
        w.init_builder(builder);
        std::vector<placement_unit_t*> units;
        for (int32_t i = 0; i < 3; ++i)
            units.push_back(&w.unit({World::member(i)}));
        std::mt19937 rng(11);
        int checked = 0;
        for (placement_unit_t* a : units)
            for (placement_unit_t* b : units) {
                auto r = w.build(*a, *b, builder);
                ASSERT_TRUE(r);
                ASSERT_EQ(r->single, 1);
                const nfp_t& rec = *r->primary;
                const int32_t width = rec.width();
                std::uniform_int_distribution<int32_t> px(-a->max_x - 100, b->max_x + 100);
                std::uniform_int_distribution<int32_t> py(-a->max_y - 100, b->max_y + 100);
                for (int s = 0; s < 150; ++s) {
                    const point_t p{px(rng), py(rng)};  // A's box minimum relative to B's
                    // The caller's reading: p less B's width, plus slack and width.
                    const point_t q{p.x - (b->max_x - b->min_x) + r->slack_x + width,
                                    p.y - (b->max_y - b->min_y) + r->slack_y + rec.height()};
                    const auto holds = holds_exactly(rec, q, w.tolerance + 1);
                    if (!holds)
                        continue;
                    const auto& ma = outlines[static_cast<size_t>(a->members.members[0].part)];
                    const auto& mb = outlines[static_cast<size_t>(b->members.members[0].part)];
                    // overlap_area truncates crossing heights and can report a
                    // sliver for disjoint slanted outlines, so the exact
                    // interior test decides; a real overlap has an area.
                    ASSERT_EQ(*holds, !nfp_test::interiors_overlap(ma, mb, p)) << "offset " << p.x << "," << p.y;
                    if (!*holds) {
                        ASSERT_GT(nfp_test::overlap_at(ma, mb, p), 0) << "offset " << p.x << "," << p.y;
                    }
                    ++checked;
                }
            }
        EXPECT_GT(checked, 500);
    }
}

