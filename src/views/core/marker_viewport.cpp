#include "views/core/marker_viewport.h"

#include "geometry/rounding.h"

namespace views {

using geometry::RoundToInt;

MarkerViewport::MarkerViewport(ViewportHost& host, appcore::MarkerViewSection& marker_view,
                               appcore::BufferViewSection& buffer_view)
    : m_host(host), m_marker_view(marker_view), m_buffer_view(buffer_view) {}

void MarkerViewport::set_marker(int32_t length, int32_t width, int32_t used_length, double shrink_x,
                                double shrink_y) {
    m_rcMarker = CRect(0, 0, length, width);
    m_used_length = used_length;
    m_map.m_dShrinkX = shrink_x;
    m_map.m_dShrinkY = shrink_y;
}

CRect MarkerViewport::GetInnerClientRect() const {
    CRect r = m_rcClient;
    r.DeflateRect(2, 2, 3, 3);
    if (r.Width() <= 0) {
        r.left = m_rcClient.CenterPoint().x;
        r.right = r.left + 1;
    }
    if (r.Height() <= 0) {
        r.top = m_rcClient.CenterPoint().y;
        r.bottom = r.top + 1;
    }
    return r;
}

void MarkerViewport::set_range(CSize total) {
    m_sizeTotal = total;
    m_rcClient = m_host.set_scroll_range(total);
}

CSize MarkerViewport::content_size(int32_t length) const {
    return {RoundToInt(m_map.kx() * length), RoundToInt(m_map.ky() * m_rcMarker.bottom)};
}

void MarkerViewport::FitView(int mode, CPoint scroll) {
    set_range({1, 1});
    CRect r = GetInnerClientRect();
    const int32_t length = mode == kFitPlaced ? m_used_length : m_rcMarker.right;
    const int32_t width = m_rcMarker.bottom;
    const double keep_x = 1.0 - m_map.m_dShrinkX / 100.0;
    const double keep_y = 1.0 - m_map.m_dShrinkY / 100.0;

    if ((mode == kFitAll || mode == kFitPlaced) && width > 0) {
        // With nothing placed the width alone decides (the length scale is unbounded).
        m_map.m_dScaleX = length > 0 ? r.Width() / static_cast<double>(length) * keep_x : 0.0;
        m_map.m_dScaleY = r.Height() / static_cast<double>(width) * keep_y;
        m_dZoom = 1.0;
        if (length <= 0 || m_aspect * m_map.m_dScaleY < m_map.m_dScaleX)
            m_map.m_dScaleX = m_aspect * m_map.m_dScaleY;
        else
            m_map.m_dScaleY = m_map.m_dScaleX / m_aspect;
    } else if (mode == kFitWidth && width > 0) {
        auto by_width = [&] {
            m_map.m_dScaleY = r.Height() / static_cast<double>(width) * keep_y;
            m_map.m_dScaleX = m_aspect * m_map.m_dScaleY;
        };
        by_width();
        m_dZoom = 1.0;
        if (content_size(length).cx > r.Width()) {
            // The horizontal scroll bar takes height from the client: fit again under it.
            set_range({r.Width() + 100, 1});
            r = GetInnerClientRect();
            by_width();
        }
    }
    CSize total = content_size(length);
    if (mode == kFitWidth)
        total.cx += 6;
    set_range(total);
    m_map.m_ptScroll = scroll;
    m_host.set_scroll_position(scroll);
    if (!m_bFitting)
        m_host.invalidate();
}

void MarkerViewport::SetZoom(double zoom, CPoint centre) {
    if (zoom < 1.0)
        zoom = 1.0;
    if (zoom > m_dZoom) {
        if (zoom > kZoomMax)
            zoom = kZoomMax;
        if (zoom == m_dZoom)
            return;
    }
    // A 1 x 1 range puts the scroll bars, and with them m_ptScroll, back to
    // the origin, so the centre below maps from scroll (0, 0).
    set_range({1, 1});
    m_map.m_ptScroll = m_host.scroll_position();
    m_map.m_dScaleX *= zoom / m_dZoom;
    m_map.m_dScaleY *= zoom / m_dZoom;
    m_dZoom = zoom;
    set_range(content_size(m_rcMarker.right));
    const CRect r = GetInnerClientRect();
    m_map.MarkerToScreen(centre);
    CPoint scroll(centre.x - r.Width() / 2, centre.y - r.Height() / 2);
    if (m_sizeTotal.cx - scroll.x < r.Width())
        scroll.x = m_sizeTotal.cx - r.Width();
    if (m_sizeTotal.cy - scroll.y < r.Height())
        scroll.y = m_sizeTotal.cy - r.Height();
    if (scroll.x < 0)
        scroll.x = 0;
    if (scroll.y < 0)
        scroll.y = 0;
    m_map.m_ptScroll = m_host.set_scroll_position(scroll);
    m_host.invalidate();
}

void MarkerViewport::ZoomAtPoint(CRect rect, bool bStep) {
    double zoom = m_dZoom * kZoomStep;
    if (!bStep) {
        if (rect.Width() == 0 || rect.Height() == 0 || m_rcClient.Width() <= 0 || m_rcClient.Height() <= 0) {
            m_ptZoomAnchor = CPoint(-1, -1);
        } else {
            const double rx = static_cast<double>(rect.Width()) / m_rcClient.Width();
            const double ry = static_cast<double>(rect.Height()) / m_rcClient.Height();
            zoom = m_dZoom / (rx > ry ? rx : ry);
            m_ptZoomAnchor = rect.CenterPoint();
        }
    }
    CPoint centre = rect.CenterPoint();
    m_map.ScreenToMarker(centre);
    m_marker_view.ViewMarkerWidth = 0;
    m_marker_view.ViewMarkerAllPttn = 0;
    m_marker_view.ViewMarkerAll = 0;
    SetZoom(zoom, centre);
    m_host.invalidate_ruler();
}

bool MarkerViewport::ZoomOut() {
    const bool after_rectangle = m_ptZoomAnchor != CPoint(-1, -1);
    m_ptZoomAnchor = CPoint(-1, -1);
    if (!after_rectangle)
        return false;
    CPoint centre = GetInnerClientRect().CenterPoint();
    m_map.ScreenToMarker(centre);
    SetZoom(m_dZoom / kZoomStep, centre);
    m_host.invalidate_ruler();
    return true;
}

void MarkerViewport::ToggleFitPlaced() {
    if (!m_marker_view.ViewMarkerAllPttn) {
        SaveViewState();
        m_marker_view.ViewMarkerAll = 0;
        m_marker_view.ViewMarkerWidth = 0;
    }
    m_marker_view.ViewMarkerAllPttn = !m_marker_view.ViewMarkerAllPttn;
    UpdatePixelAspect(kFitPlaced);
    m_host.invalidate_ruler();
}

void MarkerViewport::SaveViewState() {
    m_ptSavedScroll = m_host.scroll_position();
    if (m_buffer_view.ViewSame)
        m_nSavedBufferMode = 4;
    else if (m_buffer_view.ViewBufferWidth)
        m_nSavedBufferMode = 1;
    else if (m_buffer_view.ViewAllBuffer)
        m_nSavedBufferMode = 3;
    else if (m_buffer_view.ViewAllPttn)
        m_nSavedBufferMode = 2;
    else
        m_nSavedBufferMode = 0;
    m_dSavedScaleX = m_map.m_dScaleX;
    m_dSavedScaleY = m_map.m_dScaleY;
    m_dSavedZoom = m_dZoom;
    m_sizeSavedTotal = m_sizeTotal;
}

void MarkerViewport::RestoreViewState() {
    if (m_nSavedBufferMode == -1)
        return;
    m_buffer_view.ViewBufferWidth = m_nSavedBufferMode == 1;
    m_buffer_view.ViewAllPttn = m_nSavedBufferMode == 2;
    m_buffer_view.ViewAllBuffer = m_nSavedBufferMode == 3;
    m_buffer_view.ViewSame = m_nSavedBufferMode == 4;
    m_map.m_dScaleX = m_dSavedScaleX;
    m_map.m_dScaleY = m_dSavedScaleY;
    m_dZoom = m_dSavedZoom;
    set_range(m_sizeSavedTotal);
    m_map.m_ptScroll = m_host.set_scroll_position(m_ptSavedScroll);
    m_host.invalidate();
}

void MarkerViewport::UpdatePixelAspect(int mode) {
    set_range({1, 1});
    auto fit_or_restore = [&](int32_t on) {
        if (on)
            FitView(mode, CPoint(0, 0));
        else
            RestoreViewState();
    };
    switch (mode) {
    case kFitAll: fit_or_restore(m_marker_view.ViewMarkerAll); break;
    case kFitPlaced: fit_or_restore(m_marker_view.ViewMarkerAllPttn); break;
    case kFitWidth: fit_or_restore(m_marker_view.ViewMarkerWidth); break;
    default: m_host.invalidate(); break;
    }
}

void MarkerViewport::OnUpdate(int hint) {
    switch (hint) {
    case 0:
        m_host.invalidate();
        break;
    case 1:
        m_marker_view.ViewMarkerAll = 0;
        m_marker_view.ViewMarkerAllPttn = 0;
        m_marker_view.ViewMarkerWidth = 1;
        FitView(kFitWidth, CPoint(0, 0));
        if (!m_buffer_view.ViewBufferWidth) {
            m_buffer_view.ViewBufferWidth = 1;
            m_buffer_view.ViewAllPttn = 0;
            m_buffer_view.ViewAllBuffer = 0;
            m_buffer_view.ViewSame = 0;
        }
        break;
    case kFitAll:
    case kFitPlaced:
    case kFitWidth:
        UpdatePixelAspect(hint);
        break;
    case kFitKeep: {
        m_bFitting = true;
        int mode = kFitKeep;
        if (m_marker_view.ViewMarkerWidth)
            mode = kFitWidth;
        else if (m_marker_view.ViewMarkerAllPttn)
            mode = kFitPlaced;
        else if (m_marker_view.ViewMarkerAll)
            mode = kFitAll;
        FitView(mode, CPoint(0, 0));
        m_bFitting = false;
        break;
    }
    default:
        break;
    }
}

void MarkerViewport::OnSize(int cx, int cy, bool marker_shown) {
    m_rcClient = CRect(0, 0, cx, cy);
    if (marker_shown && !m_bFitting) {
        m_bSizeChanged = true;
        OnUpdate(kFitKeep);
    }
}

}  // namespace views
