// Pair results of outside relations against the exact overlap of the two
// outlines, on the public instances.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "../geometry/esicup_shapes.h"
#include "pair_fixture.h"

using namespace qlk;
using pair_test::World;

TEST(PairResultEsicup, OutsideResultsHoldExactlyWhereTheOutlinesDoNotOverlap) {
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        World w;
        std::vector<std::vector<point_t>> outlines;
        std::vector<placement_unit_t*> units;
        pair_builder_t builder;
        pair_test::three_part_world(w, name, outlines, units, builder);
        if (HasFatalFailure())
            return;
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
                    const auto holds = pair_test::holds_exactly(rec, q, w.tolerance + 1);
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

