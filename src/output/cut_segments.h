#pragma once
// Cut segments of a piece outline. The cut parameters dialog edits them as
// records; the piece keeps them as a signed code on every outline point
// (0: no segment, |code| the cut order, the sign the direction), so the codes
// are what is saved with the piece.
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/rect.h"

class CPttn;
class CPttnElement;
class CGradedItem;

// One cut segment of an outline. A record whose first and last point are the
// same covers the whole closed outline, starting and ending there.
struct CCutSegRec {
    static constexpr int32_t kDialogCode = 255;  // every record the dialog makes
    static constexpr int32_t kSplitCode = 0;     // a record made by splitting a segment

    int32_t m_nCode = kDialogCode;
    int32_t m_nFrom = 0;
    int32_t m_nTo = 0;
    int32_t m_bForward = 1;  // 1: rising point index ("clockwise"), 0: falling
    int32_t m_nOrder = 0;    // 1-based cut order, 0 none

    friend bool operator==(const CCutSegRec&, const CCutSegRec&) = default;
};

namespace output {

// A run of equal codes: from its first point up to the point where the next
// run begins.
struct CutSegmentRun {
    int32_t code = 0;
    int32_t from = 0;
    int32_t to = 0;
    friend bool operator==(const CutSegmentRun&, const CutSegmentRun&) = default;
};

// The segment code of an outline point: the first entry, 0 when it has none.
int32_t PointSegmentCode(const CGradedItem& point);
std::vector<int32_t> OutlineSegmentCodes(const std::vector<CGradedItem>& points);

// The runs of equal codes around a closed outline, starting with the run that
// wraps past the last point. When a run ends exactly one lap after the scan
// began, `single_run(runs so far)` decides whether the whole outline is one
// run: then it is reported from its start back to its start and the scan ends.
std::vector<CutSegmentRun> ScanCutSegmentRuns(const std::vector<int32_t>& codes,
                                              const std::function<bool(const std::vector<CutSegmentRun>&)>& single_run);

// The knife path's grouping: one group per distinct nonzero code magnitude,
// ascending (at least one group). Each run is filed into the group of its
// magnitude as (code, first, last) in cutting order, so a backward run lists
// its later point first; runs of code 0 are not filed.
struct CutSegmentGroup {
    int32_t magnitude = 0;
    std::vector<CutSegmentRun> runs;
};
std::vector<CutSegmentGroup> GroupCutSegmentRuns(const std::vector<int32_t>& codes);

}  // namespace output

// The plain half of the cut parameters dialog: the working copies of a piece's
// cutting data. They reach the piece only on apply.
class CSetCutParaDlg {
public:
    enum Scope { kScopeMarkerPiece = 0, kScopeCurrentSize = 1, kScopeAllSizes = 2 };

    int IsAllSizesScope() const { return m_nScope == kScopeAllSizes ? 1 : 0; }

    // Writes the records of the row into the outline's point codes and stores
    // the element as the piece's outline of that row (of row 0 for a placed
    // piece, bMarker 1). A point without a code entry is left alone where a
    // record only clears a code.
    void WriteSegmentCodes(CPttn* piece, int row, CPttnElement* outline, int bMarker);
    // Appends one record per run of the points' codes to the row's list.
    void ReadSegmentCodes(int row, const std::vector<CGradedItem>& points);
    // 1 when a point before the first one without a code entry has a nonzero code.
    static int HasSegmentCodes(const std::vector<CGradedItem>& points);

    CPttn* m_pPttn = nullptr;       // placed piece edited (scope 0), or null
    CPttn* m_pStylePttn = nullptr;  // style piece shown
    int m_nCurSize = 0;
    int m_nShowSize = 0;
    CRect m_rcExtent;
    int m_bShown = 0;
    int m_bReady = 0;
    CRect m_rcPreview;
    std::vector<int32_t> m_arStartIdx;  // per size row
    std::vector<int32_t> m_arEndIdx;
    int m_bSymmetric = 0;
    int m_bOrderMode = 0;
    int m_nSegOrder = 1;
    std::vector<std::vector<CCutSegRec>> m_arSegRecs;  // per size row
    std::vector<std::vector<int32_t>> m_arPointIdx;    // allowed start points per size row
    int m_nCutNo = 1;
    int m_nScope = kScopeMarkerPiece;
    int m_nDirection = 0;  // 1 clockwise, 0 anticlockwise
};
