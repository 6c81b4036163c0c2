#pragma once
// Mouse routing of the three working views, free of Qt. A view filters each
// event (busy nesting, no active marker), hands it to the active tool and
// wraps it with the undo bookkeeping: a press snapshots the selection, a
// release records the step the tool left pending. The widgets translate
// their events and call these.
#include "geometry/point.h"
#include "geometry/rect.h"
#include "views/core/view_tool.h"

class CMarkerAppSettings;
class CMarkerDoc;
class CPttn;

namespace views {

class MarkerEdit;

// Placing the piece box's current piece by a double click on empty marker
// (implemented by the piece box interaction).
class BoxPlacing {
public:
    virtual ~BoxPlacing() = default;
    virtual void PlaceBoxPieceAtPoint(CPoint client) = 0;
};

// What the routing asks of its view beyond the tool services.
class RouterHost {
public:
    virtual ~RouterHost() = default;
    // The view is carrying a selection (the select tool's m_bMoving).
    virtual bool Carrying() const { return false; }
    // Defect recognition mode of the main frame.
    virtual bool DefectMode() const { return false; }
    virtual CPttn* PieceAtPoint(CPoint /*client*/) const { return nullptr; }
    virtual CPoint ScreenToMarker(CPoint client) const { return client; }
    virtual CRect InnerClientRect() const { return {}; }
    // Mouse position for the rulers and the message pane.
    virtual void ShowMousePosition(CPoint /*client*/) {}
    virtual void DrawGuideLines() {}
    // The piece box asks the main frame for the select tool (command 601).
    virtual void SelectTool() {}
};

// Shared filter state of one view.
struct RouterBase {
    RouterBase(ToolContext& tools, ToolView& view, RouterHost& host, CMarkerDoc& doc, MarkerEdit& edit,
               const CMarkerAppSettings& settings)
        : tools(tools), view(view), host(host), doc(doc), edit(edit), settings(settings) {}

    bool MarkerActive() const;
    bool DrawingShown() const;
    static bool Busy();
    static bool NestRunning();

    ToolContext& tools;
    ToolView& view;
    RouterHost& host;
    CMarkerDoc& doc;
    MarkerEdit& edit;
    const CMarkerAppSettings& settings;
    bool m_bLButtonDown = false;
    bool m_bMouseInMarker = false;
};

class MarkerMouseRouter : public RouterBase {
public:
    using RouterBase::RouterBase;
    BoxPlacing* m_pBoxPlacing = nullptr;

    void OnLButtonDown(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnRButtonDown(unsigned flags, CPoint point);
    void OnRButtonUp(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    void OnNcMouseMove() { m_bMouseInMarker = false; }
    void OnLButtonDblClk(unsigned flags, CPoint point);

private:
    bool right_filter() const;
};

class BufferMouseRouter : public RouterBase {
public:
    using RouterBase::RouterBase;

    void OnLButtonDown(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnRButtonDown(unsigned flags, CPoint point);
    void OnRButtonUp(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    void OnLButtonDblClk(unsigned flags, CPoint point);
};

class BoxMouseRouter : public RouterBase {
public:
    using RouterBase::RouterBase;

    void OnLButtonDown(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
};

}  // namespace views
