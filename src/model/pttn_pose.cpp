#include <algorithm>
#include <cmath>

#include "geometry/overlap_polygon.h"
#include "geometry/polygon.h"

#include "geometry/rounding.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"

namespace model {

int FindPttn(const std::vector<CPttn*>& list, const CPttn* piece) {
    const auto it = std::find(list.begin(), list.end(), piece);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace model

namespace {

// The angle may come from a file: an absurd one must not stall the loops.
double angle_in_turn(double deg) {
    if (!std::isfinite(deg))
        return 0.0;
    if (std::fabs(deg) > 1e6)
        deg = std::fmod(deg, 360.0);
    while (deg >= 360.0)
        deg -= 360.0;
    while (deg < 0.0)
        deg += 360.0;
    return deg;
}

std::vector<CPoint> element_to_marker(const CPttn& piece, const CPttnElement& element) {
    std::vector<CPoint> out;
    out.reserve(element.m_listItems.size());
    const model::PttnToMarker to_marker(piece);
    for (const CGradedItem& item : element.m_listItems) {
        if (item.m_arX.empty() || item.m_arY.empty())
            continue;
        out.push_back(to_marker(item.m_arX[0], item.m_arY[0]));
    }
    return out;
}

void offset_points(std::vector<CPoint>& points, int32_t dx, int32_t dy) {
    for (CPoint& p : points)
        p = model::SatOffset(p, dx, dy);
}

void offset_rect(CRect& r, int32_t dx, int32_t dy) {
    const CPoint lt = model::SatOffset(r.TopLeft(), dx, dy);
    const CPoint rb = model::SatOffset(r.BottomRight(), dx, dy);
    r = CRect(lt.x, lt.y, rb.x, rb.y);
}

}  // namespace

void CPttn::RebuildOutline(int row, const model::BufferOutlineBuilder* buffers) {
    m_ptsOutline.clear();
    if (row >= 0 && row < static_cast<int>(m_arOutline.size()))
        m_ptsOutline = element_to_marker(*this, m_arOutline[row]);
    model::NormalizePointRing(1, m_ptsOutline);
    m_ptsNetLine.clear();
    if (row >= 0 && row < static_cast<int>(m_arNetLine.size()))
        m_ptsNetLine = element_to_marker(*this, m_arNetLine[row]);
    UpdateOutlineRect();
    BuildBufferOutline(buffers);
}

void CPttn::RebuildNetOutline() {
    m_ptsNetLine.clear();
    if (!m_arNetLine.empty())
        m_ptsNetLine = element_to_marker(*this, m_arNetLine[0]);
}

void CPttn::BuildBufferOutline(const model::BufferOutlineBuilder* buffers) {
    if (buffers)
        m_buffer_builder = buffers;
    else
        buffers = m_buffer_builder;
    if (m_ptsOutline.empty())
        return;
    const PttnRow defaults;
    const PttnRow& row = m_rows.empty() ? defaults : m_rows[0];
    CRect d = row.buffer;
    int32_t sides = row.buffer_sides;
    switch (row.fold_mode) {
    case 1: sides &= ~4; break;
    case 2: sides &= ~8; break;
    case 3: sides &= ~1; break;
    case 4: sides &= ~2; break;
    default: break;
    }
    if (!(sides & 1)) d.left = 0;
    if (!(sides & 2)) d.right = 0;
    if (!(sides & 4)) d.top = 0;
    if (!(sides & 8)) d.bottom = 0;
    const bool has_buffer = d.left > 0 || d.right > 0 || d.top > 0 || d.bottom > 0;

    m_ptsBuffer = m_ptsOutline;
    if (row.rect_buffer && !m_arOutline.empty()) {
        // The sides are the piece's own: the rectangle is grown in piece
        // coordinates and placed by the pose. A mirrored copy's rows are
        // mirrored, so its left and right distances trade places.
        CRect grow = d;
        if (m_bMirrored)
            std::swap(grow.left, grow.right);
        const double to_units = model::StyleResolution(*this) / 100.0;
        const CRect r = GetRowRect(0);
        const int32_t l = model::SatCoord(int64_t{r.left} - geometry::RoundToInt(grow.left * to_units));
        const int32_t t = model::SatCoord(int64_t{r.top} - geometry::RoundToInt(grow.top * to_units));
        const int32_t rt = model::SatCoord(int64_t{r.right} + geometry::RoundToInt(grow.right * to_units));
        const int32_t b = model::SatCoord(int64_t{r.bottom} + geometry::RoundToInt(grow.bottom * to_units));
        m_ptsBuffer = {model::PttnPointToMarker(*this, l, t), model::PttnPointToMarker(*this, rt, t),
                       model::PttnPointToMarker(*this, rt, b), model::PttnPointToMarker(*this, l, b)};
        model::NormalizePointRing(1, m_ptsBuffer);
    } else if (has_buffer && buffers) {
        std::vector<CPoint> out;
        if (buffers->BuildBuffer(*this, d, sides, out) && out.size() > 2)
            m_ptsBuffer = std::move(out);
    }
    UpdateBufferRect();
}

CRect CPttn::UpdateOutlineRect() {
    m_rcOutline = model::PointsBoundRect(m_ptsOutline);
    return m_rcOutline;
}

CRect CPttn::UpdateBufferRect() {
    m_rcBuffer = m_ptsBuffer.size() > 2 ? model::PointsBoundRect(m_ptsBuffer) : CRect();
    return m_rcBuffer;
}

bool CPttn::pose_held() const {
    return m_bFixed || m_locked || m_orient_fixed || m_bFusibleBlock || m_bTied;
}

bool CPttn::MoveBy(int32_t dx, int32_t dy, bool force) {
    if ((m_bFixed || m_locked) && !force)
        return false;
    m_offset_x += dx;
    m_offset_y += dy;
    offset_points(m_ptsOutline, dx, dy);
    offset_points(m_ptsBuffer, dx, dy);
    offset_points(m_ptsNetLine, dx, dy);
    offset_points(m_arNotchLiftPts, dx, dy);
    for (auto& ring : m_block_outline)
        offset_points(ring, dx, dy);
    offset_rect(m_rcOutline, dx, dy);
    offset_rect(m_rcBuffer, dx, dy);
    return true;
}

void CPttn::CalcRotatePose(double cx, double cy, double angle_deg, int32_t& x, int32_t& y) const {
    double s = 0.0, c = 1.0;
    geometry::SinCosDeg(angle_deg, s, c);
    const double dx = m_offset_x - cx;
    const double dy = m_offset_y - cy;
    x = geometry::RoundToInt(cx + dx * c - dy * s);
    y = geometry::RoundToInt(cy + dx * s + dy * c);
}

bool CPttn::RotateAbout(double cx, double cy, double angle_deg, bool force) {
    if (pose_held() && !force)
        return false;
    double s = 0.0, c = 1.0;
    geometry::SinCosDeg(angle_deg, s, c);
    const double dx = m_offset_x - cx;
    const double dy = m_offset_y - cy;
    m_offset_x = cx + dx * c - dy * s;
    m_offset_y = cy + dx * s + dy * c;
    m_dAngle = angle_in_turn(m_dAngle + angle_deg);
    Rebuild();
    return true;
}

void CPttn::rotate_about_box(double angle_deg) {
    const double cx = (static_cast<double>(m_rcBuffer.left) + m_rcBuffer.right) / 2.0;
    const double cy = (static_cast<double>(m_rcBuffer.top) + m_rcBuffer.bottom) / 2.0;
    RotateAbout(cx, cy, angle_deg, true);
}

bool CPttn::Flip(int axis, const CRect* about, bool force) {
    if ((pose_held() || m_bCommonOutline) && !force)
        return false;
    const CRect rc = about ? *about : m_rcBuffer;
    const CRect row = GetRowRect(0);
    MirrorRow(0, 0);
    // The row is mirrored across its own x span, so the piece's origin moves:
    // the span's image must land where the old outline's mirror image lies.
    const double span = (static_cast<double>(row.left) + row.right) * 100.0 / model::StyleResolution(*this);
    const double angle = axis == 0 ? -m_dAngle : 180.0 - m_dAngle;
    double s = 0.0, c = 1.0;
    geometry::SinCosDeg(angle, s, c);
    if (axis == 0) {
        const double mid2 = static_cast<double>(rc.left) + rc.right;
        m_offset_x = mid2 - m_offset_x;
    } else {
        const double mid2 = static_cast<double>(rc.top) + rc.bottom;
        m_offset_y = mid2 - m_offset_y;
    }
    m_offset_x -= span * c;
    m_offset_y -= span * s;
    m_dAngle = angle_in_turn(angle);
    m_bMirrored = m_bMirrored ? 0 : 1;
    if (axis == 1 && (m_nFoldSide == 1 || m_nFoldSide == 2))
        m_nFoldSide = 3 - m_nFoldSide;
    Rebuild();
    return true;
}

void CPttn::ResetPose() {
    if (m_bMirrored) {
        MirrorRow(0, 0);
        m_bMirrored = 0;
    }
    m_offset_x = 0.0;
    m_offset_y = 0.0;
    m_dAngle = 0.0;
    Rebuild();
}

void CPttn::CopyPoseFrom(const CPttn& other) {
    m_nFoldSide = other.m_nFoldSide;
    if (!m_rows.empty() && !other.m_rows.empty()) {
        m_rows[0].fold_mode = other.m_rows[0].fold_mode;
        m_rows[0].rotate_free = other.m_rows[0].rotate_free;
        m_rows[0].flip_allowed = other.m_rows[0].flip_allowed;
    }
    m_rcOutline = other.m_rcOutline;
    m_rcBuffer = other.m_rcBuffer;
    m_offset_x = other.m_offset_x;
    m_offset_y = other.m_offset_y;
    m_dAngle = other.m_dAngle;
    m_bMirrored = other.m_bMirrored;
    m_ptsOutline = other.m_ptsOutline;
    m_ptsBuffer = other.m_ptsBuffer;
}

void CPttn::ReflectAboutBoxCentre(int orientation) {
    const bool flip = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    if (flip)
        Flip(1, nullptr, true);
    switch (orientation) {
    case 1: case 3: rotate_about_box(180.0); break;
    case 4: case 6: rotate_about_box(90.0); break;
    case 5: case 7: rotate_about_box(270.0); break;
    default: break;
    }
}

std::vector<CPoint> CPttnContour::ToMarkerPolygon(const CPttn& piece) const {
    std::vector<CPoint> out;
    for (const CPoint& p : Current().points)
        out.push_back(model::PttnPointToMarker(piece, p.x, p.y));
    model::NormalizePointRing(0, out);
    return out;
}

int CPttn::HitTest(int32_t x, int32_t y) const {
    return geometry::point_in_polygon(m_ptsOutline.data(), m_ptsOutline.size(), CPoint(x, y));
}

int CPttn::PtInContours(int32_t x, int32_t y) const {
    if (m_arContours.empty())
        return 0;
    for (const CPttnContour& contour : m_arContours[0]) {
        if (!contour.m_nState)
            continue;
        const std::vector<CPoint> ring = contour.ToMarkerPolygon(*this);
        if (ring.size() > 2 && geometry::point_in_polygon(ring.data(), ring.size(), CPoint(x, y)) == 1)
            return 1;
    }
    return 0;
}

bool CPttn::BufferCollides(const std::vector<CPttn*>& list, const CPttn* single, int32_t allowance) const {
    COverlapPolygon mine;
    mine.SetPoints(m_ptsBuffer);
    const auto collides = [&](const CPttn* other) {
        if (!other || other == this || other->m_ptsBuffer.size() < 3)
            return false;
        COverlapPolygon theirs;
        theirs.SetPoints(other->m_ptsBuffer);
        return mine.Overlaps(theirs, allowance);
    };
    if (m_ptsBuffer.size() < 3)
        return false;
    if (single)
        return collides(single);
    return std::any_of(list.begin(), list.end(), collides);
}
