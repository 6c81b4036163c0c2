#include "pieceops/buffer_builder.h"

#include <algorithm>

#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "pieceops/buffer_calc.h"

namespace pieceops {

bool PttnBufferBuilder::operator()(const CPttn& piece, const CRect& distances, int32_t sides,
                                   std::vector<CPoint>& out) const {
    out.clear();
    if (piece.m_arOutline.empty())
        return false;
    std::vector<CPoint> outline;
    for (const CGradedItem& item : piece.m_arOutline[0].m_listItems)
        if (!item.m_arX.empty() && !item.m_arY.empty())
            outline.emplace_back(item.m_arX[0], item.m_arY[0]);
    if (outline.size() < 3)
        return false;

    const int32_t scale = model::StyleResolution(piece);
    const auto to_units = [scale](int32_t d) { return geometry::RoundToInt(double(d) * scale / 100.0); };
    const CRect d(to_units(distances.left), to_units(distances.top), to_units(distances.right),
                  to_units(distances.bottom));

    // A mirrored copy's row holds mirrored geometry; the sides and the
    // orientation the calculator expects are those of the unmirrored piece.
    const auto [lo, hi] = std::minmax_element(outline.begin(), outline.end(),
                                              [](CPoint a, CPoint b) { return a.x < b.x; });
    const int64_t mirror_sum = int64_t{lo->x} + hi->x;
    if (piece.m_bMirrored)
        for (CPoint& p : outline)
            p.x = model::SatCoord(mirror_sum - p.x);
    // Rows read from files may run either way; a buffer grown inwards is no buffer.
    if (geometry::PolygonArea(outline) < 0)
        std::reverse(outline.begin(), outline.end());

    CPttnBufferCalc calc;
    calc.m_side_mask = static_cast<uint32_t>(sides);
    const std::vector<CDblPoint> buffer = calc.Calc(outline, d, scale, m_right_angle);
    if (buffer.size() < 3)
        return false;

    const model::PttnToMarker to_marker(piece);
    out.reserve(buffer.size());
    for (const CDblPoint& p : buffer) {
        const double x = piece.m_bMirrored ? double(mirror_sum) - p.x : p.x;
        const CPoint m = to_marker(geometry::round_half_away(x), geometry::round_half_away(p.y));
        if (out.empty() || out.back() != m)
            out.push_back(m);
    }
    model::NormalizePointRing(1, out);
    if (out.size() < 3) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace pieceops
