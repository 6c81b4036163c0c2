#include "engine/search/part_transformer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/search/prep_context.h"

using namespace qlk;

namespace {

packed_orientation packed(int64_t angle, int mx, int my) {
    packed_orientation v = 0;
    pack_orientation(v, angle, mx, my);
    return v;
}

point_list_t list_of(std::vector<point_t> pts) {
    point_list_t l;
    l.points = std::move(pts);
    compute_bounds(l);
    return l;
}

std::vector<point_t> moved(std::vector<point_t> pts, int32_t dx, int32_t dy) {
    for (point_t& p : pts)
        p = {p.x + dx, p.y + dy};
    return pts;
}

// A clockwise L: its hull and marked vertices are not symmetric.
const std::vector<point_t> ell = {{0, 0}, {0, 300}, {100, 300}, {100, 100}, {200, 100}, {200, 0}};

// A problem with a base part (entry 0) and a target part (entry 1) whose
// entry outline is given; the base links to the target under q.
struct Pair {
    Pair(const std::vector<point_t>& base_outline, const std::vector<point_t>& target_entry, packed_orientation q) {
        p = problem_create(0);
        shape_entry_t a, b;
        a.kind = b.kind = shape_kind_closed;
        a.outline = list_of(base_outline);
        b.outline = list_of(target_entry);
        a.part = 0;
        b.part = 1;
        p->shape_entries = {a, b};
        p->parts.resize(2);
        problem_part_t& base = p->parts[0];
        base.entry = 0;
        base.kind = base.fine_kind = shape_kind_closed;
        base.search_outline = list_of(base_outline);
        base.fine_outline = list_of(base_outline);
        outline_measures(base.search_outline, base.search_metrics);
        outline_measures(base.fine_outline, base.fine_metrics);
        base.ref_x = base.search_outline.min_x;
        base.ref_y = base.search_outline.min_y;
        compute_part_hulls(base);
        base.equal_parts = {{q, 1}};
        p->parts[1].entry = 1;
        p->parts[1].base_part = 0;
        part_transformer_init(t, *p);
        EXPECT_TRUE(part_transformer_set(t, 1, 0));
    }
    problem_part_t& target() { return p->parts[1]; }
    const problem_part_t& base() { return p->parts[0]; }
    std::unique_ptr<nesting_problem_t> p;
    part_transformer_t t;
};

}  // namespace

TEST(PartTransformer, FindEqualPart) {
    const std::vector<equal_part_link_t> list = {{8, 2}, {16, 5}, {3, 9}, {0, 14}};
    struct Row {
        std::vector<equal_part_link_t> list;
        int32_t wanted;
        int32_t found;  // orientation, -1 for none
    };
    for (const Row& r : {Row{{}, 3, -1}, Row{{{8, 4}}, 3, -1}, Row{{{8, 4}}, 4, 8}, Row{list, 1, -1},
                         Row{list, 2, 8}, Row{list, 9, 3}, Row{list, 14, 0}, Row{list, 15, -1}, Row{list, 6, -1}}) {
        SCOPED_TRACE(r.wanted);
        const equal_part_link_t* l = find_equal_part(r.list, r.wanted);
        if (r.found < 0) {
            EXPECT_EQ(l, nullptr);
        } else {
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->other, r.wanted);
            EXPECT_EQ(static_cast<int32_t>(l->orientation), r.found);
        }
    }
}

TEST(PartTransformer, IdentityCopiesAndRecentresOnly) {
    Pair pr(ell, moved(ell, 5000, -700), 0);
    transfer_part(pr.t);
    const problem_part_t& t = pr.target();
    EXPECT_EQ(t.search_outline.points, moved(ell, 5000, -700));
    EXPECT_EQ(t.fine_outline.points, moved(ell, 5000, -700));
    EXPECT_EQ(t.hull_a, pr.base().hull_a);
    EXPECT_EQ(t.hull_b, pr.base().hull_b);
    EXPECT_EQ(t.ref_x, 5000);
    EXPECT_EQ(t.ref_y, -700);
    EXPECT_EQ(t.search_metrics.width, pr.base().search_metrics.width);
    EXPECT_EQ(t.search_metrics.area, pr.base().search_metrics.area);
    EXPECT_EQ(t.base_part, -1);
}

TEST(PartTransformer, QuarterTurnWithMirrorFollowsTheIndexLists) {
    for (int32_t angle : {900000, -900000}) {
        SCOPED_TRACE(angle);
        const packed_orientation q = packed(angle, 1, 0);
        // The target's entry: the L mirrored in x, turned, and moved.
        orientation_t o;
        init_orientation(o, 0, 0, angle, 1, 0);
        point_list_t expected = list_of(ell);
        mirror_outline(expected, o);
        quarter_turn_outline(expected, o);
        compute_bounds(expected);
        const int32_t dx = 1234 - expected.min_x, dy = 777 - expected.min_y;
        translate_outline(expected, dx, dy);
        Pair pr(ell, expected.points, q);
        ASSERT_LT(q >> 3 == 900000 || q < 8, 2);
        transfer_exact(pr.t);
        const problem_part_t& t = pr.target();
        const problem_part_t& b = pr.base();
        EXPECT_EQ(t.search_outline.points, expected.points);
        ASSERT_EQ(t.hull_b.size(), b.hull_b.size());
        ASSERT_EQ(t.hull_a.size(), b.hull_a.size());
        const int32_t n = static_cast<int32_t>(ell.size());
        // Reversed and complemented before the turn: still ascending, and
        // each index names the image of the base's vertex.
        for (size_t k = 0; k < b.hull_b.size(); ++k)
            EXPECT_EQ(t.hull_b[b.hull_b.size() - 1 - k], n - 1 - b.hull_b[k]);
        EXPECT_TRUE(std::is_sorted(t.hull_a.begin(), t.hull_a.end()));
        EXPECT_EQ(t.hull_a, outline_marked_vertices(t.search_outline.points));
        EXPECT_EQ(t.search_metrics.width, b.search_metrics.height);
        EXPECT_EQ(t.search_metrics.height, b.search_metrics.width);
        EXPECT_EQ(t.fine_metrics.width, b.fine_metrics.height);
        EXPECT_EQ(t.ref_x, 1234);
        EXPECT_EQ(t.ref_y, 777);
    }
}

TEST(PartTransformer, FreeAnglesRotateOrCleanAndRecentre) {
    // Large enough that the straightening (100 units) keeps every corner.
    std::vector<point_t> big = ell;
    for (point_t& p : big)
        p = {p.x * 100, p.y * 100};
    const int32_t angle = 300000;
    orientation_t o;
    init_orientation(o, 0, 0, angle, 0, 0);
    point_list_t entry = list_of(big);
    rotate_outline(entry, o);
    compute_bounds(entry);
    translate_outline(entry, 10000 - entry.min_x, 20000 - entry.min_y);
    for (int32_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        Pair pr(big, entry.points, packed(angle, 0, 0));
        pr.p->parts[0].transform_flag = flag;
        transfer_part(pr.t);
        const problem_part_t& t = pr.target();
        EXPECT_EQ(t.search_outline.min_x, 10000);
        EXPECT_EQ(t.search_outline.min_y, 20000);
        EXPECT_EQ(t.ref_x, 10000);
        EXPECT_EQ(t.ref_y, 20000);
        EXPECT_EQ(t.search_outline.count(), 6);
        EXPECT_EQ(t.hull_a, outline_marked_vertices(t.search_outline.points));
        EXPECT_NEAR(static_cast<double>(t.search_metrics.area), static_cast<double>(pr.base().search_metrics.area),
                    0.01 * static_cast<double>(pr.base().search_metrics.area));
    }
}

TEST(PartTransformer, ComplementsShiftOnlyBeyondRounding) {
    const std::vector<point_t> square = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    const std::vector<point_t> comp_a = {{-50, -50}, {-50, 0}, {0, 0}, {0, -50}};
    const std::vector<point_t> comp_b = {{100, 100}, {100, 150}, {150, 150}, {150, 100}};
    struct Row {
        const char* name;
        std::vector<point_t> target_entry;
        int32_t shift_x, shift_y;
    };
    for (const Row& r : {Row{"same place", square, 0, 0},
                         Row{"sums differ by 1", {{0, 0}, {0, 101}, {101, 101}, {101, 0}}, 0, 0},
                         Row{"sums differ by -1", {{-1, 0}, {-1, 100}, {100, 100}, {100, 0}}, -1, 0},
                         Row{"moved by 2 and 3", moved(square, 2, 3), 2, 3}}) {
        SCOPED_TRACE(r.name);
        Pair pr(square, r.target_entry, 0);
        nesting_problem_t& p = *pr.p;
        // Entries 2, 3: the base's complements; 4, 5: the target's.
        for (const std::vector<point_t>* c : {&comp_a, &comp_b, &square, &square}) {
            shape_entry_t e;
            e.kind = shape_kind_closed;
            e.outline = list_of(*c);
            e.part = static_cast<int32_t>(p.parts.size());
            p.shape_entries.push_back(e);
            problem_part_t& part = p.parts.emplace_back();
            part.entry = static_cast<int32_t>(p.shape_entries.size()) - 1;
        }
        p.parts[0].complement[0] = 2;
        p.parts[0].complement[1] = 3;
        p.parts[1].complement[0] = 4;
        p.parts[1].complement[1] = 5;
        pr.t.target = &p.parts[1];
        pr.t.base = &p.parts[0];
        transfer_complements(pr.t);
        EXPECT_EQ(p.shape_entries[4].outline.points, moved(comp_a, r.shift_x, r.shift_y));
        EXPECT_EQ(p.shape_entries[5].outline.points, moved(comp_b, r.shift_x, r.shift_y));
        EXPECT_EQ(p.shape_entries[5].metrics.area, 2500);
        EXPECT_EQ(p.shape_entries[4].variant, p.shape_entries[1].variant);
    }
}

TEST(PartTransformer, PartsFreeEmptiesTheArray) {
    std::vector<problem_part_t> parts(3);
    parts[1].hull_a = {1, 2};
    parts[2].relation_requests.resize(4);
    problem_parts_free(parts);
    EXPECT_TRUE(parts.empty());
    EXPECT_EQ(parts.capacity(), 0u);
}
