#include "controls/core/marker_preview_draw.h"

#include <cstdio>
#include <vector>

#include "appcore/color_set.h"
#include "appcore/units.h"
#include "document/marker.h"
#include "model/decimals.h"
#include "model/pttn.h"
#include "platform/string_table.h"
#include "views/core/pttn_colors.h"

namespace controls {

namespace {

constexpr size_t kSchemeFabricEdge = 1;
constexpr size_t kSchemeOverlap = 4;
constexpr size_t kSchemeFillEdge = 6;

const std::string& text(int id) { return platform::strings().get(id); }

std::string printf_int(int id, int32_t value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, text(id).c_str(), value);
    return buf;
}

std::string printf_double(int id, double value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, text(id).c_str(), value);
    return buf;
}

std::string length_text(const views::ViewSettings& s, int32_t value, int unit) {
    return FormatDouble(appcore::units_to_length(value, unit), s.Unit.DecimalOfLength, false);
}

std::string unit_name(const views::ViewSettings& s, int unit) {
    return unit >= 0 && unit < static_cast<int>(s.m_strLengthUnitNames.size())
               ? s.m_strLengthUnitNames[static_cast<size_t>(unit)]
               : std::string();
}

std::string mode_text(int32_t mode) {
    if (mode == 0)
        return text(20241) + text(20242);
    if (mode == 1)
        return text(20241) + text(20243);
    return {};
}

CPoint map_point(const views::ViewMapping& map, CPoint p) {
    map.MarkerToScreen(p);
    return p;
}

CRect map_rect(const views::ViewMapping& map, int32_t l, int32_t t, int32_t r, int32_t b) {
    const CPoint a = map_point(map, CPoint(l, t));
    const CPoint c = map_point(map, CPoint(r, b));
    return CRect(a.x, a.y, c.x, c.y);
}

}  // namespace

uint32_t PreviewPttnColor(const views::ViewSettings& settings, CPttn& piece) {
    if (piece.m_iQueue < 1)
        piece.m_iQueue = 1;
    const int set = piece.m_iQueue;
    uint32_t color = g_crSetColors[static_cast<size_t>((set - 1) % 64)];
    for (const CColorSetEntry& size : settings.m_arSizeColors) {
        if (size.m_name != piece.m_strCode)
            continue;
        if (!settings.ShowItems.SetsColor)
            return size.m_color;
        if (set - 1 < static_cast<int>(size.m_set_colors.size()))
            color = size.m_set_colors[static_cast<size_t>(set - 1)].m_color;
        break;
    }
    return color;
}

std::string PreviewFiguresLine(const views::ViewSettings& s, const CMarker& m) {
    const int lu = s.Unit.MarkerLengthUnit;
    const int wu = s.Unit.MarkerWidthUnit;
    return text(20203) + length_text(s, m.m_figures.used_length, lu) + unit_name(s, lu) + "; " + text(20204) +
           length_text(s, m.m_def.m_width, wu) + unit_name(s, wu) + "; " + printf_int(20239, m.m_def.m_plies) + ";" +
           printf_double(20240, m.m_figures.utilisation) + "; " + mode_text(m.m_def.m_fabric_mode);
}

std::string ReferenceTitleLine(const views::ViewSettings& s, const CMarker& m) {
    const int unit = s.Unit.Length;
    std::string line = text(20203) + length_text(s, m.m_figures.used_length, unit) + text(20204) +
                       length_text(s, m.m_def.m_width, unit) + printf_int(20239, m.m_def.m_plies) +
                       printf_double(20240, m.m_figures.utilisation) + mode_text(m.m_def.m_fabric_mode);
    if (!line.empty())
        line += "   ";
    return line + m.m_def.m_description;
}

views::ViewMapping PreviewMapping(double scale, CPoint origin) {
    views::ViewMapping map;
    map.m_dScaleX = scale;
    map.m_dScaleY = scale;
    // The view adds its 2-pixel border after the scroll; the preview has none.
    map.m_ptScroll = CPoint(views::kViewBorder - origin.x, views::kViewBorder - origin.y);
    return map;
}

double PreviewScale(int32_t height, int32_t marker_width) {
    return marker_width > 0 ? static_cast<double>(height) / marker_width : 0.0;
}

void DrawPreviewMarker(views::DrawOutput& out, const views::ViewMapping& map, const views::ViewSettings& settings,
                       CMarker& marker) {
    const CMarkerDef& d = marker.m_def;
    const int32_t W = d.m_width;
    const int32_t L = d.m_length;
    const uint32_t edge = views::SchemeColor(settings, kSchemeFabricEdge);
    out.fill_pixel_rect(map_rect(map, 0, 0, d.m_margin_left, W), edge);
    out.fill_pixel_rect(map_rect(map, 0, 0, L, d.m_margin_top), edge);
    out.fill_pixel_rect(map_rect(map, L - d.m_margin_right, 0, L, W), edge);
    out.fill_pixel_rect(map_rect(map, 0, W - d.m_margin_bottom, L, W), edge);

    const CRect r = map_rect(map, 0, 0, L, W);
    const CPoint frame[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    out.set_pen(views::Pen{});
    out.pixel_polyline(frame, 4, true);

    const bool fill = settings.ShowItems.FillColor != 0;
    for (auto& owned : marker.m_placed) {
        CPttn& piece = *owned;
        // A copy without points has nothing to draw.
        if (piece.m_ptsOutline.empty())
            continue;
        const std::vector<CPoint>& points = piece.m_ptsOutline;
        const uint32_t color = PreviewPttnColor(settings, piece);
        uint32_t pen = color;
        if (piece.m_bOverlap)
            pen = views::SchemeColor(settings, kSchemeOverlap);
        else if (fill)
            pen = views::SchemeColor(settings, kSchemeFillEdge);
        if (fill && !piece.m_bOverlap)
            out.fill_polygon(points.data(), points.size(), color, views::Brush::Solid);
        out.set_pen(views::Pen{views::kPenSolid, 1, pen});
        out.polygon(points.data(), points.size());
    }
}

}  // namespace controls
