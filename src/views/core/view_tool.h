#pragma once
// Interaction tools. Every mouse event of the marker view, the buffer marker
// view and the piece box view goes to the tool of the current mode; a tool
// owns the whole gesture and keeps its state between the events. The views
// reach a tool through a ToolView, the services of the view that delivered
// the event.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"

class CPttn;

namespace views {

// Key-state flags of a mouse event.
inline constexpr unsigned MK_LBUTTON = 1;
inline constexpr unsigned MK_RBUTTON = 2;
inline constexpr unsigned MK_SHIFT = 4;
inline constexpr unsigned MK_CONTROL = 8;

// Cursor ids a tool asks for: the three system shapes, and the program's own
// cursors by their resource numbers (385, 245, 202, ...).
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_SIZEWE = 32644;

// Tool modes.
inline constexpr int kToolSelect = 0;
inline constexpr int kToolPttnText = 1;
inline constexpr int kToolOverlapCheck = 2;
inline constexpr int kToolZoom = 3;
inline constexpr int kToolMeasure = 4;
inline constexpr int kToolRotateCentre = 5;
inline constexpr int kToolRotateMouse = 6;
inline constexpr int kToolNone = 7;
inline constexpr int kToolMarkerText = 8;
inline constexpr int kToolCutOrder = 9;
inline constexpr int kToolRect = 10;
inline constexpr int kToolPan = 11;
inline constexpr int kToolLayer = 12;
inline constexpr int kToolPlaidTable = 13;
inline constexpr int kToolScale = 14;

// The order in which the tools enter the registry at start. Mode 7 has none.
inline constexpr std::array<int, 14> kToolRegistrationOrder = {0, 1, 5, 6, 3, 4, 2, 8, 9, 10, 11, 12, 13, 14};

class ToolContext;

// What a tool may ask of the view that delivered an event. Parts a view
// lacks are no-ops.
class ToolView {
public:
    enum Kind { kMarker = 0, kBuffer = 1, kBox = 2 };
    explicit ToolView(ToolContext& tools) : m_tools(tools) {}
    virtual ~ToolView() = default;
    virtual Kind kind() const = 0;
    ToolContext& tools() const { return m_tools; }

    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    virtual void SetCursor(int /*id*/) {}
    virtual void Invalidate() {}
    // Marker view: the figures and status panes after a change (mode 0);
    // whether an HP-GL drawing is shown in place of the marker.
    virtual void UpdateMarkerStatus() {}
    virtual bool ShowsDrawing() const { return false; }
    // Buffer marker view: whether it has a placed list and pieces on it; the
    // frame around them.
    virtual bool HasPlacedList() const { return false; }
    virtual bool HasPlacedPieces() const { return false; }
    virtual void DrawExtentFrame() {}
    // Piece box view: the pieces' cells in list order (pixels).
    virtual std::vector<CRect> BoxCells() const { return {}; }

private:
    ToolContext& m_tools;
};

class CViewTool {
public:
    explicit CViewTool(int mode) : m_nMode(mode) {}
    virtual ~CViewTool() = default;
    CViewTool(const CViewTool&) = delete;
    CViewTool& operator=(const CViewTool&) = delete;

    // Three operations per event, one per view, in this order.
    virtual void OnBufferLButtonDown(ToolView& view, unsigned flags, CPoint point);
    virtual void OnMarkerLButtonDown(ToolView& view, unsigned flags, CPoint point);
    virtual void OnBoxLButtonDown(ToolView& view, unsigned flags, CPoint point);
    virtual void OnBufferLButtonUp(ToolView& view, unsigned flags, CPoint point);
    virtual void OnMarkerLButtonUp(ToolView& view, unsigned flags, CPoint point);
    virtual void OnBoxLButtonUp(ToolView& view, unsigned flags, CPoint point);
    virtual void OnBufferRButtonDown(ToolView& view, unsigned flags, CPoint point);
    virtual void OnMarkerRButtonDown(ToolView& view, unsigned flags, CPoint point);
    virtual void OnBoxRButtonDown(ToolView& view, unsigned flags, CPoint point);
    virtual void OnBufferRButtonUp(ToolView& view, unsigned flags, CPoint point);
    virtual void OnMarkerRButtonUp(ToolView& view, unsigned flags, CPoint point);
    virtual void OnBoxRButtonUp(ToolView& view, unsigned flags, CPoint point);
    virtual void OnBufferMouseMove(ToolView& view, unsigned flags, CPoint point);
    virtual void OnMarkerMouseMove(ToolView& view, unsigned flags, CPoint point);
    virtual void OnBoxMouseMove(ToolView& view, unsigned flags, CPoint point);

    int m_nMode;
    CPoint m_ptDown;  // client point of the last press
    CPoint m_ptLast;  // last client point the tool processed
};

// The tools and their shared gesture state; the application owns one.
class ToolContext {
public:
    int m_nToolMode = kToolSelect;
    CPoint m_ptToolStart;     // press point of a gesture, marker units
    CPoint m_ptToolCur;       // current point of a gesture, marker units
    CRect m_rcSelBound;       // bounds of the last list measured by CalcPttnListBound
    bool m_bMeasuring = false;  // the measuring tool's gesture
    int m_nRectRepaint = 0;     // the rectangle tool's repaint counter
    int m_nToolCursor = 0;      // the cursor the views show for the current tool

    // Appends a tool (the registry owns it) and resets the measuring flag
    // and the rectangle tool's counter. Returns the tool.
    CViewTool* Add(std::unique_ptr<CViewTool> tool);
    // The first tool of the current mode, null when none (mode 7). Tools live
    // as long as the context, so the answer never dangles; a short-lived tool
    // a tool keeps for itself is never added.
    CViewTool* GetActiveTool() const;
    const std::vector<std::unique_ptr<CViewTool>>& tools() const { return m_listTools; }

private:
    std::vector<std::unique_ptr<CViewTool>> m_listTools;
};

// Fills the registry in kToolRegistrationOrder, asking `make` for each mode's
// tool; a mode `make` answers null for gets the default tool of that mode.
template <class Make>
void RegisterTools(ToolContext& tools, Make&& make) {
    for (int mode : kToolRegistrationOrder) {
        std::unique_ptr<CViewTool> tool = make(mode);
        tools.Add(tool ? std::move(tool) : std::make_unique<CViewTool>(mode));
    }
}

// m_rcSelBound = union of the pieces' buffer rectangles, (0, 0, 0, 0) for none.
CRect CalcPttnListBound(ToolContext& tools, const std::vector<CPttn*>& list);

}  // namespace views
