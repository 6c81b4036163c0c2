#pragma once
// The marker view's scale, zoom, fit and scroll state without a window. The
// widget supplies a ViewportHost that owns the real scroll bars; everything
// else (which scale, which scroll position, when to refit) is decided here.
#include "appcore/settings_sections.h"
#include "geometry/point.h"
#include "geometry/rect.h"
#include "geometry/size.h"
#include "views/core/view_mapping.h"

namespace views {

// What the viewport needs of the window around it.
class ViewportHost {
public:
    virtual ~ViewportHost() = default;
    // Sets the scroll range (pixels) and returns the client rectangle that
    // results once the scroll bars have appeared or gone. A range the client
    // holds whole puts the scroll position back to 0.
    virtual CRect set_scroll_range(CSize total) = 0;
    // Moves both scroll bars and returns where they stopped: they clamp to 0
    // ... range - the inner client size (GetInnerClientRect).
    virtual CPoint set_scroll_position(CPoint position) = 0;
    virtual CPoint scroll_position() const = 0;
    virtual void invalidate() = 0;
    // The ruler repaints one or both bars after a zoom.
    virtual void invalidate_ruler() {}
};

// Fit modes: whole marker, placed pieces, marker width; 5 keeps the scale.
inline constexpr int kFitAll = 2;
inline constexpr int kFitPlaced = 4;
inline constexpr int kFitKeep = 5;
inline constexpr int kFitWidth = 6;

inline constexpr double kZoomStep = 1.5;
inline constexpr double kZoomMax = 1000.0;

class MarkerViewport {
public:
    // Neither is owned; both must outlive the viewport.
    MarkerViewport(ViewportHost& host, appcore::MarkerViewSection& marker_view,
                   appcore::BufferViewSection& buffer_view);

    // The active marker's size and shrinkage, refreshed by the widget from the
    // document before it fits, zooms or paints.
    void set_marker(int32_t length, int32_t width, int32_t used_length, double shrink_x, double shrink_y);
    // The client rectangle of the last resize, (0, 0, cx, cy).
    void set_client(CRect client) { m_rcClient = client; }
    // Screen pixel aspect, horizontal resolution over vertical.
    void set_pixel_aspect(double aspect) { m_aspect = aspect; }

    // The client deflated by 2 on the left and top and 3 on the right and
    // bottom; a side that leaves nothing collapses to one pixel at the middle.
    CRect GetInnerClientRect() const;
    CSize scroll_range() const { return m_sizeTotal; }

    void FitView(int mode, CPoint scroll);
    // Clamped to 1.0 ... 1000 and centred on the marker point.
    void SetZoom(double zoom, CPoint centre);
    // Rectangle zoom of the zoom tool (bStep false) or the zoom-in key (true).
    void ZoomAtPoint(CRect rect, bool bStep);
    // Returns false when the last zoom was no rectangle zoom: the caller then
    // switches the placed-pieces fit (OnShowAllMarkerPttns).
    bool ZoomOut();
    // The zoom tool's right click, which Ctrl+wheel towards the user also
    // gives, runs the zoom-out command only while the view is zoomed in; at
    // the fitted scale (1.0) it does nothing.
    bool RightClickZoomsOut() const { return m_dZoom > 1.0; }
    // The placed-pieces fit switched on or off, saving or restoring the view.
    void ToggleFitPlaced();

    void SaveViewState();
    void RestoreViewState();
    void UpdatePixelAspect(int mode);
    // Document hints: 0 repaint, 1 default fit of a new marker, 2/4/6 that fit
    // mode changed, 5 refit after a resize.
    void OnUpdate(int hint);
    // A resize of a view that shows a marker refits it (hint 5).
    void OnSize(int cx, int cy, bool marker_shown);

    ViewMapping m_map;
    double m_dZoom = 1.0;
    CPoint m_ptZoomAnchor{-1, -1};
    double m_dSavedScaleX = 1.0;
    double m_dSavedScaleY = 1.0;
    double m_dSavedZoom = 1.0;
    CPoint m_ptSavedScroll;
    CSize m_sizeSavedTotal;
    int m_nSavedBufferMode = -1;
    CRect m_rcClient;
    CRect m_rcMarker;  // (0, 0, length, width)
    bool m_bFitting = false;
    bool m_bSizeChanged = false;

private:
    void set_range(CSize total);
    CSize content_size(int32_t length) const;

    ViewportHost& m_host;
    appcore::MarkerViewSection& m_marker_view;
    appcore::BufferViewSection& m_buffer_view;
    CSize m_sizeTotal{1, 1};
    int32_t m_used_length = 0;
    double m_aspect = 1.0;
};

}  // namespace views
