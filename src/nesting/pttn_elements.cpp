#include "nesting/pttn_elements.h"

#include <cmath>
#include <memory>
#include <vector>

#include "appcore/units.h"
#include "geometry/rounding.h"

namespace nesting {

void ReplacePairedElements(CPttn& piece, int row) {
    std::vector<const CPttnElement*> own;
    for (const CPttnElement* e : piece.m_listInternal) {
        if (IsPairedFlipType(e->m_nType))
            own.push_back(e);
    }
    for (const CPttnElement* e : own)
        piece.RemoveElement(e);
    const CPttn* source = piece.m_pStylePttn;
    if (!source || source == &piece)
        return;
    for (const CPttnElement* e : source->m_listInternal) {
        if (IsPairedFlipType(e->m_nType))
            piece.AddElement(std::make_unique<CPttnElement>(e->Clone(row)));
    }
}

void RescaleSegmentInRect(const CRect& from, const CRect& to, CPoint& p, CPoint& q) {
    if (from.Width() == 0 || from.Height() == 0 || to.Width() == 0 || to.Height() == 0 || p == q)
        return;
    using geometry::RoundToInt;
    const double sx = double(to.Width()) / from.Width();
    const double sy = double(to.Height()) / from.Height();
    const double cx = (double(p.x) + q.x) / 2;
    const double cy = (double(p.y) + q.y) / 2;
    const double mx = to.left + to.Width() * (cx - from.left) / from.Width();
    const double my = to.top + to.Height() * (cy - from.top) / from.Height();
    CPoint np, nq;
    if (std::fabs(sy) > std::fabs(sx)) {
        const double half = (double(q.x) - p.x) * sx / 2;
        np.x = RoundToInt(mx - half);
        nq.x = RoundToInt(mx + half);
        if (p.x == q.x) {
            const int32_t shift = RoundToInt(my - cy);
            np.y = p.y + shift;
            nq.y = q.y + shift;
        } else {
            const double k = (double(q.y) - p.y) / (double(q.x) - p.x);
            np.y = RoundToInt((np.x - mx) * k + my);
            nq.y = RoundToInt((nq.x - mx) * k + my);
        }
    } else {
        const double half = (double(q.y) - p.y) * sy / 2;
        np.y = RoundToInt(my - half);
        nq.y = RoundToInt(my + half);
        if (p.y == q.y) {
            const int32_t shift = RoundToInt(mx - cx);
            np.x = p.x + shift;
            nq.x = q.x + shift;
        } else {
            const double k = (double(q.x) - p.x) / (double(q.y) - p.y);
            np.x = RoundToInt((np.y - my) * k + mx);
            nq.x = RoundToInt((nq.y - my) * k + mx);
        }
    }
    p = np;
    q = nq;
}

}  // namespace nesting
