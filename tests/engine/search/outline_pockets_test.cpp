#include "engine/search/outline_pockets.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/geometry/esicup_shapes.h"
#include "engine/geometry/pair_outline.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/pair_setup_part.h"
#include "engine/search/prep_context.h"
#include "engine/search/prep_stages.h"

using namespace qlk;

namespace {

// A clockwise 1000 x 1000 square with a notch of width 100 and depth 300
// in its top side (area 30000).
point_list_t notched_square() {
    point_list_t l;
    l.points = {{0, 0}, {0, 1000}, {450, 1000}, {450, 700}, {550, 700}, {550, 1000}, {1000, 1000}, {1000, 0}};
    compute_bounds(l);
    return l;
}

std::vector<outline_pocket_t> pockets_of(const point_list_t& l, const std::vector<int32_t>& hull, double depth_scale,
                                         double area_scale) {
    outline_pocket_input_t in;
    in.outline = &l;
    in.hull = hull;
    in.depth_scale = depth_scale;
    in.area_scale = area_scale;
    std::vector<outline_pocket_t> out;
    outline_pockets(out, in);
    return out;
}

std::vector<point_t> polygon_points(const edge_list_t& e) {
    std::vector<point_t> pts;
    for (const edge_t& r : e.edges)
        pts.push_back({r.x1, r.y1});
    return pts;
}

}  // namespace

TEST(OutlinePockets, SignificanceDecidesAtThreePercent) {
    const point_list_t l = notched_square();
    const std::vector<int32_t> hull = {0, 1, 6, 7};
    // 3 % of the area and 3 % of the size: (1.03)^2 = 1.0609.
    std::vector<outline_pocket_t> kept = pockets_of(l, hull, 300 / 0.03, 30000 / 0.03);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NEAR(kept[0].significance, 1.0609, 1e-9);
    EXPECT_EQ(kept[0].area, 30000);
    EXPECT_EQ(kept[0].depth, 300);
    EXPECT_EQ(kept[0].polygon.area, 30000);
    EXPECT_EQ(kept[0].polygon.count(), 6);
    // Stored from the far hull vertex back: the last edge starts at P_f.
    EXPECT_EQ(polygon_points(kept[0].polygon).front(), l[6]);
    EXPECT_EQ(polygon_points(kept[0].polygon).back(), l[1]);
    EXPECT_GE(kept[0].polygon.first_linked, 0);
    // 2.9 % on both: 1.0588, dropped.
    EXPECT_TRUE(pockets_of(l, hull, 300 / 0.029, 30000 / 0.029).empty());
    // Hull vertices on the hull edge itself give the same pocket.
    kept = pockets_of(l, {0, 1, 2, 5, 6, 7}, 300 / 0.03, 30000 / 0.03);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].area, 30000);
    EXPECT_EQ(kept[0].polygon.count(), 4);
}

TEST(OutlinePockets, NeighbouringHullVerticesAndMissingScalesGiveNothing) {
    const point_list_t l = notched_square();
    // Every vertex listed: each hull edge joins outline neighbours.
    EXPECT_TRUE(pockets_of(l, {0, 1, 2, 3, 4, 5, 6, 7}, 1, 1).empty());
    EXPECT_TRUE(pockets_of(l, {0, 1, 6, 7}, 0, 1e6).empty());
    EXPECT_TRUE(pockets_of(l, {0, 1, 6, 7}, 1e4, 0).empty());
    // A hull edge of no length (a repeated point) has no depth to measure.
    point_list_t twice = l;
    twice.points.insert(twice.points.begin() + 7, {point_t{900, 900}, point_t{1000, 1000}});
    EXPECT_EQ(pockets_of(twice, {0, 1, 6, 8, 9}, 1, 1).size(), 1u);  // only 1 -> 6
    // One hull vertex: the whole outline, at its own plain area.
    const std::vector<outline_pocket_t> all = pockets_of(l, {3}, 1e4, 1e6);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].area, 1000000 - 30000);
    EXPECT_EQ(all[0].depth, 0);
    EXPECT_EQ(all[0].polygon.count(), 8);
}

TEST(OutlinePockets, KeptAreasMatchShoelaceOnEsicupOutlines) {
    int seen = 0;
    for (const std::vector<point_t>& pts : esicup::load_all(100)) {
        point_list_t l;
        l.points = pts;
        compute_bounds(l);
        const std::vector<int32_t> hull = outline_hull_indices(pts);
        if (hull.size() >= pts.size())
            continue;
        outline_measures_t m;
        outline_measures(l, m);
        for (const outline_pocket_t& p : pockets_of(l, hull, m.diameter, static_cast<double>(m.area))) {
            ++seen;
            const std::vector<point_t> chain = polygon_points(p.polygon);
            EXPECT_EQ(p.area, std::llabs(shoelace_sum(chain)) / 2);
            EXPECT_EQ(p.polygon.area, p.area);
            EXPECT_GE(p.significance, outline_pocket_threshold);
            EXPECT_GE(p.depth, 0);
            // The pocket is bounded by the hull: its depth never exceeds the part's size.
            EXPECT_LE(static_cast<double>(p.depth), m.diameter);
        }
    }
    EXPECT_GT(seen, 0);
}

TEST(OutlinePockets, PairSetUpGivesRegionsOnlyToNonConvexParts) {
    problem_part_t part;
    part.kind = shape_kind_closed;
    part.search_outline = notched_square();
    outline_measures(part.search_outline, part.search_metrics);
    part.hull_b = {0, 1, 6, 7};
    part_regions_t regions;
    setup_part_regions(regions, part);
    EXPECT_EQ(regions.requested, 1);
    // 3 % of the area, a tenth of the diameter deep: kept.
    ASSERT_EQ(regions.pockets.size(), 1u);
    const pocket_region_t& r = regions.pockets[0];
    EXPECT_EQ(r.area2, 60000);
    EXPECT_EQ((std::array<int32_t, 4>{r.x0, r.y0, r.x1, r.y1}), (std::array<int32_t, 4>{0, 700, 1000, 1000}));
    EXPECT_GT(r.ratio, 1.06);
}

TEST(OutlinePockets, PairwiseJobAsksOnlyNonConvexPartsForRegions) {
    // The notched square and a plain one through the pairwise job.
    marker_search_state_t state;
    std::unique_ptr<nesting_problem_t> p = problem_create(0);
    p->search_state = &state;
    instance_row_t instance;
    const point_list_t outlines[2] = {notched_square(), [] {
                                          point_list_t l;
                                          l.points = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
                                          compute_bounds(l);
                                          return l;
                                      }()};
    p->shape_entries.resize(2);
    for (int32_t i = 0; i < 2; ++i) {
        problem_part_t part;
        part.entry = part.index = i;
        part.kind = shape_kind_closed;
        part.search_outline = outlines[i];
        part.fine_outline = outlines[i];
        outline_measures(part.search_outline, part.search_metrics);
        compute_part_hulls(part);
        p->parts.push_back(std::move(part));
        p->shape_entries[static_cast<size_t>(i)].part = i;
        p->shape_entries[static_cast<size_t>(i)].outline = outlines[i];
        instance.constructions.push_back({i, 0, 0});
    }
    state.stencil_rows.push_back({0, 1, {instance}});
    for (int32_t i = 0; i < 2; ++i)
        pair_setup_part(p->main_context, i);
    // The notch: 3 % of the area, 300 of a diameter of about 1414 deep.
    EXPECT_EQ(p->parts[0].pair.regions.requested, 1);
    ASSERT_EQ(p->parts[0].pair.regions.pockets.size(), 1u);
    EXPECT_EQ(p->parts[0].pair.regions.pockets[0].area2, 60000);
    EXPECT_EQ(p->parts[1].pair.regions.requested, 0);
    EXPECT_TRUE(p->parts[1].pair.regions.pockets.empty());
}
