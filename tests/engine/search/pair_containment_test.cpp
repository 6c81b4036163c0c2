// Pair results of inside, contains and outside relations against exact
// geometry. A container is a unit of the container outline and the two
// complement regions the problem set-up builds around it; on the public
// instances a piece blown up three times is the container and the
// instance's own pieces go in it, and a hand-made cup adds a hollow that the
// outside records carry as a hole.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "engine/geometry/relation_tests.h"
#include "engine/search/marker_search_state.h"
#include "engine/search/nesting_problem.h"
#include "exact_regions.h"
#include "pair_fixture.h"
#include "problem_fixture.h"

using namespace qlk;
using pair_test::World;
namespace er = exact_regions;

namespace {

// A container outline and its two complement regions, in the container's
// own coordinates, as the problem set-up makes them for a shape that may
// hold others.
struct Container {
    std::vector<point_t> outline;
    std::vector<point_t> complement[2];
};

Container make_container(const std::vector<point_t>& shape) {
    Container c;
    problem_test::MarkerBuilder mb;
    mb.stencil(mb.shape(shape));
    problem_setup_t setup;
    problem_setup_init(setup, 0);
    nesting_problem_t& p = *setup.problem;
    overlap_parameters_from_marker(setup.overlap, mb.m);
    p.marker = &mb.m;
    p.overlap = &setup.overlap;
    p.geom = &setup.geom;
    p.search_state = &setup.search_state;
    problem_build_shapes(p);
    build_identity_search_state(setup.search_state, mb.m, p);
    setup.search_state.relations[0].push_back({0, 0, relation_contains});
    EXPECT_EQ(problem_build_parts(p), 1);
    if (p.parts.empty() || p.parts[0].complement[0] <= 0 || p.parts[0].complement[1] <= 0) {
        ADD_FAILURE() << "no complement regions";
        return c;
    }
    // The regions as built, before the outline stage simplifies them into
    // the parts' search outlines: the pair machinery is judged on the exact
    // regions it is handed.
    const problem_part_t& part = p.parts[0];
    c.outline = p.shape_entries[static_cast<size_t>(part.entry)].outline.points;
    for (int k = 0; k < 2; ++k) {
        const problem_part_t& region = p.parts[static_cast<size_t>(part.complement[k])];
        c.complement[k] = p.shape_entries[static_cast<size_t>(region.entry)].outline.points;
    }
    return c;
}

// Every hull pocket may take a part, so that records get their holes.
int every_pocket(void*, int32_t, uint32_t, uint32_t, int32_t, int32_t) { return 1; }

point_t box_min(const std::vector<point_t>& pts) {
    point_t m = pts[0];
    for (point_t p : pts)
        m = {std::min(m.x, p.x), std::min(m.y, p.y)};
    return m;
}

// A unit as the test places it: its members' outlines in the unit's own
// coordinates (box minimum of all members at the origin); member 0 is the
// unit's primary outline.
struct Placed {
    placement_unit_t* unit = nullptr;
    std::vector<point_t> primary;
};

Placed plain_unit(World& w, const std::vector<point_t>& shape) {
    const int32_t part = w.add_part(shape, every_pocket);
    Placed u;
    u.unit = &w.unit({World::member(part)});
    u.primary = w.problem->parts[static_cast<size_t>(part)].search_outline.points;
    return u;
}

// The container and its complements as one unit, the complements' records
// named by the container's complement link, as the member list holds them.
Placed container_unit(World& w, const Container& c) {
    const point_t mins[3] = {box_min(c.outline), box_min(c.complement[0]), box_min(c.complement[1])};
    point_t low = mins[0];
    for (point_t m : mins)
        low = {std::min(low.x, m.x), std::min(low.y, m.y)};
    std::vector<member_record_t> members;
    const std::vector<point_t>* loops[3] = {&c.outline, &c.complement[0], &c.complement[1]};
    for (int k = 0; k < 3; ++k)
        members.push_back(World::member(w.add_part(*loops[k], every_pocket), mins[k].x - low.x, mins[k].y - low.y));
    members[0].complement_link = 1;
    members[1].alternative_link = members[2].alternative_link = -1;
    Placed u;
    u.unit = &w.unit(members);
    u.primary = nfp_test::moved(c.outline, {-low.x, -low.y});
    return u;
}

// The slow reading of a result at a frame point: every leaf is decided by
// exact point location on its record's loops (box leaves by comparison), and
// nullopt when the point lies within margin of any loop or box boundary.
struct SlowEvaluator {
    int32_t margin;
    bool near = false;
    int in_holes = 0;  // leaves that held for lying in a hole

    bool leaf(const nfp_t& rec, point_t q) {
        if (rec.point_count() == 0) {
            // Box record: [0, width] x [0, height].
            const int64_t w = rec.width(), h = rec.height();
            const int64_t dx = std::min<int64_t>(std::abs(int64_t{q.x}), std::abs(q.x - w));
            const int64_t dy = std::min<int64_t>(std::abs(int64_t{q.y}), std::abs(q.y - h));
            const bool in_x = 0 <= q.x && q.x <= w, in_y = 0 <= q.y && q.y <= h;
            if ((dx <= margin && q.y >= -margin && q.y <= h + margin) ||
                (dy <= margin && q.x >= -margin && q.x <= w + margin))
                near = true;
            return in_x && in_y;
        }
        const er::pt2 p{2 * int64_t{q.x}, 2 * int64_t{q.y}};
        if (nfp_test::boundary_distance(rec.outline.points, q) <= margin)
            near = true;
        bool in_hole = false;
        for (const nfp_loop_t& hole : rec.holes) {
            if (nfp_test::boundary_distance(hole.outline.points, q) <= margin)
                near = true;
            in_hole = in_hole || er::locate(er::doubled(hole.outline.points), p) == er::inside;
        }
        in_holes += in_hole ? 1 : 0;
        // Holds where the point is not inside the region.
        return er::locate(er::doubled(rec.outline.points), p) == er::outside || in_hole;
    }

    bool node(const pair_header_t& h, const relation_node_t& n, point_t q) {
        switch (n.kind) {
            case pair_node_nfp:
            case pair_node_box: {
                const pair_entry_t& e = h.entries.at(static_cast<size_t>(n.entry));
                return leaf(*e.record, {q.x - e.dx, q.y - e.dy});
            }
            case pair_node_all:
            case pair_node_any: {
                // Every child is read, so that any boundary nearby is seen.
                bool all = true, any = false;
                for (const relation_node_t& c : n.children) {
                    const bool v = node(h, c, q);
                    all = all && v;
                    any = any || v;
                }
                return n.kind == pair_node_all ? all : any;
            }
            case pair_node_never:
                return false;
            default:
                ADD_FAILURE() << "unexpected node kind " << n.kind;
                return false;
        }
    }

    // T: A's unit coordinates moved into B's.
    std::optional<bool> holds(const pair_result_t& r, const placement_unit_t& b, point_t t, point_t& q) {
        near = false;
        if (r.entry_count == 0)
            return true;
        const int32_t width = r.single ? r.primary->width() : r.header->width;
        const int32_t height = r.single ? r.primary->height() : r.header->height;
        q = {t.x - (b.max_x - b.min_x) + r.slack_x + width, t.y - (b.max_y - b.min_y) + r.slack_y + height};
        bool v;
        if (r.single) {
            v = leaf(*r.primary, q);
        } else {
            const relation_node_t& root = r.header->root;
            // A root that is not an all node is read as an any node.
            if (root.kind == pair_node_all || root.kind == pair_node_any || root.kind == pair_node_never) {
                v = node(*r.header, root, q);
            } else {
                relation_node_t any;
                any.kind = pair_node_any;
                any.children.push_back(root);
                v = node(*r.header, any, q);
            }
        }
        if (near)
            return std::nullopt;
        return v;
    }
};

struct Box {
    int32_t x0, y0, x1, y1;
};

Box box_of(const std::vector<point_t>& pts) {
    Box b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (point_t p : pts)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

// Offsets of the inner's unit against the container's that put the inner's
// box over the container's box, a little beyond it on every side.
std::uniform_int_distribution<int32_t> over(int32_t c0, int32_t c1, int32_t inner) {
    const int32_t slack = inner / 6 + 50;
    const int32_t lo = c0 - slack, hi = c1 - inner + slack;
    return std::uniform_int_distribution<int32_t>(std::min(lo, hi), std::max(lo, hi));
}

struct Tally {
    int held[2] = {0, 0};       // samples where the relation failed, held
    int contained[2] = {0, 0};  // the same for the inside relations
    int in_holes = 0;           // samples decided by a point in a record's hole
};

// Every relation of the inner units against the containers at sampled
// offsets: the slow reading, the engine's reading and the exact geometry
// agree wherever the sample is clear of every boundary.
void check_relations(World& w, const std::vector<Placed>& inners, const std::vector<Placed>& containers,
                     std::mt19937& rng, Tally& tally) {
    struct Case {
        const char* text;
        char kind;  // 'i' A inside B, 'c' A contains B, 'o' outside, 'e' inside or outside
        const Placed* a;
        const Placed* b;
    };
    std::vector<Case> cases;
    for (const Placed& in : inners)
        for (const Placed& c : containers) {
            cases.push_back({"(0i0)", 'i', &in, &c});
            cases.push_back({"(0c0)", 'c', &c, &in});
            cases.push_back({"(0i0)+(0o0)", 'e', &in, &c});
            cases.push_back({"0o0", 'o', &in, &c});
            cases.push_back({"0o0", 'o', &c, &in});
        }
    for (const Placed& a : inners)
        for (const Placed& b : inners)
            cases.push_back({"0o0", 'o', &a, &b});

    position_test_t ctx;
    position_test_create(ctx, w.tolerance);
    // Samples stay more than m = t + 1 away from every boundary, measured
    // as the engine's classification measures it: around an axis-parallel
    // edge its band is the edge's box grown by m, whose corners reach
    // m * sqrt(2) from the edge's ends.
    SlowEvaluator slow{static_cast<int32_t>(std::ceil((w.tolerance + 1) * std::sqrt(2.0)))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w.relation(c.text);
        pair_builder_t builder;
        w.init_builder(builder);
        auto r = w.build(*c.a->unit, *c.b->unit, builder);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->built, 1);
        const Box ab = box_of(c.a->primary), bb = box_of(c.b->primary);
        std::uniform_int_distribution<int32_t> px, py;
        if (c.kind == 'i' || c.kind == 'e') {
            px = over(bb.x0, bb.x1, ab.x1 - ab.x0);
            py = over(bb.y0, bb.y1, ab.y1 - ab.y0);
        } else if (c.kind == 'c') {
            // B's box over A's: t = -(B's position in A).
            const auto qx = over(ab.x0, ab.x1, bb.x1 - bb.x0), qy = over(ab.y0, ab.y1, bb.y1 - bb.y0);
            px = std::uniform_int_distribution<int32_t>(-qx.b(), -qx.a());
            py = std::uniform_int_distribution<int32_t>(-qy.b(), -qy.a());
        } else {
            px = std::uniform_int_distribution<int32_t>(bb.x0 - ab.x1 - 100, bb.x1 - ab.x0 + 100);
            py = std::uniform_int_distribution<int32_t>(bb.y0 - ab.y1 - 100, bb.y1 - ab.y0 + 100);
        }
        const er::loop2 fixed = er::doubled(c.b->primary);
        for (int s = 0; s < 150; ++s) {
            const point_t t{px(rng), py(rng)};
            point_t q{};
            const int holes_before = slow.in_holes;
            const auto holds = slow.holds(*r, *c.b->unit, t, q);
            if (!holds)
                continue;
            const er::loop2 moving = er::doubled(c.a->primary, t);
            bool truth;
            if (c.kind == 'i')
                truth = er::lies_within(moving, {fixed, {}});
            else if (c.kind == 'c')
                truth = er::lies_within(er::doubled(c.b->primary, {-t.x, -t.y}), {er::doubled(c.a->primary), {}});
            else if (c.kind == 'o')
                truth = !er::interiors_meet(moving, fixed);
            else
                truth = er::lies_within(moving, {fixed, {}}) || !er::interiors_meet(moving, fixed);
            ASSERT_EQ(*holds, truth) << "offset " << t.x << "," << t.y;
            ASSERT_EQ(pair_result_holds(ctx, *r, q.x, q.y), truth ? 1 : 0) << "offset " << t.x << "," << t.y;
            if (c.kind == 'o' && !truth) {
                // overlap_area can report a sliver for disjoint slanted
                // outlines, so the exact test decides; a real overlap has
                // an area all the same.
                ASSERT_GT(nfp_test::overlap_at(c.a->primary, c.b->primary, t), 0) << "offset " << t.x << "," << t.y;
            }
            ++tally.held[truth ? 1 : 0];
            if (c.kind != 'o')
                ++tally.contained[truth ? 1 : 0];
            tally.in_holes += slow.in_holes > holes_before ? 1 : 0;
        }
    }
    position_test_destroy(ctx);
}

}  // namespace

TEST(PairContainment, EsicupResultsHoldExactlyWhereTheRelationHolds) {
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        const auto shapes = esicup::load_shapes(esicup::data_dir() / (std::string(name) + ".json"), 100.0);
        const auto large = esicup::load_shapes(esicup::data_dir() / (std::string(name) + ".json"), 300.0);
        ASSERT_GE(shapes.size(), 3u);
        ASSERT_EQ(large.size(), shapes.size());
        // The two pieces of largest box area are the containers; a first, a
        // middle and a last piece go in them.
        std::vector<size_t> order(shapes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        auto box_area = [&](size_t i) {
            const Box b = box_of(shapes[i]);
            return int64_t{b.x1 - b.x0} * (b.y1 - b.y0);
        };
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return box_area(a) > box_area(b); });

        World w;
        std::vector<Placed> inners, containers;
        for (size_t i : {size_t{0}, shapes.size() / 2, shapes.size() - 1})
            inners.push_back(plain_unit(w, shapes[i]));
        for (size_t k = 0; k < 2; ++k) {
            const Container c = make_container(large[order[k]]);
            if (HasFailure())
                return;
            containers.push_back(container_unit(w, c));
        }
        w.finish_parts();
        std::mt19937 rng(51);
        Tally tally;
        check_relations(w, inners, containers, rng, tally);
        if (HasFatalFailure())
            return;
        // Both answers come up often, inside relations included.
        EXPECT_GT(tally.held[0], 300);
        EXPECT_GT(tally.held[1], 300);
        EXPECT_GT(tally.contained[0], 50);
        EXPECT_GT(tally.contained[1], 50);
    }
}

// A cup whose walls are thick enough to hold the inner pieces and whose
// hollow holds them too, behind a mouth too narrow to pass: the hollow is a
// hole of the outside records, so the hole test decides there.
TEST(PairContainment, CupHollowAndWalls) {
    World w;
    std::vector<Placed> inners = {plain_unit(w, nfp_test::rect(0, 0, 500, 500)),
                                  plain_unit(w, {{0, 0}, {0, 600}, {150, 600}, {150, 150}, {450, 150}, {450, 0}})};
    std::vector<Placed> containers;
    for (const auto& cup : {nfp_test::c_shape(2000, 1800, 800, 300), nfp_test::c_shape(1200, 1200, 700, 200)}) {
        const Container c = make_container(cup);
        ASSERT_FALSE(HasFailure());
        containers.push_back(container_unit(w, c));
    }
    w.finish_parts();
    std::mt19937 rng(7);
    Tally tally;
    check_relations(w, inners, containers, rng, tally);
    if (HasFatalFailure())
        return;
    EXPECT_GT(tally.contained[0], 50);
    EXPECT_GT(tally.contained[1], 50);
    EXPECT_GT(tally.in_holes, 20);
}

// The exact evaluator itself, on small cases where touching decides.
TEST(PairContainment, ExactEvaluatorDecidesTouchingCases) {
    auto rect = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return er::doubled({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
    };
    // An L: the square 0..10 less its upper right quarter 5..10 x 5..10.
    const er::loop2 ell = er::doubled({{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}});
    struct Row {
        const char* what;
        er::loop2 a;
        er::region2 b;
        bool within, meet;
    };
    const Row rows[] = {
        {"equal squares", rect(0, 0, 10, 10), {rect(0, 0, 10, 10), {}}, true, true},
        {"strictly inside", rect(2, 2, 4, 4), {rect(0, 0, 10, 10), {}}, true, true},
        {"inside along two edges", rect(0, 0, 4, 4), {rect(0, 0, 10, 10), {}}, true, true},
        {"crossing", rect(8, 8, 12, 12), {rect(0, 0, 10, 10), {}}, false, true},
        {"outside along an edge", rect(10, 0, 14, 4), {rect(0, 0, 10, 10), {}}, false, false},
        {"outside at a corner", rect(10, 10, 14, 14), {rect(0, 0, 10, 10), {}}, false, false},
        {"around it", rect(-1, -1, 11, 11), {rect(0, 0, 10, 10), {}}, false, true},
        {"in the L's corner", rect(1, 1, 5, 5), {ell, {}}, true, true},
        {"over the L's notch, touching its vertex", rect(3, 3, 7, 7), {ell, {}}, false, true},
        {"in the notch", rect(5, 5, 10, 10), {ell, {}}, false, false},
        {"edge through the reflex vertex only", er::doubled({{5, 5}, {10, 10}, {10, 5}}), {ell, {}}, false, false},
        {"in the hole", rect(4, 4, 6, 6), {rect(0, 0, 10, 10), {rect(3, 3, 7, 7)}}, false, true},
        {"around the hole", rect(2, 2, 8, 8), {rect(0, 0, 10, 10), {rect(3, 3, 7, 7)}}, false, true},
        {"beside the hole, touching it", rect(7, 3, 9, 7), {rect(0, 0, 10, 10), {rect(3, 3, 7, 7)}}, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(er::lies_within(r.a, r.b), r.within);
        EXPECT_EQ(er::interiors_meet(r.a, r.b.outer), r.meet);
    }
    EXPECT_EQ(er::locate(rect(0, 0, 10, 10), {20, 10}), er::on_boundary);
    EXPECT_EQ(er::locate(ell, {16, 16}), er::outside);
    EXPECT_EQ(er::locate(ell, {4, 16}), er::inside);
}
