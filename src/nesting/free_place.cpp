#include "nesting/free_place.h"

#include <algorithm>

#include "geometry/marker_math.h"
#include "nesting/slide_distance.h"

namespace nesting {
namespace {

constexpr int kMaxGrowPasses = 100;
// The first passes take two thirds of the free span, so that the rectangle
// settles between its neighbours instead of running into the nearer one.
constexpr int kDampedGrowPasses = 15;

CRect normalised(CRect r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// New extent of one axis: grows [lo, hi] by what the free span on both sides
// allows (lo_room, hi_room), at most `step`, up to `full`, centred in the span.
bool grow_axis(int32_t& lo, int32_t& hi, int64_t lo_room, int64_t hi_room, int32_t step, int32_t full, int pass) {
    int64_t g = lo_room + hi_room;
    if (pass < kDampedGrowPasses)
        g = 2 * (lo_room + hi_room) / 3;
    g = std::min<int64_t>(g, step);
    const int64_t w = std::min<int64_t>(int64_t{hi} - lo + g, full);
    if (int64_t{hi} - lo >= w)
        return false;
    int64_t l = lo - lo_room;
    const int64_t r = hi + hi_room;
    l += (r - l - w) / 2;
    lo = static_cast<int32_t>(l);
    hi = static_cast<int32_t>(l + w);
    return true;
}

}  // namespace

int32_t RectInsideRect(CRect a, CRect b) {
    a = normalised(a);
    b = normalised(b);
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom ? 1 : 0;
}

int32_t PointInAnyPttn(int32_t x, int32_t y, const std::vector<CPttn*>& pieces) {
    for (const CPttn* p : pieces) {
        const auto& ring = p->m_ptsBuffer;
        if (geometry::PtInPointArray(ring.data(), static_cast<int32_t>(ring.size()), x, y) != -1 &&
            p->PtInContours(x, y) != 1)
            return 1;
    }
    return 0;
}

int32_t FindFreePointInRect(const CPttn& piece, const std::vector<CPttn*>& pieces, CPoint& out) {
    const CRect& r = piece.m_rcBuffer;
    std::vector<CPttn*> near;
    for (CPttn* p : pieces) {
        if (p == &piece)
            continue;
        const CRect& o = p->m_rcBuffer;
        if (r.right >= o.left && r.bottom >= o.top && o.right >= r.left && o.bottom >= r.top)
            near.push_back(p);
    }
    const CPoint centre(static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
                        static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2));
    if (!PointInAnyPttn(centre.x, centre.y, near)) {
        out = centre;
        return 1;
    }
    const int64_t w = int64_t{r.right} - r.left;
    const int64_t h = int64_t{r.bottom} - r.top;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1)
                continue;
            const CPoint p(static_cast<int32_t>(r.left + w * (i + 1) / 4), static_cast<int32_t>(r.top + h * (j + 1) / 4));
            if (!PointInAnyPttn(p.x, p.y, near)) {
                out = p;
                return 1;
            }
        }
    }
    return 0;
}

int32_t SearchFreePlaceForPttn(const CPttn& piece, const std::vector<CPttn*>& pieces, int32_t left, int32_t top,
                               int32_t right, int32_t bottom, CRect& out) {
    std::vector<CPttn*> others;
    for (CPttn* p : pieces)
        if (p != &piece)
            others.push_back(p);
    CPoint pt;
    if (!FindFreePointInRect(piece, pieces, pt))
        return 0;
    CRect r(pt.x, pt.y, pt.x, pt.y);
    const CRect& s = piece.m_rcBuffer;
    const int32_t step_w = s.Width() / 8;
    const int32_t step_h = s.Height() / 8;
    for (int pass = 0; pass < kMaxGrowPasses; ++pass) {
        bool grew = false;
        if (r.Width() < s.Width()) {
            const int32_t dl =
                CalcSegmentSlideDistance(0, r.left, r.top, r.left, r.bottom, left, top, right, bottom, others, true);
            const int32_t dr = CalcSegmentSlideDistance(1, r.right, r.top, r.right, r.bottom, left, top, right,
                                                        bottom, others, true);
            grew |= grow_axis(r.left, r.right, dl, dr, step_w, s.Width(), pass);
        }
        if (r.Height() < s.Height()) {
            const int32_t du =
                CalcSegmentSlideDistance(2, r.left, r.top, r.right, r.top, left, top, right, bottom, others, true);
            const int32_t dd = CalcSegmentSlideDistance(3, r.left, r.bottom, r.right, r.bottom, left, top, right,
                                                        bottom, others, true);
            grew |= grow_axis(r.top, r.bottom, du, dd, step_h, s.Height(), pass);
        }
        if (!grew)
            break;
    }
    out = r;
    return 1;
}

}  // namespace nesting
