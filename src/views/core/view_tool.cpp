#include "views/core/view_tool.h"

#include <algorithm>

#include "model/pttn.h"

namespace views {

void CViewTool::OnBufferLButtonDown(ToolView& view, unsigned, CPoint point) {
    view.CaptureMouse();
    m_ptDown = point;
}

void CViewTool::OnMarkerLButtonDown(ToolView& view, unsigned, CPoint point) {
    view.CaptureMouse();
    m_ptDown = point;
}

void CViewTool::OnBoxLButtonDown(ToolView& view, unsigned, CPoint point) {
    view.CaptureMouse();
    m_ptDown = m_ptLast = point;
}

void CViewTool::OnBufferLButtonUp(ToolView& view, unsigned, CPoint) {
    if (view.HasPlacedList()) {
        if (view.HasPlacedPieces())
            view.DrawExtentFrame();
        else
            view.Invalidate();
    }
    view.ReleaseMouse();
}

void CViewTool::OnMarkerLButtonUp(ToolView& view, unsigned, CPoint) {
    if (!view.ShowsDrawing())
        view.UpdateMarkerStatus();
    view.ReleaseMouse();
}

void CViewTool::OnBoxLButtonUp(ToolView& view, unsigned, CPoint) { view.ReleaseMouse(); }

void CViewTool::OnBufferRButtonDown(ToolView& view, unsigned, CPoint point) {
    view.CaptureMouse();
    m_ptDown = m_ptLast = point;
}

void CViewTool::OnMarkerRButtonDown(ToolView& view, unsigned, CPoint point) {
    view.CaptureMouse();
    m_ptDown = m_ptLast = point;
}

void CViewTool::OnBoxRButtonDown(ToolView& view, unsigned, CPoint point) {
    view.CaptureMouse();
    m_ptDown = m_ptLast = point;
}

void CViewTool::OnBufferRButtonUp(ToolView& view, unsigned, CPoint) {
    view.DrawExtentFrame();
    view.ReleaseMouse();
}

void CViewTool::OnMarkerRButtonUp(ToolView& view, unsigned, CPoint) {
    view.UpdateMarkerStatus();
    view.ReleaseMouse();
}

void CViewTool::OnBoxRButtonUp(ToolView& view, unsigned, CPoint) { view.ReleaseMouse(); }

void CViewTool::OnBufferMouseMove(ToolView&, unsigned, CPoint) {}

void CViewTool::OnMarkerMouseMove(ToolView&, unsigned, CPoint) {}

void CViewTool::OnBoxMouseMove(ToolView& view, unsigned, CPoint point) {
    for (const CRect& cell : view.BoxCells()) {
        if (point.x >= cell.right - 1 && point.x <= cell.right + 1) {
            view.SetCursor(IDC_SIZEWE);
            break;
        }
    }
    m_ptLast = point;
}

CViewTool* ToolContext::Add(std::unique_ptr<CViewTool> tool) {
    m_bMeasuring = false;
    m_nRectRepaint = 0;
    m_listTools.push_back(std::move(tool));
    return m_listTools.back().get();
}

CViewTool* ToolContext::GetActiveTool() const {
    for (const auto& tool : m_listTools)
        if (tool->m_nMode == m_nToolMode)
            return tool.get();
    return nullptr;
}

CRect CalcPttnListBound(ToolContext& tools, const std::vector<CPttn*>& list) {
    CRect bound(0, 0, 0, 0);
    if (!list.empty()) {
        bound = list.front()->m_rcBuffer;
        for (const CPttn* p : list) {
            const CRect& r = p->m_rcBuffer;
            bound.left = std::min(bound.left, r.left);
            bound.top = std::min(bound.top, r.top);
            bound.right = std::max(bound.right, r.right);
            bound.bottom = std::max(bound.bottom, r.bottom);
        }
    }
    tools.m_rcSelBound = bound;
    return bound;
}

}  // namespace views
