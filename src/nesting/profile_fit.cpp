#include "nesting/profile_fit.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace nesting {

namespace {

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The fit test on runs (lo, hi, at): `at` is the frontier, `lo`..`hi` the band.
// `span` is the extent wanted along the runs, `gap` across them; `end` the
// usable edge the runs run towards, `start` the usable edge P1 grows from.
template <typename Run, int32_t Run::*lo, int32_t Run::*hi, int32_t Run::*at>
int can_fit(int64_t end, int64_t start, const std::vector<Run>& p1, const std::vector<Run>& p2, int64_t gap,
            int64_t span) {
    auto spanned = [&](const std::vector<Run>& p, size_t i, bool largest) {
        const int64_t from = p[i].*lo;
        int64_t m = p[i].*at;
        for (size_t k = i; k < p.size(); ++k) {
            m = largest ? std::max<int64_t>(m, p[k].*at) : std::min<int64_t>(m, p[k].*at);
            if (int64_t{p[k].*hi} - from >= span)
                break;
        }
        return m;
    };
    for (size_t i = 0; i < p1.size(); ++i) {
        const int64_t from = p1[i].*lo;
        if (end - from < span)
            break;
        const int64_t m = spanned(p1, i, true);
        bool fits = true;
        for (const Run& r : p2) {
            if (r.*hi <= from)
                continue;
            if (r.*lo >= from + span)
                break;
            if (r.*at - m < gap) {
                fits = false;
                break;
            }
        }
        if (fits)
            return 1;
    }
    for (size_t i = 0; i < p2.size(); ++i) {
        const int64_t from = p2[i].*lo;
        if (end - from < span)
            return 0;
        const int64_t m = spanned(p2, i, false);
        int64_t l = start;
        bool fits = true;
        for (const Run& r : p1) {
            if (r.*hi <= from)
                continue;
            if (r.*lo >= from + span)
                break;
            l = std::max<int64_t>(l, r.*at);
            if (m - l < gap) {
                fits = false;
                break;
            }
        }
        if (fits)
            return 1;
    }
    return 0;
}

using Distance = std::function<int32_t(int, const CRect&)>;

CRect grow(const Distance& distance, const CRect& start, CRect c) {
    c.left -= 1;
    c.top -= 1;
    c.right += 1;
    c.bottom += 1;
    CRect r = start;
    const int32_t qx = start.Width() / 4;
    const int32_t qy = start.Height() / 4;
    r.left += qx;
    r.right -= qx;
    r.top += qy;
    r.bottom -= qy;
    auto widen = [&](int32_t dl, int32_t dr) {
        r.left -= dl;
        r.right += dr;
    };
    auto heighten = [&](int32_t du, int32_t dd) {
        r.top -= du;
        r.bottom += dd;
    };
    for (int round = 0; round < 8; ++round) {
        const int32_t dl = distance(kFreeLeft, r);
        const int32_t dr = distance(kFreeRight, r);
        const int32_t du = distance(kFreeUp, r);
        const int32_t dd = distance(kFreeDown, r);
        if (dl == 0 && dr == 0 && du == 0 && dd == 0)
            break;
        const bool narrow = r.Width() < c.Width();
        const bool low = r.Height() < c.Height();
        if (narrow && low) {
            if (int64_t{dl} + dr > int64_t{du} + dd) {
                widen(dl, dr);
                if (round <= 3) {
                    const int32_t k = clamp32((int64_t{dl} + dr) / 8);
                    r.left += k;
                    r.right -= k;
                }
                if (r.Width() > c.Width()) {
                    const int32_t k = (r.Width() - c.Width()) / 2;
                    r.left += k;
                    r.right -= k;
                }
            } else {
                heighten(du, dd);
                if (round <= 3) {
                    const int32_t k = clamp32((int64_t{du} + dd) / 8);
                    r.top += k;
                    r.bottom -= k;
                }
                if (r.Height() > c.Height()) {
                    const int32_t k = (r.Height() - c.Height()) / 2;
                    r.top += k;
                    r.bottom -= k;
                }
            }
        } else if (narrow) {
            if (int64_t{dl} + dr == 0) {
                heighten(du, dd);
                break;
            }
            widen(dl, dr);
        } else if (low) {
            if (int64_t{du} + dd == 0) {
                widen(dl, dr);
                break;
            }
            heighten(du, dd);
        }
        if (r.Width() >= c.Width() && r.Height() >= c.Height())
            break;
    }
    return r;
}

}  // namespace

int CanRectFitBetweenProfiles(const CRect& a, const CSideRunArray& p1, const CSideRunArray& p2, const CRect& size) {
    return can_fit<CSideRun, &CSideRun::y0, &CSideRun::y1, &CSideRun::x>(a.bottom, a.left, p1, p2, size.Width(),
                                                                          size.Height());
}

int CanRectFitBetweenEdgeProfiles(const CRect& a, const CEdgeRunArray& p1, const CEdgeRunArray& p2,
                                  const CRect& size) {
    return can_fit<CEdgeRun, &CEdgeRun::x0, &CEdgeRun::x1, &CEdgeRun::y>(a.right, a.top, p1, p2, size.Height(),
                                                                          size.Width());
}

int32_t SideProfileFreeDistance(int direction, const CRect& a, const CSideRunArray& p1, const CSideRunArray& p2,
                                const CRect& r) {
    int64_t d = 0;
    switch (direction) {
    case kFreeLeft:
        d = int64_t{r.left} - a.left;
        for (const CSideRun& run : p1) {
            if (run.y0 >= r.bottom || d <= 0)
                break;
            if (run.y1 > r.top)
                d = std::min<int64_t>(d, int64_t{r.left} - run.x);
        }
        break;
    case kFreeRight:
        d = int64_t{a.right} - r.right;
        for (const CSideRun& run : p2) {
            if (run.y0 >= r.bottom || d <= 0)
                break;
            if (run.y1 > r.top)
                d = std::min<int64_t>(d, int64_t{run.x} - r.right);
        }
        break;
    case kFreeUp:
        d = int64_t{r.top} - a.top;
        for (const CSideRun& run : p1) {
            if (run.y0 > r.bottom || d <= 0)
                break;
            if (run.x > r.left)
                d = std::min<int64_t>(d, int64_t{r.top} - run.y1);
        }
        for (const CSideRun& run : p2) {
            if (run.y0 > r.bottom || d <= 0)
                break;
            if (run.x < r.right)
                d = std::min<int64_t>(d, int64_t{r.top} - run.y1);
        }
        break;
    case kFreeDown:
        d = int64_t{a.bottom} - r.bottom;
        for (const CSideRun& run : p1) {
            if (d <= 0)
                break;
            if (run.y0 >= r.bottom && run.x > r.left)
                d = std::min<int64_t>(d, int64_t{run.y0} - r.bottom);
        }
        for (const CSideRun& run : p2) {
            if (d <= 0)
                break;
            if (run.y0 >= r.bottom && run.x < r.right)
                d = std::min<int64_t>(d, int64_t{run.y0} - r.bottom);
        }
        break;
    default:
        return 0;
    }
    return clamp32(std::max<int64_t>(d, 0));
}

int32_t EdgeProfileFreeDistance(int direction, const CRect& a, const CEdgeRunArray& p1, const CEdgeRunArray& p2,
                                const CRect& r) {
    int64_t d = 0;
    switch (direction) {
    case kFreeLeft:
        d = int64_t{r.left} - a.left;
        for (const CEdgeRun& run : p1) {
            if (run.x0 > r.left || d <= 0)
                break;
            if (run.y > r.top)
                d = std::min<int64_t>(d, int64_t{r.left} - run.x1);
        }
        for (const CEdgeRun& run : p2) {
            if (run.x0 > r.left || d <= 0)
                break;
            if (run.y < r.bottom)
                d = std::min<int64_t>(d, int64_t{r.left} - run.x1);
        }
        break;
    case kFreeRight:
        d = int64_t{a.right} - r.right;
        for (const CEdgeRun& run : p1) {
            if (d <= 0)
                break;
            if (run.x0 > r.right && run.y > r.top)
                d = std::min<int64_t>(d, int64_t{run.x0} - r.right);
        }
        for (const CEdgeRun& run : p2) {
            if (d <= 0)
                break;
            if (run.x0 > r.right && run.y < r.bottom)
                d = std::min<int64_t>(d, int64_t{run.x0} - r.right);
        }
        break;
    case kFreeUp:
        d = int64_t{r.top} - a.top;
        for (const CEdgeRun& run : p1) {
            if (run.x0 >= r.right || d <= 0)
                break;
            if (run.x1 > r.left)
                d = std::min<int64_t>(d, int64_t{r.top} - run.y);
        }
        break;
    case kFreeDown:
        d = int64_t{a.bottom} - r.bottom;
        for (const CEdgeRun& run : p2) {
            if (run.x0 >= r.right || d <= 0)
                break;
            if (run.x1 > r.left)
                d = std::min<int64_t>(d, int64_t{run.y} - r.bottom);
        }
        break;
    default:
        return 0;
    }
    return clamp32(std::max<int64_t>(d, 0));
}

CRect GrowFreeRect(const CRect& usable, const CSideRunArray& p1, const CSideRunArray& p2, const CRect& start,
                   const CRect& wanted) {
    return grow([&](int dir, const CRect& r) { return SideProfileFreeDistance(dir, usable, p1, p2, r); }, start,
                wanted);
}

CRect GrowFreeRectEdge(const CRect& usable, const CEdgeRunArray& p1, const CEdgeRunArray& p2, const CRect& start,
                       const CRect& wanted) {
    return grow([&](int dir, const CRect& r) { return EdgeProfileFreeDistance(dir, usable, p1, p2, r); }, start,
                wanted);
}

}  // namespace nesting
