#pragma once
// The editing core of the marker view, free of Qt: the overlap flags of the
// placed pieces, removing pieces, the Marker menu's overlap check and the
// gate before output. The widgets hand it their repaints through an
// EditHost and call it from their commands and mouse routing.
#include <cstdint>
#include <vector>

#include "document/marker.h"
#include "geometry/rect.h"
#include "model/pttn.h"

class CMarkerAppSettings;
class CMarkerDoc;

namespace views {

class ViewMapping;

// What the core asks of the widgets. Every part may stay a no-op.
class EditHost {
public:
    virtual ~EditHost() = default;
    // Repaint the area of one piece in the view that holds it.
    virtual void RedrawPttnRect(CPttn& /*piece*/, bool /*on_buffer*/) {}
    virtual void InvalidateMarker(bool /*erase*/) {}
    virtual void InvalidateBuffer(bool /*erase*/) {}
    // Used length, utilisation and status panes after a change.
    virtual void UpdateMarkerStatus() {}
    // The piece box cell of a style piece's size row shows new counts.
    virtual void DrawBoxCell(CPttn* /*style_piece*/, int /*row*/) {}
    // The document's open piece dialogs show the placed pieces.
    virtual void UpdateOpenDialogs() {}
    virtual void Beep() {}
};

// Command ids.
inline constexpr int kCmdRemoveSelected = 26;
inline constexpr int kCmdClearMarker = 21;
inline constexpr int kCmdCheckOverlap = 32874;
inline constexpr int kCmdCheckSolution = 32823;
inline constexpr int kCmdPlot = 32876;
inline constexpr int kCmdFilePrint = 57607;
inline constexpr int kCmdFilePlot = 57608;
inline constexpr int kCmdPrintPreview = 57609;
inline constexpr int kCmdZoomOut = 603;

// The overlap check's outcome, for the caller's tests and status.
struct OverlapCheckResult {
    int message_id = 0;           // the message shown
    std::vector<CPttn*> selected;  // what the check left selected
    int largest = 0;              // mode 2: the largest overlap found
};

class MarkerEdit {
public:
    MarkerEdit(CMarkerDoc& doc, CMarkerAppSettings& settings, EditHost& host)
        : m_doc(doc), m_settings(settings), m_host(host) {}

    // ---- overlap flags ------------------------------------------------------
    // Clears and recomputes the flag of every placed piece: each unordered
    // pair once, plus the marker bounds (more than 21 units beyond an edge).
    // False at once without a placed list; else whether any piece is flagged.
    bool MarkOverlappingPieces();
    // The selection pass: re-decides the flags of the selected pieces; a
    // flagged piece goes to the head of the placed list; a selected partner
    // is flagged too, an unselected one waits for UpdateOverlapFlags.
    void MarkOverlaps(bool bDraw);
    // Adds to the re-test list every placed piece outside `pieces` that
    // overlaps one of them or leaves the marker.
    void CollectOverlaps(const std::vector<CPttn*>& pieces);
    // Re-tests the pieces of the re-test list against all placed pieces and
    // ends with the selection pass. Nothing with "ShowCurrentOverlap".
    void UpdateOverlapFlags();
    // The tools' selection pass on each marker: as MarkOverlaps with the mark
    // hook called and no reordering (the buffer twin moves a flagged piece to
    // the head of the buffer marker's list instead).
    void MarkSelectedPttnOverlaps();
    void MarkBufferSelectedPttnOverlaps();
    // After a file is opened or imported: every pair of the marker's pieces
    // and, apart, of the buffer marker's (nesting::MarkOverlappingPttns).
    void MarkOpenedMarker();
    // The buffer marker view's own collect and update.
    void CollectBufferOverlaps(const std::vector<CPttn*>& pieces);
    void UpdateBufferOverlapFlags();
    // The per-piece hook of a piece that becomes flagged: the mark is the
    // normal drawing of flagged pieces, so nothing is drawn here.
    void DrawOverlapMark(CPttn& /*piece*/) {}

    // ---- removing pieces ----------------------------------------------------
    // Takes each piece off its marker (either list), out of both selections
    // and re-test lists, gives its plies back to its style piece and deletes it.
    void RemovePieces(std::vector<CPttn*> pieces);
    void RemoveSelectedPieces();
    void RemoveAllPieces();
    void RemoveMovablePieces();
    // Selects every placed piece that is neither fixed, bound, a block piece
    // nor buffered by the set-buffer dialog; both selections cleared first.
    void SelectMovablePieces();
    // Command 26: the main view's selection, else the buffer marker's.
    void OnRemoveSelected();
    bool OnUpdateRemoveSelected() const;
    // Command 21: asks, then removes every placed piece.
    void OnClearMarker();
    bool OnUpdateClearMarker() const;

    // ---- checks and output gates --------------------------------------------
    // Command 32874 after the dialog returned `mode` (0 to 2); threshold from
    // "OverlapValue".
    OverlapCheckResult CheckOverlaps(int mode);
    // The gate of the plot command: the output checks in order, stopping at
    // the first refusal. True while an HP-GL drawing is shown.
    bool ConfirmBeforeOutput();
    bool ConfirmBeforePrint();
    bool OnUpdatePrint() const;
    bool OnUpdatePlot() const;
    bool OnUpdatePrintPreview() const { return OnUpdatePrint(); }
    static bool OnUpdateZoomOut(double zoom) { return zoom > 1.0; }

    // A nesting run goes on or a nesting dialog is busy.
    static bool Busy();
    static bool NestRunning();
    static bool NestDialogBusy();

    model::OverlapArea overlap_area(bool buffer = false) const;
    bool nest_border() const;

    std::vector<CPttn*> m_listOverlapPttn;        // marker view's re-test list
    std::vector<CPttn*> m_listBufferOverlapPttn;  // buffer marker view's

private:
    void selection_pass(bool buffer, bool reorder_marker, bool hook);
    void update_flags(bool buffer);
    void collect(bool buffer, const std::vector<CPttn*>& pieces);
    void refresh_after_removal();

    CMarkerDoc& m_doc;
    CMarkerAppSettings& m_settings;
    EditHost& m_host;
};

// The screen area to repaint for a piece: its device rectangle ∩ clip grown
// by 2 pixels, then grown over each text box (relative to the text reference
// point: the grain line's midpoint, else the outline's centre) turned by the
// piece's angle.
CRect PttnRedrawRect(const CPttn& piece, const ViewMapping& map, const CRect& clip,
                     const std::vector<CRect>& text_boxes);

}  // namespace views
