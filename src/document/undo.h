#pragma once
// One step of the document's undo history, the view services undo and redo
// call, and the piece box's take and return of a placed copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CPttn;

// One undo step. The lists only point; m_held owns the pieces that no view
// list holds at the moment (clones, and live pieces that undo or redo took
// off a marker). A piece moves between m_held and a marker list as the step
// is undone and redone, so deleting a record frees exactly the pieces that
// nothing else holds, whichever end of the history it leaves from.
class CUndoRecord {
public:
    CUndoRecord() = default;
    virtual ~CUndoRecord() = default;
    CUndoRecord(const CUndoRecord&) = delete;
    CUndoRecord& operator=(const CUndoRecord&) = delete;

    // Takes ownership and returns the piece.
    CPttn* Hold(std::unique_ptr<CPttn> piece);
    // Gives up a held piece; null when the record does not hold it.
    std::unique_ptr<CPttn> Release(const CPttn* piece);
    bool Holds(const CPttn* piece) const;

    int32_t m_nType = 0;                 // 0 to 17
    std::vector<CPttn*> m_prevMarker;    // type 17: on the marker before the step
    std::vector<CPttn*> m_prevBuffer;    // type 17: on the buffer marker before the step
    std::vector<CPttn*> m_affected;      // the live pieces the step changed, added or moved
    std::vector<CPttn*> m_before;        // clones before the step
    std::vector<CPttn*> m_after;         // clones after the step, one per affected piece
    std::vector<std::unique_ptr<CPttn>> m_held;
};

// What undo and redo need of the marker view, the buffer marker view, the
// piece box view and the nesting commands. Unset parts are skipped (a test
// double sets the ones it watches).
struct DocViewHost {
    enum View { kMarker = 0, kBuffer = 1, kBox = 2 };
    std::function<bool(View)> drag_in_progress;
    std::function<bool()> nest_running;
    std::function<bool()> nest_dialog_busy;
    std::function<int()> current_tool;
    std::function<void(View)> recheck_all_overlaps;
    std::function<void(View, const std::vector<CPttn*>&)> collect_overlaps;
    std::function<void(View)> update_overlap_flags;
    std::function<void(View, bool erase)> repaint;
    std::function<void()> update_marker_status;
    std::function<void()> draw_extent_frame;
    // The piece box cell of a style piece and size row is to be redrawn.
    std::function<void(CPttn* style_piece, int row)> draw_box_cell;
    // The main frame's fabric list is to be filled again.
    std::function<void()> refresh_fabric_list;
};

namespace document {
// Plies a placed copy stands for: a folded copy counts half, truncated.
int32_t CopyPlies(const CPttn& copy, int32_t plies);
// The piece box's side of placing a copy: links it to its style piece and
// moves its plies from remaining to placed in the matching size row.
void TakePttn(CPttn& copy, int32_t plies);
// The reverse: unlinks the copy and gives its plies back to remaining.
void ReturnPttn(CPttn& copy, int32_t plies);
}  // namespace document
