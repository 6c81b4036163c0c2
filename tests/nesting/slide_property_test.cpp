// Moving by a slide distance must never make outlines overlap, and must not
// stop short of the exact free distance by more than the rounding gives up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "nest_pieces.h"
#include "nesting/slide_distance.h"

using namespace nest_test;
using namespace nesting;

namespace {

constexpr int32_t kL = 0, kT = 0, kR = 3000, kB = 1500;
const model::OverlapArea kArea{{kL, kT, kR, kB}, 21, false, {}};

// A star-shaped outline around (cx, cy): angles growing with y down run
// clockwise on the screen; each angle stays in its own sector so that no gap
// reaches half a turn and the ring cannot cross itself.
std::vector<CPoint> random_outline(std::mt19937& rng, int32_t cx, int32_t cy) {
    std::uniform_int_distribution<int> count(4, 12);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    std::uniform_int_distribution<int32_t> radius(40, 160);
    const int n = count(rng);
    const double sector = 2 * 3.141592653589793 / n;
    std::vector<CPoint> ring;
    for (int i = 0; i < n; ++i) {
        const double a = (i + jitter(rng)) * sector;
        const int32_t r = radius(rng);
        const CPoint p(cx + static_cast<int32_t>(std::lround(r * std::cos(a))),
                       cy + static_cast<int32_t>(std::lround(r * std::sin(a))));
        if (ring.empty() || ring.back() != p)
            ring.push_back(p);
    }
    return ring;
}

// Interiors meet: edges cross properly, or a vertex of one lies strictly
// inside the other. Exact.
bool overlap(const std::vector<CPoint>& a, const std::vector<CPoint>& b) {
    if (geometry::outlines_cross_properly(a, b))
        return true;
    for (const CPoint& p : a)
        if (geometry::point_in_polygon(b.data(), b.size(), p) == 1)
            return true;
    for (const CPoint& p : b)
        if (geometry::point_in_polygon(a.data(), a.size(), p) == 1)
            return true;
    return false;
}

CPoint step_of(int32_t dir) {
    switch (dir) {
    case 0: return {-1, 0};
    case 1: return {1, 0};
    case 2: return {0, -1};
    default: return {0, 1};
    }
}

bool group_overlaps(const std::vector<CPttn*>& group, CPoint shift, const std::vector<CPttn*>& obstacles) {
    for (const CPttn* g : group) {
        std::vector<CPoint> moved = g->m_ptsBuffer;
        for (CPoint& p : moved)
            p += shift;
        CRect box = g->m_rcBuffer;
        box.OffsetRect(shift);
        for (const CPttn* o : obstacles) {
            const CRect& ob = o->m_rcBuffer;
            if (box.right < ob.left || ob.right < box.left || box.bottom < ob.top || ob.bottom < box.top)
                continue;
            if (overlap(moved, o->m_ptsBuffer))
                return true;
        }
    }
    return false;
}

// The largest whole move, up to the bound, before which nothing overlaps.
int32_t brute_force_free(const std::vector<CPttn*>& group, const std::vector<CPttn*>& obstacles, int32_t dir,
                         int32_t limit) {
    const CPoint unit = step_of(dir);
    for (int32_t t = 1; t <= limit; ++t) {
        if (group_overlaps(group, {unit.x * t, unit.y * t}, obstacles))
            return t - 1;
    }
    return limit;
}

int32_t bound_limit(const std::vector<CPttn*>& group, int32_t dir) {
    int32_t limit = kNoSlideLimit;
    for (const CPttn* g : group) {
        const CRect& r = g->m_rcBuffer;
        const int32_t d = dir == 0 ? r.left - kL : dir == 1 ? kR - r.right : dir == 2 ? r.top - kT : kB - r.bottom;
        limit = std::min(limit, d);
    }
    return std::max(limit, 0);
}

struct Scene {
    std::vector<std::unique_ptr<CPttn>> movers;
    std::vector<std::unique_ptr<CPttn>> obstacles;
};

// Movers in the middle, obstacles scattered around them, none overlapping a mover.
Scene make_scene(std::mt19937& rng, int movers) {
    Scene s;
    std::uniform_int_distribution<int32_t> dx(-150, 150);
    for (int i = 0; i < movers; ++i)
        s.movers.push_back(make_piece(random_outline(rng, 1500 + i * 320 + dx(rng) / 3, 750 + dx(rng))));
    std::uniform_int_distribution<int32_t> x(100, 2900), y(100, 1400);
    for (int tries = 0; s.obstacles.size() < 10 && tries < 200; ++tries) {
        auto o = make_piece(random_outline(rng, x(rng), y(rng)));
        bool clear = true;
        for (const auto& m : s.movers)
            clear = clear && !overlap(m->m_ptsBuffer, o->m_ptsBuffer);
        if (clear)
            s.obstacles.push_back(std::move(o));
    }
    return s;
}

}  // namespace

TEST(SlideProperty, RandomOutlinesAreClockwise) {
    std::mt19937 rng(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_GT(geometry::PolygonArea(random_outline(rng, 500, 500)), 0);
}

TEST(SlideProperty, PieceStopsBeforeOverlapAndCloseToTheFreeDistance) {
    std::mt19937 rng(20261217);
    int checked = 0;
    for (int scene_no = 0; scene_no < 80; ++scene_no) {
        Scene s = make_scene(rng, 1);
        CPttn& piece = *s.movers[0];
        std::vector<CPttn*> list = raw(s.obstacles);
        list.push_back(&piece);
        const std::vector<CPttn*> obstacles = raw(s.obstacles);
        for (int32_t dir = 0; dir < 4; ++dir) {
            SCOPED_TRACE("scene " + std::to_string(scene_no) + ", direction " + std::to_string(dir));
            const int32_t got = CalcSlideDistance(list, piece, kL, kT, kR, kB, dir, false, false, kArea);
            const CPoint unit = step_of(dir);
            EXPECT_FALSE(group_overlaps({&piece}, {unit.x * got, unit.y * got}, obstacles));
            const int32_t free = brute_force_free({&piece}, obstacles, dir, bound_limit({&piece}, dir));
            EXPECT_LE(got, free);
            EXPECT_GE(got, free - 2);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 320);
}

TEST(SlideProperty, GroupStopsBeforeOverlapAndCloseToTheFreeDistance) {
    std::mt19937 rng(4417);
    int checked = 0;
    for (int scene_no = 0; scene_no < 40; ++scene_no) {
        Scene s = make_scene(rng, 2);
        const std::vector<CPttn*> group = raw(s.movers);
        const std::vector<CPttn*> obstacles = raw(s.obstacles);
        std::vector<CPttn*> list = obstacles;
        list.insert(list.end(), group.begin(), group.end());
        for (int32_t dir = 0; dir < 4; ++dir) {
            SCOPED_TRACE("scene " + std::to_string(scene_no) + ", direction " + std::to_string(dir));
            const int32_t got = CalcGroupSlideDistance(list, group, kL, kT, kR, kB, dir, false, false, kArea);
            const CPoint unit = step_of(dir);
            EXPECT_FALSE(group_overlaps(group, {unit.x * got, unit.y * got}, obstacles));
            const int32_t free = brute_force_free(group, obstacles, dir, bound_limit(group, dir));
            EXPECT_LE(got, free);
            EXPECT_GE(got, free - 2);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 160);
}
