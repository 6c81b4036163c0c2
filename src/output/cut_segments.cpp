#include "output/cut_segments.h"

#include <algorithm>
#include <cstdlib>

#include "model/graded_item.h"
#include "model/pttn.h"
#include "model/pttn_element.h"

namespace output {

int32_t PointSegmentCode(const CGradedItem& point) { return point.m_arSegCode.empty() ? 0 : point.m_arSegCode[0]; }

std::vector<int32_t> OutlineSegmentCodes(const std::vector<CGradedItem>& points) {
    std::vector<int32_t> codes;
    codes.reserve(points.size());
    for (const CGradedItem& p : points)
        codes.push_back(PointSegmentCode(p));
    return codes;
}

std::vector<CutSegmentRun> ScanCutSegmentRuns(const std::vector<int32_t>& codes,
                                              const std::function<bool(const std::vector<CutSegmentRun>&)>& single_run) {
    std::vector<CutSegmentRun> runs;
    const int n = static_cast<int>(codes.size());
    if (n == 0)
        return runs;
    // Begin with the run that wraps past the last point, so that no run is cut
    // in two by the end of the list. When the last point has no code, no run
    // wraps and the scan begins at the head; beginning one point later would
    // shift the ends of every run found before the wrap one point back.
    const int32_t last = codes[n - 1];
    int start = 0;
    if (last != 0) {
        int j = n - 1;
        while (j >= 0 && codes[j] == last)
            --j;
        start = j + 1;
    }
    int32_t run_code = codes[start];
    int i = 0;
    int wrap = 0;
    int s = 0;
    int p = start;
    bool wrapped = false;
    while (i <= n) {
        if (p == n) {
            p = 0;
            if (!wrapped && i != n) {
                s = n - i;
                wrap = i;
            }
            wrapped = true;
        }
        const int32_t code = codes[p];
        const int32_t before = codes[(p + n - 1) % n];
        ++p;
        ++i;
        if (code == run_code)
            continue;
        int e = i - wrap - 1;
        if (e == n)
            e = 0;
        if (i == n && single_run(runs)) {
            e = s;
            ++i;
        }
        runs.push_back({before, s, e});
        s = e;
        run_code = code;
    }
    // Every point in one coded run: the whole outline from the head.
    if (runs.empty() && last != 0 && start == 0 && single_run(runs))
        runs.push_back({last, 0, 0});
    return runs;
}

std::vector<CutSegmentGroup> GroupCutSegmentRuns(const std::vector<int32_t>& codes) {
    std::vector<int32_t> magnitudes;
    for (int32_t c : codes)
        if (c != 0)
            magnitudes.push_back(std::abs(c));
    std::sort(magnitudes.begin(), magnitudes.end());
    magnitudes.erase(std::unique(magnitudes.begin(), magnitudes.end()), magnitudes.end());
    std::vector<CutSegmentGroup> groups;
    for (int32_t m : magnitudes)
        groups.push_back({m, {}});
    if (groups.empty())
        return {CutSegmentGroup{}};
    const bool one_group = groups.size() == 1;
    const auto runs = ScanCutSegmentRuns(codes, [one_group](const std::vector<CutSegmentRun>&) { return one_group; });
    for (const CutSegmentRun& run : runs) {
        if (run.code == 0)
            continue;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const CutSegmentGroup& g) { return g.magnitude == std::abs(run.code); });
        if (it == groups.end())
            continue;
        if (run.code < 0)
            it->runs.push_back({run.code, run.to, run.from});
        else
            it->runs.push_back(run);
    }
    return groups;
}

}  // namespace output

namespace {

void set_segment_code(CGradedItem& point, int32_t code) {
    point.m_arSegCode.clear();
    point.m_arSegCode.push_back(code);
}

// Points a record walks: both ends counted; a record from a point to itself
// walks the whole outline once.
int segment_steps(const CCutSegRec& rec, int count) {
    int n;
    if (rec.m_bForward)
        n = rec.m_nTo >= rec.m_nFrom ? rec.m_nTo - rec.m_nFrom + 1 : count + rec.m_nTo - rec.m_nFrom + 1;
    else
        n = rec.m_nFrom >= rec.m_nTo ? rec.m_nFrom - rec.m_nTo + 1 : count + rec.m_nFrom - rec.m_nTo + 1;
    return n == 1 ? count : n;
}

}  // namespace

void CSetCutParaDlg::WriteSegmentCodes(CPttn* piece, int row, CPttnElement* outline, int bMarker) {
    if (!outline || row < 0)
        return;
    auto& points = outline->m_listItems.edit();
    const int count = static_cast<int>(points.size());
    if (count > 0 && row < static_cast<int>(m_arSegRecs.size())) {
        for (const CCutSegRec& rec : m_arSegRecs[row]) {
            // A record pointing off the outline (an outline edited since) writes nothing.
            if (rec.m_nFrom < 0 || rec.m_nFrom >= count || rec.m_nTo < 0 || rec.m_nTo >= count)
                continue;
            if (rec.m_nFrom == rec.m_nTo) {
                const int cleared = rec.m_bForward ? (rec.m_nFrom + count - 1) % count : rec.m_nTo;
                if (!points[cleared].m_arSegCode.empty())
                    set_segment_code(points[cleared], 0);
            }
            const int steps = segment_steps(rec, count);
            const int dir = rec.m_bForward ? 1 : -1;
            for (int k = 0; k < steps; ++k) {
                const int at = ((rec.m_nFrom + dir * k) % count + count) % count;
                if (rec.m_bForward && k + 1 < steps)
                    set_segment_code(points[at], rec.m_nOrder);
                else if (!rec.m_bForward && k > 0)
                    set_segment_code(points[at], -rec.m_nOrder);
            }
        }
    }
    if (piece) {
        const int target = bMarker ? 0 : row;
        if (target < static_cast<int>(piece->m_arOutline.size()))
            piece->m_arOutline[target] = *outline;
    }
}

void CSetCutParaDlg::ReadSegmentCodes(int row, const std::vector<CGradedItem>& points) {
    if (row < 0)
        return;
    if (static_cast<int>(m_arSegRecs.size()) <= row)
        m_arSegRecs.resize(row + 1);
    auto& recs = m_arSegRecs[row];
    const bool was_empty = recs.empty();
    const auto runs = output::ScanCutSegmentRuns(output::OutlineSegmentCodes(points),
                                                 [was_empty](const std::vector<output::CutSegmentRun>& so_far) {
                                                     return was_empty && so_far.empty();
                                                 });
    for (const auto& run : runs) {
        CCutSegRec rec;
        rec.m_bForward = run.code >= 0 ? 1 : 0;
        rec.m_nFrom = rec.m_bForward ? run.from : run.to;
        rec.m_nTo = rec.m_bForward ? run.to : run.from;
        rec.m_nOrder = std::abs(run.code);
        recs.push_back(rec);
    }
}

int CSetCutParaDlg::HasSegmentCodes(const std::vector<CGradedItem>& points) {
    for (const CGradedItem& p : points) {
        if (p.m_arSegCode.empty())
            break;
        if (p.m_arSegCode[0] != 0)
            return 1;
    }
    return 0;
}
