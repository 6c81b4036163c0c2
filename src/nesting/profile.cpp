#include "nesting/profile.h"

#include <algorithm>
#include <limits>

#include "geometry/rounding.h"
#include "model/pttn.h"
#include "nesting/side_gaps.h"

namespace nesting {

namespace {

// The merge on either kind of run: `lo`/`hi` the band, `at` the boundary.
template <typename Run, int32_t Run::*lo, int32_t Run::*hi, int32_t Run::*at>
void merge_runs(bool keep_larger, std::vector<Run>& profile, const std::vector<Run>& runs) {
    if (runs.empty() || profile.empty())
        return;
    size_t qi = 0;
    while (runs[qi].*hi < profile[0].*lo)
        if (++qi == runs.size())
            return;
    Run q = runs[qi];
    bool q_left = true;
    if (q.*lo < profile[0].*lo)
        q.*lo = profile[0].*lo;
    auto next_q = [&]() {
        if (++qi < runs.size())
            q = runs[qi];
        else
            q_left = false;
    };
    auto pick = [&](int32_t a, int32_t b) { return keep_larger ? std::max(a, b) : std::min(a, b); };
    auto make = [](int32_t x, int32_t from, int32_t to) {
        Run r{};
        r.*at = x;
        r.*lo = from;
        r.*hi = to;
        return r;
    };
    std::vector<Run> out;
    for (Run r : profile) {
        if (!q_left || q.*lo >= r.*hi) {
            out.push_back(r);
            continue;
        }
        if (r.*lo != q.*lo)
            out.push_back(make(r.*at, r.*lo, q.*lo));
        r.*lo = q.*lo;
        int32_t m = pick(r.*at, q.*at);
        if (r.*hi < q.*hi) {
            out.push_back(make(m, r.*lo, r.*hi));
            q.*lo = r.*hi;
        } else if (r.*hi == q.*hi) {
            out.push_back(make(m, r.*lo, r.*hi));
            next_q();
        } else {
            out.push_back(make(m, r.*lo, q.*hi));
            for (;;) {
                r.*lo = q.*hi;
                next_q();
                if (!q_left) {
                    out.push_back(make(r.*at, r.*lo, r.*hi));
                    break;
                }
                m = pick(r.*at, q.*at);
                if (r.*hi < q.*hi) {
                    out.push_back(make(m, r.*lo, r.*hi));
                    q.*lo = r.*hi;
                    break;
                }
                if (r.*hi == q.*hi) {
                    out.push_back(make(m, r.*lo, r.*hi));
                    next_q();
                    break;
                }
                out.push_back(make(m, r.*lo, q.*hi));
            }
        }
    }
    profile.clear();
    for (const Run& r : out) {
        if (!profile.empty() && profile.back().*at == r.*at)
            profile.back().*hi = r.*hi;
        else
            profile.push_back(r);
    }
}

}  // namespace

void MergeRunsIntoProfile(bool keep_larger, CSideRunArray& profile, const CSideRunArray& runs) {
    merge_runs<CSideRun, &CSideRun::y0, &CSideRun::y1, &CSideRun::x>(keep_larger, profile, runs);
}

void MergeRunsIntoEdgeProfile(bool keep_larger, CEdgeRunArray& profile, const CEdgeRunArray& runs) {
    merge_runs<CEdgeRun, &CEdgeRun::x0, &CEdgeRun::x1, &CEdgeRun::y>(keep_larger, profile, runs);
}

void GetPttnRightRuns(const CRect& usable, const CPttn& piece, int orientation, int n, CSideRunArray& runs) {
    runs.clear();
    if (orientation == 0 && n <= 1) {
        const CRect& box = piece.m_rcBuffer;
        runs.push_back({box.right, box.top, box.bottom});
        return;
    }
    std::unique_ptr<CPttn> clone = piece.Clone();
    clone->ReflectAboutBoxCentre(orientation);
    const CRect& box = clone->m_rcBuffer;
    const int32_t top = std::max(box.top, usable.top);
    const int32_t bottom = std::min(box.bottom, usable.bottom);
    if (top >= usable.bottom || bottom <= usable.top)
        return;
    if (n <= 1) {
        runs.push_back({box.right, top, bottom});
        return;
    }
    // n bands sampled just right of the box.
    const int32_t probe = box.right + 1;
    int32_t prev = top;
    for (int i = 1; i <= n; ++i) {
        const int32_t y = geometry::RoundToInt(top + double(bottom - top) * i / n);
        const int32_t d = CalcSegmentToOutlineGap(*clone, probe, prev, probe, y);
        runs.push_back({static_cast<int32_t>(std::clamp<int64_t>(int64_t{probe} - d, INT32_MIN, INT32_MAX)), prev, y});
        prev = y;
    }
}

void AddPttnToProfile(const CRect& usable, const CPttn& piece, CSideRunArray& profile, int n) {
    CSideRunArray runs;
    GetPttnRightRuns(usable, piece, 0, n, runs);
    MergeRunsIntoProfile(true, profile, runs);
}

void BuildPlacedProfile(const CRect& usable, const std::vector<CPttn*>& placed, CSideRunArray& profile, int n) {
    profile.assign(1, CSideRun{usable.left, usable.top, usable.bottom});
    for (const CPttn* p : placed) {
        const CRect& box = p->m_rcBuffer;
        if (box.left >= usable.right || usable.left >= box.right || box.top >= usable.bottom ||
            usable.top >= box.bottom)
            continue;
        AddPttnToProfile(usable, *p, profile, n);
    }
}

void ShiftProfileToOrigin(CSideRunArray& profile) {
    if (profile.empty())
        return;
    int32_t mx = profile[0].x;
    int32_t my = profile[0].y0;
    for (const CSideRun& r : profile) {
        mx = std::min(mx, r.x);
        my = std::min(my, r.y0);
    }
    if (mx == 0 && my == 0)
        return;
    for (CSideRun& r : profile) {
        r.x -= mx;
        r.y0 -= my;
        r.y1 -= my;
    }
}

int32_t GetProfileGap(const CSideRunArray& a, const CSideRunArray& b) {
    int64_t result = std::numeric_limits<int32_t>::max();
    if (b.empty())
        return static_cast<int32_t>(result);
    const int32_t ys = b.front().y0;
    const int32_t ye = b.back().y1;
    for (const CSideRun& ra : a) {
        if (!(ra.y0 < ye && ys < ra.y1))
            continue;
        for (const CSideRun& rb : b)
            if (rb.y0 < ra.y1 && ra.y0 < rb.y1)
                result = std::min<int64_t>(result, int64_t{rb.x} - ra.x);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(result, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool FindPocket(const CSideRunArray& r, int32_t height, int32_t depth, CPoint& point, int& side) {
    const int n = static_cast<int>(r.size());
    bool found = false;
    auto offer = [&](CPoint p, int s) {
        if (!found || p.x < point.x) {
            point = p;
            side = s;
            found = true;
        }
    };
    for (int i = 0; i < n; ++i) {
        const CSideRun& a = r[i];
        int32_t m = -1;
        for (int j = i + 1; j < n; ++j) {
            const CSideRun& b = r[j];
            if (int64_t{b.x} + depth > a.x)
                break;
            m = std::max(m, b.x);
            if (int64_t{b.y1} - a.y1 >= height)
                offer({m, a.y1}, kSideTop);
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        const CSideRun& a = r[i];
        int32_t m = -1;
        for (int j = i - 1; j >= 0; --j) {
            const CSideRun& b = r[j];
            if (int64_t{b.x} + depth > a.x)
                break;
            m = std::max(m, b.x);
            if (int64_t{a.y0} - b.y0 >= height)
                offer({m, a.y0 - height}, kSideBottom);
        }
    }
    return found;
}

int32_t FindTallestPocket(const CSideRunArray& r, int32_t depth, CPoint& point, int& side) {
    const int n = static_cast<int>(r.size());
    int64_t best = 0;
    auto offer = [&](int64_t h, CPoint p, int s) {
        if (h > best) {
            best = h;
            point = p;
            side = s;
        }
    };
    for (int i = 0; i < n; ++i) {
        const CSideRun& a = r[i];
        int32_t m = -1;
        for (int j = i + 1; j < n; ++j) {
            const CSideRun& b = r[j];
            if (int64_t{b.x} + depth > a.x) {
                offer(int64_t{b.y0} - a.y1, {m, a.y1}, kSideTop);
                break;
            }
            m = std::max(m, b.x);
            if (j == n - 1)
                offer(int64_t{b.y1} - a.y1, {m, a.y1}, kSideTop);
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        const CSideRun& a = r[i];
        int32_t m = -1;
        for (int j = i - 1; j >= 0; --j) {
            const CSideRun& b = r[j];
            if (int64_t{b.x} + depth > a.x) {
                offer(int64_t{a.y0} - b.y1, {m, a.y0}, kSideBottom);
                break;
            }
            m = std::max(m, b.x);
            if (j == 0)
                offer(int64_t{a.y0} - b.y0, {m, a.y0}, kSideBottom);
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(best, std::numeric_limits<int32_t>::max()));
}

bool FindPocketRect(const CSideRunArray& r, int32_t depth, int32_t min_height, CRect& rect, int& side) {
    const int n = static_cast<int>(r.size());
    bool found = false;
    auto offer = [&](bool has, const CRect& c, int s) {
        if (has && (!found || c.left < rect.left)) {
            rect = c;
            side = s;
            found = true;
        }
    };
    for (int i = 0; i < n; ++i) {
        const CSideRun& a = r[i];
        int32_t m = -1;
        bool has = false;
        CRect cand;
        for (int j = i + 1; j < n; ++j) {
            const CSideRun& b = r[j];
            if (int64_t{b.x} + depth > a.x)
                break;
            m = std::max(m, b.x);
            if (int64_t{b.y1} - a.y1 >= min_height) {
                cand = CRect(m, a.y1, a.x, b.y1);
                has = true;
            }
        }
        offer(has, cand, kSideTop);
    }
    for (int i = n - 1; i >= 0; --i) {
        const CSideRun& a = r[i];
        int32_t m = -1;
        bool has = false;
        CRect cand;
        for (int j = i - 1; j >= 0; --j) {
            const CSideRun& b = r[j];
            if (int64_t{b.x} + depth > a.x)
                break;
            m = std::max(m, b.x);
            if (int64_t{a.y0} - b.y0 >= min_height) {
                cand = CRect(m, b.y0, a.x, a.y0);
                has = true;
            }
        }
        offer(has, cand, kSideBottom);
    }
    return found;
}

}  // namespace nesting
