#include "output/knife_passes.h"

#include <algorithm>
#include <cstdlib>

namespace output {

int FoldEdgeEndIndex(const std::vector<CPoint>& outline, const CRect& rect, int fold_side) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(outline.size()); ++i) {
        const CPoint p = outline[i];
        const bool on_side = (fold_side == 1 && p.y == rect.top) || (fold_side == 2 && p.y == rect.bottom) ||
                             (fold_side == 3 && p.x == rect.left) || (fold_side == 4 && p.x == rect.right);
        if (!on_side)
            continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const CPoint b = outline[best];
        const bool better = (fold_side == 1 && p.x > b.x) || (fold_side == 2 && p.x < b.x) ||
                            (fold_side == 3 && p.y < b.y) || (fold_side == 4 && p.y > b.y);
        if (better)
            best = i;
    }
    return best;
}

namespace {

class StepWriter {
public:
    StepWriter(std::vector<KnifeStep>& steps, CPoint fold) : m_steps(steps), m_fold(fold) {}
    void move(CPoint p) {
        m_steps.push_back({p, false});
        m_last = p;
    }
    // Sends p unless the knife stands there already; false when skipped.
    bool line(CPoint p) {
        if (m_last && *m_last == p)
            return false;
        m_steps.push_back({p, p != m_fold});
        m_last = p;
        return true;
    }

private:
    std::vector<KnifeStep>& m_steps;
    CPoint m_fold;
    std::optional<CPoint> m_last;
};

int wrap_index(int i, int n) { return ((i % n) + n) % n; }

// Points from s around the outline in the direction, ending on s again.
std::vector<int> lap_from(int s, bool forward, int n) {
    std::vector<int> lap;
    for (int k = 0; k <= n; ++k)
        lap.push_back(wrap_index(forward ? s + k : s - k, n));
    return lap;
}

}  // namespace

std::vector<KnifeStep> PlanOutlinePasses(const std::vector<CPoint>& device, int s, bool forward,
                                         const std::vector<CutSegmentGroup>& groups, CPoint fold) {
    std::vector<KnifeStep> steps;
    const int n = static_cast<int>(device.size());
    if (n == 0)
        return steps;
    s = std::clamp(s, 0, n - 1);
    StepWriter out(steps, fold);
    if (groups.size() <= 1) {
        if (!groups.empty() && !groups[0].runs.empty())
            forward = groups[0].runs.front().code > 0;
        const auto lap = lap_from(s, forward, n);
        out.move(device[s]);
        for (size_t k = 1; k < lap.size(); ++k)
            out.line(device[lap[k]]);
        return steps;
    }
    for (const CutSegmentGroup& group : groups) {
        for (const CutSegmentRun& run : group.runs) {
            const bool fwd = run.code > 0;
            const int from = wrap_index(run.from, n);
            const int to = wrap_index(run.to, n);
            int count = fwd ? wrap_index(to - from, n) : wrap_index(from - to, n);
            if (count == 0)
                count = n;  // a run from a point to itself is the whole outline
            out.move(device[from]);
            for (int k = 1; k <= count; ++k)
                out.line(device[wrap_index(fwd ? from + k : from - k, n)]);
        }
    }
    return steps;
}

std::vector<KnifeStep> PlanSymmetricPasses(const std::vector<CPoint>& device, int s, bool forward,
                                           std::optional<CPoint> end, CPoint fold) {
    std::vector<KnifeStep> steps;
    const int n = static_cast<int>(device.size());
    if (n == 0)
        return steps;
    s = std::clamp(s, 0, n - 1);
    std::vector<CPoint> lap;
    for (int i : lap_from(s, forward, n))
        if (lap.empty() || lap.back() != device[i])
            lap.push_back(device[i]);
    const auto stops_after = [&](CPoint sent) { return end && sent == *end && sent != lap.front(); };
    StepWriter out(steps, fold);
    out.move(lap.front());
    CPoint sent = lap.front();
    for (size_t k = 1; k < lap.size() && !stops_after(sent); ++k) {
        out.line(lap[k]);
        sent = lap[k];
    }
    out.move(lap.back());
    sent = lap.back();
    for (size_t k = lap.size() - 1; k-- > 0 && !stops_after(sent);) {
        out.line(lap[k]);
        sent = lap[k];
    }
    return steps;
}

}  // namespace output
