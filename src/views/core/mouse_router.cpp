#include "views/core/mouse_router.h"

#include "appcore/marker_app_settings.h"
#include "document/marker_doc.h"
#include "nesting/nest_run_state.h"
#include "views/core/marker_edit.h"

namespace views {

namespace {
// Pending undo actions the routing rewrites.
constexpr int kUndoMarkerMove = 1;
constexpr int kUndoBoxToMarker = 2;
constexpr int kUndoMarkerRemove = 3;
constexpr int kUndoMarkerToBuffer = 8;
constexpr int kUndoBufferToMarker = 9;
constexpr int kUndoBufferMove = 10;
constexpr int kUndoBufferAdd = 15;
constexpr int kUndoBufferRemove = 16;
}  // namespace

bool RouterBase::MarkerActive() const { return doc.m_has_marker && doc.m_iActiveMarker >= 0; }

bool RouterBase::DrawingShown() const { return doc.m_PlotImport.m_drawing_shown; }

bool RouterBase::NestRunning() { return g_pNestRun->IsRunning(); }

bool RouterBase::Busy() { return NestRunning() || nesting::IsNestDialogBusy(); }

// ---- marker view ------------------------------------------------------------

void MarkerMouseRouter::OnLButtonDown(unsigned flags, CPoint point) {
    const bool drawing = DrawingShown();
    if (!drawing && (!MarkerActive() || Busy()))
        return;
    m_bLButtonDown = true;
    CViewTool* tool = tools.GetActiveTool();
    if (!tool)
        return;
    tool->OnMarkerLButtonDown(view, flags, point);
    if (tools.m_nToolMode == kToolMeasure || drawing)
        return;
    // A carried selection keeps the snapshot of its pick-up.
    if (settings.Preferences.MovePress == 0 && tools.m_nToolMode == kToolSelect && host.Carrying())
        return;
    doc.SnapshotSelection();
}

void MarkerMouseRouter::OnLButtonUp(unsigned flags, CPoint point) {
    const bool drawing = DrawingShown();
    if (!drawing && (!MarkerActive() || Busy()))
        return;
    CViewTool* tool = tools.GetActiveTool();
    if (tool)
        tool->OnMarkerLButtonUp(view, flags, point);
    if (!drawing && !host.Carrying()) {
        // A transfer to the buffer marker that came back is a move.
        if (doc.m_nPendingUndoType == kUndoMarkerToBuffer)
            doc.m_nPendingUndoType = kUndoMarkerMove;
        doc.RecordUndo(doc.m_nPendingUndoType);
    }
    m_bLButtonDown = false;
}

bool MarkerMouseRouter::right_filter() const {
    CViewTool* tool = tools.GetActiveTool();
    if (!tool)
        return false;
    return !(tools.m_nToolMode == kToolSelect && host.Carrying());
}

void MarkerMouseRouter::OnRButtonDown(unsigned flags, CPoint point) {
    if (!right_filter())
        return;
    const bool drawing = DrawingShown();
    if (!drawing) {
        if (!MarkerActive() || NestRunning())
            return;
        m_bLButtonDown = true;
    }
    tools.GetActiveTool()->OnMarkerRButtonDown(view, flags, point);
    if (!drawing)
        doc.SnapshotSelection();
}

void MarkerMouseRouter::OnRButtonUp(unsigned flags, CPoint point) {
    if (!right_filter())
        return;
    if ((!DrawingShown() && !MarkerActive()) || NestRunning())
        return;
    tools.GetActiveTool()->OnMarkerRButtonUp(view, flags, point);
    doc.RecordUndo(doc.m_nPendingUndoType);
    m_bLButtonDown = false;
}

void MarkerMouseRouter::OnMouseMove(unsigned flags, CPoint point) {
    if (nesting::IsNestDialogBusy())
        return;
    const bool drawing = DrawingShown();
    if (!drawing && !MarkerActive())
        return;
    host.ShowMousePosition(point);
    if (drawing) {
        const CRect inner = host.InnerClientRect();
        m_bMouseInMarker = IsPointInRect(point.x, point.y, inner.left, inner.top, inner.right, inner.bottom) != 0;
    } else {
        const CPoint p = host.ScreenToMarker(point);
        m_bMouseInMarker = IsPointInRect(p.x, p.y, 0, 0, doc.m_def.m_length, doc.m_def.m_width) != 0;
    }
    if (CViewTool* tool = tools.GetActiveTool())
        tool->OnMarkerMouseMove(view, flags, point);
    host.DrawGuideLines();
}

void MarkerMouseRouter::OnLButtonDblClk(unsigned, CPoint point) {
    if (host.DefectMode() || !MarkerActive() || Busy())
        return;
    CViewTool* tool = tools.GetActiveTool();
    if (!tool || tool->m_nMode != kToolSelect || host.Carrying())
        return;
    if (host.PieceAtPoint(point)) {
        doc.RecordUndo(kUndoMarkerRemove);
        edit.CollectOverlaps(doc.m_marker_selection);
        edit.RemoveSelectedPieces();
        edit.CollectOverlaps(doc.m_marker_selection);
        edit.UpdateOverlapFlags();
    } else if (m_pBoxPlacing) {
        m_pBoxPlacing->PlaceBoxPieceAtPoint(point);
    }
}

// ---- buffer marker view -----------------------------------------------------

void BufferMouseRouter::OnLButtonDown(unsigned flags, CPoint point) {
    if (!MarkerActive() || Busy())
        return;
    m_bLButtonDown = true;
    CViewTool* tool = tools.GetActiveTool();
    if (!tool)
        return;
    tool->OnBufferLButtonDown(view, flags, point);
    if (tools.m_nToolMode == kToolMeasure)
        return;
    if (settings.Preferences.MovePress == 0 && host.Carrying())
        return;
    doc.SnapshotSelection();
}

void BufferMouseRouter::OnLButtonUp(unsigned flags, CPoint point) {
    if (!MarkerActive() || Busy())
        return;
    CViewTool* tool = tools.GetActiveTool();
    if (tool)
        tool->OnBufferLButtonUp(view, flags, point);
    if (!host.Carrying()) {
        if (doc.m_nPendingUndoType == kUndoBufferToMarker)
            doc.m_nPendingUndoType = kUndoBufferMove;
        else if (doc.m_nPendingUndoType == kUndoBoxToMarker)
            doc.m_nPendingUndoType = kUndoBufferAdd;
        doc.RecordUndo(doc.m_nPendingUndoType);
    }
    m_bLButtonDown = false;
}

void BufferMouseRouter::OnRButtonDown(unsigned flags, CPoint point) {
    CViewTool* tool = tools.GetActiveTool();
    if (!tool || (tools.m_nToolMode == kToolSelect && host.Carrying()))
        return;
    if (!MarkerActive() || NestRunning())
        return;
    m_bLButtonDown = true;
    tool->OnBufferRButtonDown(view, flags, point);
    doc.SnapshotSelection();
}

void BufferMouseRouter::OnRButtonUp(unsigned flags, CPoint point) {
    CViewTool* tool = tools.GetActiveTool();
    if (!tool || (tools.m_nToolMode == kToolSelect && host.Carrying()))
        return;
    if (!MarkerActive() || NestRunning())
        return;
    tool->OnBufferRButtonUp(view, flags, point);
    doc.RecordUndo(doc.m_nPendingUndoType);
    m_bLButtonDown = false;
}

void BufferMouseRouter::OnMouseMove(unsigned flags, CPoint point) {
    if (nesting::IsNestDialogBusy() || !MarkerActive())
        return;
    host.ShowMousePosition(point);
    if (CViewTool* tool = tools.GetActiveTool())
        tool->OnBufferMouseMove(view, flags, point);
}

void BufferMouseRouter::OnLButtonDblClk(unsigned, CPoint point) {
    if (host.DefectMode() || !MarkerActive() || Busy())
        return;
    CViewTool* tool = tools.GetActiveTool();
    if (!tool || tool->m_nMode != kToolSelect || host.Carrying() || !host.PieceAtPoint(point))
        return;
    doc.RecordUndo(kUndoBufferRemove);
    edit.CollectBufferOverlaps(doc.m_buffer_selection);
    edit.RemovePieces(doc.m_buffer_selection);
    edit.CollectBufferOverlaps(doc.m_buffer_selection);
    edit.UpdateBufferOverlapFlags();
    view.DrawExtentFrame();
}

// ---- piece box view ---------------------------------------------------------

void BoxMouseRouter::OnLButtonDown(unsigned flags, CPoint point) {
    if (NestRunning())
        return;
    host.SelectTool();
    tools.m_nToolMode = kToolSelect;
    if (CViewTool* tool = tools.GetActiveTool())
        tool->OnBoxLButtonDown(view, flags, point);
}

void BoxMouseRouter::OnLButtonUp(unsigned flags, CPoint point) {
    if (NestRunning())
        return;
    if (CViewTool* tool = tools.GetActiveTool())
        tool->OnBoxLButtonUp(view, flags, point);
}

void BoxMouseRouter::OnMouseMove(unsigned flags, CPoint point) {
    if (CViewTool* tool = tools.GetActiveTool())
        tool->OnBoxMouseMove(view, flags, point);
}

}  // namespace views
