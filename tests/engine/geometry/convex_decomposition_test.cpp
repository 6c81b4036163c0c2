#include "engine/geometry/convex_decomposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/geometry/intersection.h"
#include "esicup_shapes.h"

#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {

std::vector<int32_t> reflex_of(const point_list_t& l) {
    std::vector<int32_t> r;
    const int n = l.count();
    for (int i = 0; i < n; ++i) {
        if (orientation_sign(l[(i + n - 1) % n], l[i], l[(i + 1) % n]) == side_left)
            r.push_back(i);
    }
    return r;
}

std::vector<point_t> piece_points(const piece_t& p) {
    std::vector<point_t> pts;
    for (const piece_record_t& r : p.records)
        pts.push_back({r.x, r.y});
    return pts;
}

// Pieces are convex, clockwise, without straight vertices, inside the
// outline, and their signed areas add up exactly to the outline's.
void check_partition(const point_list_t& outline, const std::vector<piece_t>& pieces) {
    int64_t sum = 0;
    point_list_t tripled;
    for (const point_t p : outline.points)
        tripled.points.push_back({3 * p.x, 3 * p.y});
    compute_bounds(tripled);
    for (const piece_t& p : pieces) {
        const std::vector<point_t> pts = piece_points(p);
        ASSERT_GE(pts.size(), 3u);
        point_list_t l = make_list(pts);
        EXPECT_EQ(is_convex_clockwise(l), 1);
        // No straight vertex: each record of a piece is one turn of the convolution.
        for (size_t k = 0; k < pts.size(); ++k)
            EXPECT_NE(orientation_sign(pts[(k + pts.size() - 1) % pts.size()], pts[k], pts[(k + 1) % pts.size()]), side_on);
        EXPECT_LT(shoelace_sum(pts), 0);
        sum += shoelace_sum(pts);
        // The centroid of the first three vertices lies inside the outline.
        const point_t c{pts[0].x + pts[1].x + pts[2].x, pts[0].y + pts[1].y + pts[2].y};
        EXPECT_NE(point_in_polygon(tripled, c), 2);
    }
    EXPECT_EQ(sum, shoelace_sum(outline.points));
    for (size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i - 1].min_x < pieces[i].min_x ||
                    (pieces[i - 1].min_x == pieces[i].min_x && pieces[i - 1].min_y <= pieces[i].min_y));
    }
}

std::vector<point_t> clockwise(std::vector<point_t> pts) {
    engine_normalize_polygon_start(pts);
    return pts;
}

// A base bar with k rectangular teeth on top; the end teeth are flush with
// the bar's ends. Each inner tooth is cut off by one diagonal joining its
// two reflex corners; an end tooth has one reflex corner and needs a
// diagonal of its own, so k teeth need k diagonals: k + 1 pieces. All
// reflex corners lie on one line, so the base piece is only found by
// joining pieces across diagonals.
std::vector<point_t> comb(int k) {
    const int32_t u = 1000;
    std::vector<point_t> pts{{0, 0}, {0, 50 * u}};
    for (int t = 0; t < k; ++t) {
        const int32_t x = 20 * u * t;
        if (t > 0) {
            pts.push_back({x, 10 * u});
            pts.push_back({x, 50 * u});
        }
        pts.push_back({x + 10 * u, 50 * u});
        if (t + 1 < k)
            pts.push_back({x + 10 * u, 10 * u});
    }
    pts.push_back({20 * u * (k - 1) + 10 * u, 0});
    return clockwise(pts);
}

// A star whose m tips alternate with m reflex inner vertices. With the
// inner radius close enough to the outer one, the chord between two
// neighbouring inner vertices removes both: m / 2 chords, m / 2 + 1 pieces,
// which is the least any decomposition of m reflex vertices can reach.
std::vector<point_t> star(int m, double inner) {
    std::vector<point_t> pts;
    for (int i = 0; i < 2 * m; ++i) {
        const double a = std::numbers::pi * i / m;
        const double r = i % 2 == 0 ? 100000.0 : inner;
        pts.push_back({static_cast<int32_t>(std::lround(r * std::cos(a))), static_cast<int32_t>(std::lround(r * std::sin(a)))});
    }
    return clockwise(pts);
}

// A corridor 10 wide winding as a square spiral with legs 20, 20, 40, 40,
// ... apart. Each of its turns has one reflex inner corner that no other
// reflex corner sees inside its resolving quadrant, so every turn needs a
// diagonal of its own: legs pieces.
std::vector<point_t> spiral(int legs) {
    const int32_t u = 1000, h = 5 * u;
    std::vector<point_t> centre{{0, 0}};
    const point_t dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < legs; ++i) {
        const int32_t len = 20 * u * (i / 2 + 1);
        centre.push_back({centre.back().x + dirs[i % 4].x * len, centre.back().y + dirs[i % 4].y * len});
    }
    auto normal = [&](int leg) { return point_t{-dirs[leg % 4].y, dirs[leg % 4].x}; };
    std::vector<point_t> left, right;
    for (int i = 0; i <= legs; ++i) {
        // The ends are square; a right-angle turn is mitred by the sum of both normals.
        point_t o = normal(std::min(i, legs - 1));
        if (i > 0 && i < legs)
            o = {o.x + normal(i - 1).x, o.y + normal(i - 1).y};
        const point_t c = centre[static_cast<size_t>(i)];
        left.push_back({c.x + h * o.x, c.y + h * o.y});
        right.push_back({c.x - h * o.x, c.y - h * o.y});
    }
    std::vector<point_t> pts = left;
    pts.insert(pts.end(), right.rbegin(), right.rend());
    return clockwise(pts);
}

// The fewest convex pieces of a small outline, by trying every set of
// diagonals with a reflex end, smallest sets first. In a fewest-piece
// decomposition every diagonal has a reflex end (else the two pieces
// beside it would merge), and every reflex vertex has a diagonal.
size_t fewest_pieces(const std::vector<point_t>& pts) {
    const int n = static_cast<int>(pts.size());
    auto at = [&](int i) { return pts[static_cast<size_t>((i % n + n) % n)]; };
    auto right = [](point_t a, point_t b, point_t p) { return orientation_sign(a, b, p) == side_right; };
    std::vector<bool> reflex(static_cast<size_t>(n));
    int r = 0;
    for (int i = 0; i < n; ++i) {
        reflex[static_cast<size_t>(i)] = orientation_sign(at(i - 1), at(i), at(i + 1)) == side_left;
        r += reflex[static_cast<size_t>(i)] ? 1 : 0;
    }
    // Leaves vertex v towards p through the inside of its corner.
    auto into = [&](int v, point_t p) {
        const bool in_before = right(at(v - 1), at(v), p), in_after = right(at(v), at(v + 1), p);
        return reflex[static_cast<size_t>(v)] ? in_before || in_after : in_before && in_after;
    };
    std::vector<std::pair<int, int>> candidates;
    for (int a = 0; a < n; ++a) {
        for (int b = a + 2; b < n; ++b) {
            if ((a == 0 && b == n - 1) || !(reflex[static_cast<size_t>(a)] || reflex[static_cast<size_t>(b)]))
                continue;
            if (!into(a, at(b)) || !into(b, at(a)))
                continue;
            segment_t d;
            init_segment(d, at(a), at(b));
            bool clear = true;
            for (int e = 0; e < n && clear; ++e) {
                if (e == a || e == b || (e + 1) % n == a || (e + 1) % n == b)
                    continue;
                segment_t edge;
                init_segment(edge, at(e), at(e + 1));
                clear = segments_intersect(d, edge) == 0;
            }
            if (clear)
                candidates.push_back({a, b});
        }
    }
    // Cuts the outline along the chosen diagonals; true when every piece is convex.
    auto all_convex = [&](const std::vector<std::pair<int, int>>& chosen) {
        std::vector<std::vector<int>> rings(1);
        for (int i = 0; i < n; ++i)
            rings[0].push_back(i);
        for (const auto& [a, b] : chosen) {
            for (std::vector<int>& ring : rings) {
                const auto ia = std::find(ring.begin(), ring.end(), a), ib = std::find(ring.begin(), ring.end(), b);
                if (ia == ring.end() || ib == ring.end())
                    continue;
                std::vector<int> inner(ia, ib + 1);
                ring.erase(ia + 1, ib);
                rings.push_back(std::move(inner));
                break;
            }
        }
        for (const std::vector<int>& ring : rings) {
            const size_t m = ring.size();
            for (size_t k = 0; k < m; ++k) {
                if (orientation_sign(at(ring[(k + m - 1) % m]), at(ring[k]), at(ring[(k + 1) % m])) == side_left)
                    return false;
            }
        }
        return true;
    };
    auto crossing = [&](std::pair<int, int> x, std::pair<int, int> y) {
        if (x.first == y.first || x.first == y.second || x.second == y.first || x.second == y.second)
            return false;
        segment_t s, t;
        init_segment(s, at(x.first), at(x.second));
        init_segment(t, at(y.first), at(y.second));
        return segments_intersect(s, t) != 0;
    };
    std::vector<std::pair<int, int>> chosen;
    // Depth-first over index-ordered subsets of exactly k diagonals.
    auto search = [&](auto& self, size_t from, int k) -> bool {
        if (k == 0)
            return all_convex(chosen);
        for (size_t c = from; c + static_cast<size_t>(k) <= candidates.size(); ++c) {
            if (std::any_of(chosen.begin(), chosen.end(), [&](auto g) { return crossing(g, candidates[c]); }))
                continue;
            chosen.push_back(candidates[c]);
            const bool found = self(self, c + 1, k - 1);
            chosen.pop_back();
            if (found)
                return true;
        }
        return false;
    };
    for (int k = (r + 1) / 2; k <= r; ++k) {
        if (search(search, 0, k))
            return static_cast<size_t>(k) + 1;
    }
    return static_cast<size_t>(r) + 1;
}

struct Decomposed {
    std::vector<piece_t> pieces;
    int fallbacks = 0;
    int ear_clip_kept = 0;
};

Decomposed decompose(convex_decomposer_t& d, point_list_t& l, std::vector<int32_t> listed) {
    Decomposed r;
    std::vector<int32_t> second;
    convex_decompose(d, r.pieces, l, listed, second);
    r.fallbacks = d.fallbacks;
    r.ear_clip_kept = d.ear_clip_kept;
    return r;
}

}  // namespace

TEST(ConvexDecomposition, PresplitBands) {
    struct Row {
        int vertices, listed, target;
    };
    for (const Row& r : {Row{99, 0, 1}, Row{150, 50, 2}, Row{100, 0, 2}, Row{299, 0, 2}, Row{300, 0, 4}, Row{499, 0, 4},
                         Row{500, 0, 8}, Row{899, 0, 8}, Row{900, 0, 16}, Row{1699, 0, 16}, Row{1700, 0, 32}}) {
        SCOPED_TRACE(r.vertices);
        EXPECT_EQ(presplit_target(r.vertices, r.listed), r.target);
    }
    // 150 vertices with every third one reflex: cut once, both halves decomposed.
    std::vector<point_t> pts;
    for (int i = 0; i < 150; ++i) {
        const double a = -2 * std::numbers::pi * i / 150;
        const double r = i % 3 == 0 ? 90000.0 : 100000.0;
        pts.push_back({static_cast<int32_t>(std::lround(r * std::cos(a))), static_cast<int32_t>(std::lround(r * std::sin(a)))});
    }
    point_list_t l = make_list(pts);
    const std::vector<int32_t> listed = reflex_of(l);
    ASSERT_EQ(listed.size(), 50u);
    convex_decomposer_t d;
    const Decomposed r = decompose(d, l, listed);
    ASSERT_EQ(d.parts.size(), 2u);
    EXPECT_GT(d.parts[0].outline.count(), 3);
    EXPECT_GT(d.parts[1].outline.count(), 3);
    EXPECT_EQ(r.fallbacks, 0);
    check_partition(l, r.pieces);
}

TEST(ConvexDecomposition, SmallOutlines) {
    convex_decomposer_t d;
    std::vector<piece_t> out;
    point_list_t square = make_list({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    std::vector<int32_t> none, second;
    convex_decompose(d, out, square, none, second);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(piece_points(out[0]), square.points);

    point_list_t l_shape = make_list({{0, 0}, {0, 200}, {100, 200}, {100, 100}, {200, 100}, {200, 0}});
    std::vector<int32_t> listed = reflex_of(l_shape);
    ASSERT_EQ(listed, (std::vector<int32_t>{3}));
    std::vector<int32_t> other{4, 5};
    convex_decompose(d, out, l_shape, listed, other);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(listed, (std::vector<int32_t>{0}));  // the outline now starts at the reflex vertex
    EXPECT_EQ(other, (std::vector<int32_t>{1, 2}));
    check_partition(l_shape, out);
    EXPECT_EQ(d.fallbacks, 0);
}

TEST(ConvexDecomposition, IndexCompanions) {
    std::vector<int32_t> l{3, 5, 1};
    renumber_indices(l, 2, 6);
    EXPECT_EQ(l, (std::vector<int32_t>{1, 3, 5}));
    reverse_indices(l, 5);
    EXPECT_EQ(l, (std::vector<int32_t>{0, 2, 4}));
    point_list_t src = make_list({{0, 0}, {5, 5}, {9, 1}});
    point_list_t out;
    points_from_indices({2, 0}, src, out);
    EXPECT_EQ(out.points, (std::vector<point_t>{{9, 1}, {0, 0}}));
    EXPECT_EQ(out.max_x, 9);
}

TEST(ConvexDecomposition, PairDequeKeepsItsStorage) {
    pair_deque_t q;
    pair_deque_reset(q);
    EXPECT_TRUE(q.empty());
    for (int i = 0; i < 7; ++i)
        pair_deque_push(q, i, 10 + i);
    EXPECT_EQ(q.top, 6);
    EXPECT_EQ(q.saved_top, 6);
    EXPECT_EQ(q.second[6], 16);
    const size_t capacity = q.first.size();
    pair_deque_reset(q);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.first.size(), capacity);
}

TEST(ConvexDecomposition, ReachesTheKnownMinimum) {
    struct Row {
        std::string name;
        std::vector<point_t> outline;
        size_t pieces;
    };
    std::vector<Row> rows;
    for (int k = 2; k <= 7; ++k)
        rows.push_back({"comb " + std::to_string(k), comb(k), static_cast<size_t>(k + 1)});
    rows.push_back({"star 4", star(4, 40000), 3});
    rows.push_back({"star 6", star(6, 70000), 4});
    rows.push_back({"star 8", star(8, 85000), 5});
    rows.push_back({"star 12", star(12, 95000), 7});
    for (int legs = 3; legs <= 9; ++legs)
        rows.push_back({"spiral " + std::to_string(legs), spiral(legs), static_cast<size_t>(legs)});
    convex_decomposer_t d;
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        point_list_t l = make_list(row.outline);
        ASSERT_EQ(outline_self_intersects(l.points, 1), 0);
        const Decomposed r = decompose(d, l, reflex_of(l));
        EXPECT_EQ(r.pieces.size(), row.pieces);
        EXPECT_EQ(r.fallbacks, 0);
        EXPECT_EQ(r.ear_clip_kept, 0);
        check_partition(l, r.pieces);
    }
}

TEST(ConvexDecomposition, MatchesExhaustiveSearchOnSmallOutlines) {
    convex_decomposer_t d;
    int tried = 0;
    for (uint32_t seed = 0; seed < 120; ++seed) {
        SCOPED_TRACE(seed);
        point_list_t l = make_list(esicup::star(7 + static_cast<int>(seed % 7), 500 + seed, 0, 0, 15000, 100000));
        if (outline_self_intersects(l.points, 1))
            continue;
        const size_t fewest = fewest_pieces(l.points);
        const Decomposed r = decompose(d, l, reflex_of(l));
        EXPECT_EQ(r.pieces.size(), fewest);
        EXPECT_EQ(r.ear_clip_kept, 0);
        ++tried;
    }
    EXPECT_GT(tried, 80);
}

TEST(ConvexDecomposition, PlusShapeOnAGridTakesThreePieces) {
    // A bar and two arms: both diagonals run on from an outline edge
    // through a second vertex, which the programme does not see.
    point_list_t plus = make_list(clockwise({{200, 0}, {200, 200}, {0, 200}, {0, 400}, {200, 400}, {200, 600}, {400, 600},
                                             {400, 400}, {600, 400}, {600, 200}, {400, 200}, {400, 0}}));
    convex_decomposer_t d;
    const Decomposed r = decompose(d, plus, reflex_of(plus));
    EXPECT_EQ(r.pieces.size(), 3u);
    check_partition(plus, r.pieces);
}

TEST(ConvexDecomposition, RandomAndRealOutlinesArePartitioned) {
    std::vector<std::vector<point_t>> shapes = esicup::load_all(100.0);
    const size_t real = shapes.size();
    for (uint32_t seed = 0; seed < 60; ++seed)
        shapes.push_back(esicup::star(6 + static_cast<int>(seed * 7 % 260), seed, 0, 0, 20000, 100000));
    convex_decomposer_t d;
    int split = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        point_list_t l = make_list(shapes[i]);
        if (outline_self_intersects(l.points, 1))
            continue;
        const std::vector<int32_t> listed = reflex_of(l);
        const int target = presplit_target(l.count(), static_cast<int>(listed.size()));
        const Decomposed r = decompose(d, l, listed);
        if (target > 1 && std::count_if(d.parts.begin(), d.parts.end(), [](const sub_polygon_t& sp) { return sp.outline.count() > 0; }) > 1)
            ++split;
        check_partition(l, r.pieces);
        EXPECT_EQ(r.fallbacks, 0);
        // On random outlines (no three vertices on a line) the programme
        // alone is never worse than clipping ears and merging them.
        if (i >= real) {
            EXPECT_EQ(r.ear_clip_kept, 0);
        }
        size_t ear_pieces = 0;
        for (const sub_polygon_t& part : d.parts) {
            std::vector<std::vector<point_t>> ears;
            if (part.outline.count() >= 3) {
                ASSERT_TRUE(ear_clip_decompose(ears, part.outline.points));
            }
            ear_pieces += ears.size();
        }
        EXPECT_LE(r.pieces.size(), ear_pieces);
    }
    EXPECT_GT(split, 5);
}

TEST(ConvexDecomposition, UnlistedReflexVerticesStillCoverTheOutline) {
    // The caller lists vertices by an angle threshold a little above a
    // straight angle, so a barely reflex vertex may be missing from the
    // list; the pieces have to stay convex and cover the outline anyway.
    const point_list_t barely = make_list({{0, 0}, {0, 1000}, {50000, 1000}, {100000, 1010}, {100000, 0}});
    const point_list_t notch = make_list({{0, 0}, {0, 200}, {100, 200}, {100, 100}, {200, 100}, {200, 0}});
    struct Row {
        const char* name;
        point_list_t outline;
        std::vector<int32_t> listed;
        bool falls_back;
    };
    std::vector<Row> rows{{"straight-looking vertex unlisted", barely, {}, true},
                          {"only reflex vertex unlisted", notch, {}, true}};
    for (uint32_t seed = 0; seed < 8; ++seed) {
        point_list_t l = make_list(esicup::star(12 + static_cast<int>(seed) * 5, 100 + seed, 0, 0, 20000, 100000));
        std::vector<int32_t> listed = reflex_of(l);
        ASSERT_GE(listed.size(), 2u);
        listed.erase(listed.begin() + 1);  // one reflex vertex goes unlisted
        rows.push_back({"star", l, listed, false});
    }
    convex_decomposer_t d;
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(outline_self_intersects(row.outline.points, 1), 0);
        const Decomposed r = decompose(d, row.outline, row.listed);
        check_partition(row.outline, r.pieces);
        if (row.falls_back) {
            EXPECT_GE(r.fallbacks, 1);
        }
    }
}
