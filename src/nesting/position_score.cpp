#include "nesting/position_score.h"

#include <algorithm>

#include "model/pttn.h"
#include "nesting/profile.h"
#include "nesting/slide_distance.h"

namespace nesting {

namespace {

int32_t slide(const CRect& usable, const std::vector<CPttn*>& obstacles, const CPttn& work, int dir) {
    return CalcPttnSlideDistance(obstacles, work, usable.left, usable.top, usable.right, usable.bottom, dir);
}

// The first rounds move only four fifths of the way, so a piece does not jam
// itself into the first gap it meets.
int32_t damped(int32_t d, int round) {
    return round <= 3 ? static_cast<int32_t>(int64_t{4} * d / 5) : d;
}

// (dx, dy) of one unit in direction 0 left, 1 right, 2 up, 3 down.
CPoint unit(int dir) {
    switch (dir) {
    case 0: return {-1, 0};
    case 1: return {1, 0};
    case 2: return {0, -1};
    default: return {0, 1};
    }
}

double score_at(const CRect& usable, CPttn& work, const std::vector<CPttn*>& obstacles, CPoint q, CPoint& point) {
    MoveWorkCopyTo(work, q);
    const CRect& box = work.m_rcBuffer;
    const int64_t e = slide(usable, obstacles, work, 0);
    point = CPoint(static_cast<int32_t>(q.x - e), q.y);
    if (box.right - e > usable.right)
        return kRefused;
    const int64_t reach = (int64_t{usable.right} - q.x) / 5;
    return static_cast<double>(e + reach) * box.Height();
}

}  // namespace

void MoveWorkCopy(CPttn& work, int32_t dx, int32_t dy) {
    work.m_rcBuffer.left += dx;
    work.m_rcBuffer.right += dx;
    work.m_rcBuffer.top += dy;
    work.m_rcBuffer.bottom += dy;
    for (CPoint& p : work.m_ptsBuffer)
        p.Offset(dx, dy);
}

void MoveWorkCopyTo(CPttn& work, CPoint p) {
    MoveWorkCopy(work, p.x - work.m_rcBuffer.left, p.y - work.m_rcBuffer.top);
}

double ScoreFromTop(const CRect& usable, CPttn& work, const std::vector<CPttn*>& obstacles,
                    const CSideRunArray& profile, CPoint& point) {
    if (profile.empty())
        return kRefused;
    const int64_t h = work.m_rcBuffer.Height();
    CPoint q(profile[0].x, profile[0].y0);
    for (const CSideRun& r : profile) {
        q.x = std::max(q.x, r.x);
        if (int64_t{r.y1} - profile[0].y0 >= h)
            break;
    }
    return score_at(usable, work, obstacles, q, point);
}

double ScoreFromBottom(const CRect& usable, CPttn& work, const std::vector<CPttn*>& obstacles,
                       const CSideRunArray& profile, CPoint& point) {
    if (profile.empty())
        return kRefused;
    const int64_t h = work.m_rcBuffer.Height();
    const CSideRun& last = profile.back();
    CPoint q(last.x, static_cast<int32_t>(last.y1 - h));
    for (auto it = profile.rbegin(); it != profile.rend(); ++it) {
        q.x = std::max(q.x, it->x);
        if (int64_t{last.y1} - it->y0 >= h)
            break;
    }
    return score_at(usable, work, obstacles, q, point);
}

double ScorePushedPosition(const CRect& usable, CPttn& work, const std::vector<CPttn*>& obstacles, CPoint start,
                           int side, CPoint& point) {
    MoveWorkCopyTo(work, start);
    point = start;
    double score = 0.0;
    const double h = work.m_rcBuffer.Height();
    const double w = work.m_rcBuffer.Width();
    for (int round = 0; round <= 10; ++round) {
        const int32_t l = slide(usable, obstacles, work, 0);
        const int32_t v = slide(usable, obstacles, work, side);
        if (l <= 0 && v <= 0)
            break;
        if (l >= v) {
            const int32_t d = damped(l, round);
            score += d * 3.0 * h;
            MoveWorkCopy(work, -d, 0);
            point.x -= d;
        } else {
            const int32_t d = damped(v, round);
            score += d * 3.0 * w;
            const int32_t dy = side == kSideTop ? -d : d;
            MoveWorkCopy(work, 0, dy);
            point.y += dy;
        }
    }
    const CRect& box = work.m_rcBuffer;
    if (box.left < usable.left || box.right > usable.right || box.top < usable.top || box.bottom > usable.bottom)
        return kRefused;
    return score;
}

double GetOrientationSideBonus(const CPttn* piece, int orientation, const std::vector<CPttnSideGaps>& gaps, int side) {
    const auto it = std::find_if(gaps.begin(), gaps.end(), [&](const CPttnSideGaps& g) { return g.m_pttn == piece; });
    if (it == gaps.end() || orientation < 0 || orientation > 7)
        return 0.0;
    const double l = it->m_left, r = it->m_right, t = it->m_top, b = it->m_bottom;
    // Per orientation: the side that faces right, then the side facing away
    // from a top push (side 2) and from a bottom push (side 3).
    const double table[8][3] = {{r, b, t}, {l, t, b}, {r, t, b}, {l, b, t},
                                {t, r, l}, {b, l, r}, {b, r, l}, {t, l, r}};
    const double* row = table[orientation];
    return 1.5 * row[0] + (side == kSideTop ? row[1] : row[2]);
}

CPoint SlideLeftThenAcross(const CRect& usable, const std::vector<CPttn*>& obstacles, CPttn& work, int side) {
    for (int round = 0; round <= 10; ++round) {
        bool moved = false;
        const int32_t l = damped(slide(usable, obstacles, work, 0), round);
        if (l > 0) {
            MoveWorkCopy(work, -l, 0);
            moved = true;
        }
        const int32_t v = damped(slide(usable, obstacles, work, side), round);
        if (v > 0) {
            MoveWorkCopy(work, 0, side == kSideTop ? -v : v);
            moved = true;
        }
        if (!moved)
            break;
    }
    return work.m_rcBuffer.TopLeft();
}

CPoint SlideTwoWays(const CRect& usable, const std::vector<CPttn*>& obstacles, CPttn& work, CPoint start, int dir_a,
                    int dir_b) {
    MoveWorkCopyTo(work, start);
    CPoint total;
    for (int round = 0; round <= 9; ++round) {
        const int32_t la = slide(usable, obstacles, work, dir_a);
        const int32_t lb = slide(usable, obstacles, work, dir_b);
        if (la == 0 && lb == 0)
            break;
        const int dir = la > lb ? dir_a : dir_b;
        const int32_t d = damped(la > lb ? la : lb, round);
        const CPoint u = unit(dir);
        MoveWorkCopy(work, u.x * d, u.y * d);
        total.Offset(u.x * d, u.y * d);
    }
    return total;
}

}  // namespace nesting
