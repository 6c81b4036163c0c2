#include "views/core/marker_status.h"

#include <array>
#include <algorithm>
#include <cmath>

#include "appcore/units.h"
#include "appcore/text_util.h"
#include "appcore/units.h"
#include "model/decimals.h"
#include "document/marker_doc.h"
#include "geometry/overlap_check.h"
#include "geometry/rounding.h"
#include "platform/string_table.h"

namespace views {

namespace {

using appcore::replace_all;
using geometry::RoundToInt;

constexpr std::array<double, 6> kMillimetresPerUnit = {1.0, 10.0, 1000.0, 25.4, 304.8, 914.4};
constexpr int kUnitMm = 0;
constexpr int kUnitCm = 1;
constexpr int kUnitM = 2;
constexpr int kUnitInch = 3;
constexpr int kUnitYard = 5;

const std::string& unit_name(const ViewSettings& settings, int unit) {
    static const std::string none;
    return unit >= 0 && unit < 6 ? settings.m_strLengthUnitNames[static_cast<size_t>(unit)] : none;
}

std::string format_length(const ViewSettings& settings, double value, int unit, int type) {
    const int decimals = settings.Unit.DecimalOfLength;
    const std::string plain = FormatDouble(value, decimals, false) + unit_name(settings, unit);
    if (type == 1)
        return plain;
    if (type != 0 && type != 2)
        return {};
    const double mm = value * (unit >= 0 && unit < 6 ? kMillimetresPerUnit[static_cast<size_t>(unit)] : 1.0);
    std::string compound;
    if (unit >= kUnitInch) {
        const int yards = static_cast<int>(mm / 914.4);
        compound = std::to_string(yards) + unit_name(settings, kUnitYard) +
                   FormatDouble((mm - yards * 25.4 * 36) / 25.4, decimals, false) + unit_name(settings, kUnitInch);
    } else {
        const int metres = static_cast<int>(mm / 1000);
        compound = std::to_string(metres) + unit_name(settings, kUnitM) +
                   FormatDouble((mm - metres * 1000.0) / 10, decimals, false) + unit_name(settings, kUnitCm);
    }
    return type == 0 ? compound : compound + "(" + plain + ")";
}

const CMarker::PttnList& placed_of(const CMarkerDoc& doc) {
    static const CMarker::PttnList kNone;
    const CMarker* marker = doc.m_set.At(doc.m_iActiveMarker);
    return marker ? marker->m_placed : kNone;
}

}  // namespace

// Copies marked for deletion and copies whose style piece was removed use no
// fabric: the extent and the area leave out the same ones, so utilisation
// never passes 100 % because of a copy lying beyond the used length.
bool CountsAsUsed(const CPttn& piece) { return !piece.m_bDeleted && !piece.m_bDetached; }

PlacedExtent ComputePlacedExtent(const CMarker::PttnList& placed, int32_t marker_length) {
    PlacedExtent e;
    e.used_left = marker_length;
    for (const auto& piece : placed) {
        if (!CountsAsUsed(*piece))
            continue;
        const CRect& r = piece->m_rcBuffer;
        if (r.right > e.used_length)
            e.used_length = r.right;
        if (r.left < e.used_left)
            e.used_left = r.left;
        if (r.bottom > e.used_width)
            e.used_width = r.bottom;
    }
    return e;
}

double SumPlacedArea(const CMarker::PttnList& placed) {
    double sum = 0.0;
    for (const auto& piece : placed)
        if (CountsAsUsed(*piece))
            sum += piece->GetArea(0);
    return sum;
}

std::optional<double> ComputeUtilisation(double placed_area, int32_t marker_width, int32_t used_length) {
    const double fabric = static_cast<double>(marker_width) * used_length;
    if (fabric == 0.0)
        return std::nullopt;
    return placed_area / fabric * 100.0;
}

std::string FormatLength(const ViewSettings& settings, double value) {
    return format_length(settings, value, settings.Unit.MarkerLengthUnit, settings.Unit.MarkerLengthUnitType);
}

std::string FormatLengthEx(const ViewSettings& settings, double value) {
    return format_length(settings, value, settings.Unit.MarkerWidthUnit, settings.Unit.MarkerWidthUnitType);
}

std::string UtilisationText(const std::optional<double>& utilisation) {
    if (!utilisation)
        return platform::strings().get(20104);
    return replace_all(platform::strings().get(20105), "%.2f%%", FormatDouble(*utilisation, 2, true) + "%");
}

std::string UsedLengthText(const ViewSettings& settings, const CMarkerDoc& doc) {
    const double length = appcore::units_to_length(doc.m_figures.used_length, settings.Unit.MarkerLengthUnit);
    return platform::strings().get(20203) + FormatLength(settings, doc.AddShrinkageX(length));
}

std::string WidthText(const ViewSettings& settings, const CMarkerDoc& doc) {
    const int unit = settings.Unit.MarkerWidthUnit;
    auto width_of = [&](int32_t internal) {
        return FormatLengthEx(settings,
                              doc.AddShrinkageY(appcore::units_to_length(internal, unit)));
    };
    std::string text;
    if (settings.Preferences.ShowMaxY) {
        text = replace_all(platform::strings().get(20283), "%s(%s)",
                           width_of(doc.m_def.m_width) + "(" + width_of(doc.m_figures.bottom_edge) + ")");
    } else {
        text = replace_all(platform::strings().get(20181), "%s", width_of(doc.m_def.m_width));
    }
    const int32_t top = doc.m_def.m_margin_top;
    const int32_t bottom = doc.m_def.m_margin_bottom;
    if (top > 0 || bottom > 0) {
        const double margins = appcore::units_to_length(static_cast<double>(top) + bottom, unit);
        text += "(" +
                replace_all(platform::strings().get(20450), "%s",
                            FormatDouble(margins, settings.Unit.DecimalOfLength, false)) +
                unit_name(settings, unit) + ")";
    }
    return text;
}

PlacedExtent UpdateMarkerFigures(const ViewSettings& settings, CMarkerDoc& doc, const StatusSink& sink) {
    MarkerFigures& f = doc.m_figures;
    const PlacedExtent before{f.used_length, f.left_edge, f.bottom_edge};
    const CMarker::PttnList& list = placed_of(doc);
    const PlacedExtent now = ComputePlacedExtent(list, doc.m_def.m_length);
    f.used_length = now.used_length;
    f.left_edge = now.used_left;
    f.bottom_edge = now.used_width;
    const std::optional<double> utilisation =
        ComputeUtilisation(SumPlacedArea(list), doc.m_def.m_width, now.used_length);
    f.utilisation = utilisation.value_or(0.0);
    if (doc.m_iActiveMarker >= 0 && sink) {
        sink(kPaneLength, UsedLengthText(settings, doc));
        sink(kPaneWidth, WidthText(settings, doc));
        sink(kPaneUtilisation, UtilisationText(utilisation));
    }
    return before;
}

CPttn* PieceAtMarkerPoint(const CMarker::PttnList& placed, CPoint p) {
    for (const auto& piece : placed) {
        if (piece->HitTest(p.x, p.y) == 1 && piece->PtInContours(p.x, p.y) == 0)
            return piece.get();
    }
    return nullptr;
}

namespace {

// The free spans around (mx, my) inside the margins, narrowed by the placed
// outlines above, below, left and right of the point.
CRect free_span(const CMarkerDoc& doc, const CMarker::PttnList& placed, int32_t mx, int32_t my) {
    const CMarkerDef& d = doc.m_def;
    CRect span(d.m_margin_left, d.m_margin_top, d.m_length - d.m_margin_right, d.m_width - d.m_margin_bottom);
    for (const auto& piece : placed) {
        const CRect& r = piece->m_rcOutline;
        const bool spans_x = r.left <= mx && mx <= r.right;
        const bool spans_y = r.top <= my && my <= r.bottom;
        if (!spans_x && !spans_y)
            continue;
        const std::vector<CPoint>& pts = piece->m_ptsOutline;
        for (size_t i = 0; i < pts.size(); ++i) {
            const CPoint a = pts[i];
            const CPoint b = pts[(i + 1) % pts.size()];
            if (a == b)
                continue;
            const bool edge_spans_x = std::min(a.x, b.x) <= mx && mx <= std::max(a.x, b.x);
            if (edge_spans_x) {
                if (a.x == b.x)
                    continue;
                const int32_t y = RoundToInt(static_cast<double>(mx - a.x) * (b.y - a.y) / (b.x - a.x) + a.y);
                if (b.x > a.x && my <= y && y < span.bottom)
                    span.bottom = y;
                if (b.x < a.x && span.top < y && y <= my)
                    span.top = y;
            }
            if (std::min(a.y, b.y) <= my && my <= std::max(a.y, b.y) && a.y != b.y) {
                const int32_t x = RoundToInt(static_cast<double>(my - a.y) * (b.x - a.x) / (b.y - a.y) + a.x);
                if (b.y > a.y && span.left < x && x <= mx)
                    span.left = x;
                if (b.y < a.y && mx <= x && x < span.right)
                    span.right = x;
            }
        }
    }
    return span;
}

}  // namespace

std::string MousePositionText(const ViewSettings& settings, const CMarkerDoc& doc, CPoint p) {
    const CMarkerDef& d = doc.m_def;
    if (p.x < 0 || p.y < 0 || p.x > d.m_length || p.y > d.m_width)
        return {};
    const int decimals = settings.Unit.DecimalOfLength;
    auto along = [&](double v) {
        return FormatDouble(
            doc.AddShrinkageX(appcore::units_to_length(v, settings.Unit.MarkerLengthUnit)),
            decimals, false);
    };
    auto across = [&](double v) {
        return FormatDouble(
            doc.AddShrinkageY(appcore::units_to_length(v, settings.Unit.MarkerWidthUnit)),
            decimals, false);
    };
    std::string text = settings.Preferences.Status;
    text = replace_all(text, "&X", along(p.x));
    text = replace_all(text, "&Y", across(p.y));

    const CMarker::PttnList& placed = placed_of(doc);
    std::string a, b, size, name, style, set;
    if (const CPttn* piece = PieceAtMarkerPoint(placed, p)) {
        a = along(piece->m_rcBuffer.Width());
        b = across(piece->m_rcBuffer.Height());
        name = piece->m_strPttnName;
        if (const CStyle* s = piece->m_pStyle) {
            style = s->m_strName;
            const int index = piece->m_rows.empty() ? -1 : piece->m_rows[0].size_index;
            if (index >= 0 && index < static_cast<int>(s->m_arSizeNames.size()))
                size = s->m_arSizeNames[static_cast<size_t>(index)];
        }
        set = std::to_string(piece->m_iQueue);
    } else {
        const CRect span = free_span(doc, placed, p.x, p.y);
        a = along(span.Width());
        b = across(span.Height());
    }
    text = replace_all(text, "&A", a);
    text = replace_all(text, "&B", b);
    text = replace_all(text, "&S", size);
    text = replace_all(text, "&P", name);
    text = replace_all(text, "&T", style);
    return replace_all(text, "&Q", set);
}

std::string OverlapTipText(const ViewSettings& settings, const CMarkerDoc& doc,
                           const std::vector<CPttn*>& selection) {
    if (!settings.Preferences.ShowOverlap || selection.empty() || selection.size() > kMaxOverlapTipPieces)
        return {};
    std::vector<CPttn*> others;
    for (const auto& piece : placed_of(doc))
        if (!piece->m_bDeleted)
            others.push_back(piece.get());
    model::OverlapArea area;
    area.marker = CRect(0, 0, doc.m_def.m_length, doc.m_def.m_width);
    area.nest_border = settings.Preferences.ShowOverlapByNestBorder != 0;
    int deepest = 0;
    for (const CPttn* piece : selection) {
        COverlapCheck check;
        model::SetPttn(check, *piece, others, area);
        const int depth = check.FindOverlapRegions(0);
        if (depth == COverlapCheck::kCovered || depth == COverlapCheck::kNoRegion) {
            deepest = depth;
            break;
        }
        deepest = std::max(deepest, depth);
    }
    if (deepest < 0)
        return std::to_string(deepest);
    const int unit = settings.Unit.Length;
    return FormatDouble(appcore::units_to_length(deepest, unit), settings.Unit.DecimalOfLength, true) +
           unit_name(settings, unit);
}

}  // namespace views
