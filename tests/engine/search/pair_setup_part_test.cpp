#include "engine/search/pair_setup_part.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/geometry/convex_decomposition.h"
#include "engine/geometry/esicup_small.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/prep_stages.h"

namespace {

using qlk::point_t;

// A problem whose parts are the given closed outlines, one entry each, all
// in one stencil row.
struct Problem {
    qlk::marker_search_state_t state;
    std::unique_ptr<qlk::nesting_problem_t> problem = qlk::problem_create(0);

    qlk::nesting_problem_t* get() { return problem.get(); }
};

std::unique_ptr<Problem> problem_of(const std::vector<std::vector<point_t>>& outlines) {
    auto holder = std::make_unique<Problem>();
    qlk::nesting_problem_t* p = holder->get();
    p->search_state = &holder->state;
    p->shape_entries.resize(outlines.size());
    qlk::instance_row_t instance;
    for (size_t i = 0; i < outlines.size(); ++i) {
        qlk::problem_part_t part;
        part.entry = static_cast<int32_t>(i);
        part.index = static_cast<int32_t>(i);
        part.kind = qlk::shape_kind_closed;
        part.search_outline.points = outlines[i];
        qlk::compute_bounds(part.search_outline);
        part.fine_outline = part.search_outline;
        qlk::outline_measures(part.search_outline, part.search_metrics);
        qlk::compute_part_hulls(part);
        p->parts.push_back(std::move(part));
        p->shape_entries[i].part = static_cast<int32_t>(i);
        p->shape_entries[i].outline = p->parts.back().search_outline;
        instance.constructions.push_back({static_cast<int32_t>(i), 0, 0});
    }
    holder->state.stencil_rows.push_back({0, 1, {instance}});
    return holder;
}

std::vector<std::vector<point_t>> scaled_shapes() {
    std::vector<std::vector<point_t>> out = esicup_small::shapes();
    for (std::vector<point_t>& s : out)
        for (point_t& q : s)
            q = {q.x * 100, q.y * 100};
    return out;
}

void setup_all(qlk::nesting_problem_t& p) {
    for (size_t i = 0; i < p.parts.size(); ++i)
        qlk::pair_setup_part(p.main_context, static_cast<int32_t>(i));
}

std::vector<point_t> piece_points(const qlk::piece_t& piece) {
    std::vector<point_t> pts;
    for (const qlk::piece_record_t& r : piece.records)
        pts.push_back({r.x, r.y});
    return pts;
}

TEST(PairSetupPart, EsicupShapes) {
    auto holder = problem_of(scaled_shapes());
    qlk::nesting_problem_t* p = holder->get();
    setup_all(*p);
    int pockets_seen = 0;
    for (size_t i = 0; i < p->parts.size(); ++i) {
        SCOPED_TRACE("shape " + std::to_string(i));
        const qlk::problem_part_t& part = p->parts[i];
        const std::vector<point_t>& pts = part.search_outline.points;
        const int n = static_cast<int>(pts.size());
        EXPECT_NE(part.pair.pairwise, nullptr);
        // Convex pieces that add up to the outline exactly.
        int64_t sum = 0;
        for (const qlk::piece_t& piece : part.pair.loops) {
            qlk::point_list_t l;
            l.points = piece_points(piece);
            qlk::compute_bounds(l);
            EXPECT_TRUE(qlk::is_convex_clockwise(l));
            sum += qlk::shoelace_sum(l.points);
        }
        EXPECT_EQ(sum, qlk::shoelace_sum(pts));
        // Pocket chains lie on the outline; their doubled areas match a
        // shoelace sum of the chain taken afresh.
        for (size_t k = 0; k < part.pair.pockets.pockets.size(); ++k) {
            const qlk::hull_pocket_t& pk = part.pair.pockets.pockets[k];
            ++pockets_seen;
            ASSERT_TRUE(pk.start >= 0 && pk.start < n);
            ASSERT_TRUE(pk.length >= 2 && pk.length < n);
            std::vector<point_t> chain;
            for (int s = 0; s <= pk.length; ++s)
                chain.push_back(pts[static_cast<size_t>((pk.start + s) % n)]);
            EXPECT_EQ(pk.area, std::llabs(qlk::shoelace_sum(chain)));
            EXPECT_TRUE(std::find(part.hull_b.begin(), part.hull_b.end(), pk.start) != part.hull_b.end());
            EXPECT_TRUE(std::find(part.hull_b.begin(), part.hull_b.end(), (pk.start + pk.length) % n) !=
                        part.hull_b.end());
        }
        // Marks name a pocket edge of the outline.
        for (const qlk::piece_t& piece : part.pair.loops)
            for (const qlk::piece_record_t& r : piece.records) {
                if (!(r.flags & 1))
                    continue;
                EXPECT_EQ(part.pair.has_pocket_marks, 1);
                const int32_t k = (r.flags & qlk::node_mark_pocket_bits) >> 1;
                const int32_t v = (r.flags >> qlk::node_mark_vertex_shift) & qlk::node_mark_vertex_mask;
                ASSERT_LT(static_cast<size_t>(k), part.pair.pockets.pockets.size());
                EXPECT_EQ((point_t{r.x, r.y}), pts[static_cast<size_t>(v)]);
                EXPECT_EQ((point_t{r.x + r.dx, r.y + r.dy}), pts[static_cast<size_t>((v + 1) % n)]);
                const qlk::hull_pocket_t& pk = part.pair.pockets.pockets[static_cast<size_t>(k)];
                EXPECT_LT((v - pk.start + n) % n, pk.length);
            }
        // Region data only for non-convex parts; slots only with the option.
        EXPECT_EQ(part.pair.regions.requested, part.hull_b.size() < pts.size() ? 1 : 0);
        EXPECT_EQ(part.pair.slots.valid, 0);
        EXPECT_GE(part.pair.primary.first_linked, 0);
    }
    EXPECT_GT(pockets_seen, 0);
}

TEST(PairSetupPart, WithoutHoleBuildingNoPocketsAndNoMarks) {
    auto holder = problem_of(scaled_shapes());
    qlk::nesting_problem_t* p = holder->get();
    p->build_nfp_holes = 0;
    setup_all(*p);
    for (const qlk::problem_part_t& part : p->parts) {
        EXPECT_TRUE(part.pair.pockets.pockets.empty());
        EXPECT_EQ(part.pair.has_pocket_marks, 0);
        for (const qlk::piece_t& piece : part.pair.loops)
            for (const qlk::piece_record_t& r : piece.records)
                EXPECT_EQ(r.flags & 1, 0);
    }
}

TEST(PairSetupPart, PocketAcceptance) {
    // Part 0: 100 x 100 (doubled area 20000), the smallest stencil part.
    auto holder = problem_of({{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{0, 0}, {0, 300}, {300, 300}, {300, 0}}});
    qlk::nesting_problem_t* p = holder->get();
    EXPECT_EQ(qlk::smallest_stencil_part_area2(*p), 20000);
    qlk::hull_pocket_t pocket;
    pocket.width = 100;
    pocket.height = 100;
    pocket.area = 20000;  // equal to the smallest part: not accepted
    EXPECT_EQ(qlk::pocket_accept(1, pocket, p), 0);
    pocket.area = 20001;
    EXPECT_EQ(qlk::pocket_accept(1, pocket, p), 1);
    EXPECT_EQ(qlk::pocket_accept(0, pocket, p), 0);  // only the part itself would fit
    pocket.width = 99;
    EXPECT_EQ(qlk::pocket_accept(1, pocket, p), 0);
    // The pair outline's form gets the plain area and doubles it.
    EXPECT_EQ(qlk::pocket_accept_small(&p->main_context, 1, 10000, 0, 100, 100), 0);
    EXPECT_EQ(qlk::pocket_accept_small(&p->main_context, 1, 10001, 0, 100, 100), 1);
}

TEST(PairSetupPart, PresplitByPointsAndListA) {
    struct Case {
        int points, listed, pieces;
    };
    for (const Case c : {Case{99, 0, 1}, Case{60, 40, 2}, Case{300, 50, 4}, Case{3000, 300, 32}, Case{50000, 0, 32}})
        EXPECT_EQ(qlk::presplit_target(c.points, c.listed), c.pieces) << c.points << " + " << c.listed;
}

TEST(PairSetupPart, SlotsFollowTheOptionAndTheSlotValue) {
    auto holder = problem_of({{{0, 0}, {0, 100}, {1000, 100}, {1000, 0}}});
    qlk::nesting_problem_t* p = holder->get();
    qlk::geom_params_t geom;
    p->geom = &geom;
    p->option_flags[4] = 1;
    geom.slot_value = -1;  // the default: no slot set-up
    setup_all(*p);
    EXPECT_EQ(p->parts[0].pair.slots.valid, 0);
    geom.slot_value = 500;
    setup_all(*p);
    const qlk::slot_data_t& s = p->parts[0].pair.slots;
    EXPECT_EQ(s.valid, 1);
    EXPECT_EQ(s.slot_vertices, (std::vector<int32_t>{1, 3}));
    // A rerun replaces the pair outline and keeps one set of pieces.
    const auto first = p->parts[0].pair.pairwise;
    setup_all(*p);
    EXPECT_NE(p->parts[0].pair.pairwise, first);
    EXPECT_EQ(p->parts[0].pair.regions.requested, 0);  // convex
}

}  // namespace
