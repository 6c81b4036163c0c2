#include "exchange/import_entities.h"

#include <algorithm>
#include <cmath>

#include "geometry/rounding.h"

bool CImportPoint::IsNear(const CImportPoint& p, double tolerance) const {
    return std::fabs(m_x - p.m_x) < tolerance && std::fabs(m_y - p.m_y) < tolerance;
}

namespace exchange {
double ImportDistance(const CImportPoint& a, const CImportPoint& b) {
    const double dx = a.m_x - b.m_x;
    const double dy = a.m_y - b.m_y;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace exchange

CImportPolyline::CImportPolyline(const CImportPolyline& other)
    : CImportEntity(other),
      m_lstPoints(other.m_lstPoints),
      m_ptCentre(other.m_ptCentre),
      m_rcBounds(other.m_rcBounds),
      m_bUsed(other.m_bUsed),
      m_bLinked(other.m_bLinked),
      m_bFromReader(other.m_bFromReader),
      m_bDeadEnd(other.m_bDeadEnd),
      m_arKnife(other.m_arKnife) {
    m_bTaken = 0;
}

void CImportPolyline::widen(const CImportPoint& p) {
    // A coordinate past the int range would be undefined as a plain cast.
    const int32_t x = geometry::TruncToIntSat(p.m_x);
    const int32_t y = geometry::TruncToIntSat(p.m_y);
    if (m_rcBounds.left > p.m_x)
        m_rcBounds.left = x;
    if (m_rcBounds.right < p.m_x)
        m_rcBounds.right = x;
    if (m_rcBounds.top > p.m_y)
        m_rcBounds.top = y;
    if (m_rcBounds.bottom < p.m_y)
        m_rcBounds.bottom = y;
}

void CImportPolyline::AddPoint(CImportPoint* p) {
    m_lstPoints.push_back(p);
    widen(*p);
}

void CImportPolyline::InsertPointBefore(std::size_t index, CImportPoint* p) {
    index = std::min(index, m_lstPoints.size());
    m_lstPoints.insert(m_lstPoints.begin() + static_cast<std::ptrdiff_t>(index), p);
    widen(*p);
}

void CImportPolyline::RemoveAt(std::size_t index) {
    if (index >= m_lstPoints.size())
        return;
    if (m_arKnife.size() == m_lstPoints.size())
        m_arKnife.erase(m_arKnife.begin() + static_cast<std::ptrdiff_t>(index));
    m_lstPoints.erase(m_lstPoints.begin() + static_cast<std::ptrdiff_t>(index));
}

int CImportPolyline::RemovePoint(const CImportPoint* p) {
    const auto it = std::find(m_lstPoints.begin(), m_lstPoints.end(), p);
    if (it == m_lstPoints.end())
        return 0;
    RemoveAt(static_cast<std::size_t>(it - m_lstPoints.begin()));
    return 1;
}

void CImportPolyline::ClearPoints() {
    m_lstPoints.clear();
    m_arKnife.clear();
    m_rcBounds = CRect(0, 0, 0, 0);
}

void CImportPolyline::Reverse() {
    if (m_arKnife.size() == m_lstPoints.size())
        std::reverse(m_arKnife.begin(), m_arKnife.end());
    std::reverse(m_lstPoints.begin(), m_lstPoints.end());
}

void CImportPolyline::RecalcBounds() {
    m_rcBounds = CRect(0, 0, 0, 0);
    if (m_lstPoints.empty())
        return;
    // Start from the first point: drawings may lie at negative coordinates,
    // and a maximum that started at 0 would hide that.
    double min_x = m_lstPoints.front()->m_x, max_x = min_x;
    double min_y = m_lstPoints.front()->m_y, max_y = min_y;
    for (const CImportPoint* p : m_lstPoints) {
        min_x = std::min(min_x, p->m_x);
        max_x = std::max(max_x, p->m_x);
        min_y = std::min(min_y, p->m_y);
        max_y = std::max(max_y, p->m_y);
    }
    m_rcBounds = CRect(geometry::TruncToIntSat(min_x), geometry::TruncToIntSat(min_y),
                       geometry::TruncToIntSat(max_x), geometry::TruncToIntSat(max_y));
}

void CImportPolyline::CalcCentroid() {
    if (m_lstPoints.empty())
        return;
    double sx = 0.0, sy = 0.0;
    for (const CImportPoint* p : m_lstPoints) {
        sx += p->m_x;
        sy += p->m_y;
    }
    const double n = static_cast<double>(m_lstPoints.size());
    m_ptCentre = *m_lstPoints.front();
    m_ptCentre.m_x = sx / n;
    m_ptCentre.m_y = sy / n;
}

double CImportPolyline::SignedArea() const {
    double area = 0.0;
    const std::size_t n = m_lstPoints.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CImportPoint& a = *m_lstPoints[i];
        const CImportPoint& b = *m_lstPoints[(i + 1) % n];
        area += (a.m_y + b.m_y) * (b.m_x - a.m_x) * 0.5;
    }
    return area;
}

void CImportPolyline::AppendNearest(const CImportPolyline& other) {
    const auto& theirs = other.m_lstPoints;
    if (theirs.size() < 2)
        return;
    if (m_lstPoints.empty()) {
        m_lstPoints = theirs;
        return;
    }
    using exchange::ImportDistance;
    const double d[4] = {
        ImportDistance(*theirs.front(), *m_lstPoints.front()),
        ImportDistance(*theirs.front(), *m_lstPoints.back()),
        ImportDistance(*theirs.back(), *m_lstPoints.front()),
        ImportDistance(*theirs.back(), *m_lstPoints.back()),
    };
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (d[i] < d[best])
            best = i;
    std::vector<CImportPoint*> joined;
    joined.reserve(m_lstPoints.size() + theirs.size());
    switch (best) {
    case 0:  // other reversed in front
        joined.assign(theirs.rbegin(), theirs.rend());
        joined.insert(joined.end(), m_lstPoints.begin(), m_lstPoints.end());
        break;
    case 1:  // other in order after
        joined = m_lstPoints;
        joined.insert(joined.end(), theirs.begin(), theirs.end());
        break;
    case 2:  // other in order in front
        joined = theirs;
        joined.insert(joined.end(), m_lstPoints.begin(), m_lstPoints.end());
        break;
    default:  // other reversed after
        joined = m_lstPoints;
        joined.insert(joined.end(), theirs.rbegin(), theirs.rend());
        break;
    }
    m_lstPoints = std::move(joined);
    // Knife flags no longer run parallel to a joined list.
    m_arKnife.clear();
}

CImportPoint* CImportArena::NewPoint(double x, double y) { return &m_points.emplace_back(x, y); }
CImportPoint* CImportArena::NewPoint(const CImportPoint& p) { return &m_points.emplace_back(p); }
CImportPolyline* CImportArena::NewPolyline() { return &m_polylines.emplace_back(); }
CImportPolyline* CImportArena::NewPolyline(const CImportPolyline& copy_of) {
    return &m_polylines.emplace_back(copy_of);
}
CImportText* CImportArena::NewText() { return &m_texts.emplace_back(); }
CImportNotch* CImportArena::NewNotch() { return &m_notches.emplace_back(); }
CImportDrill* CImportArena::NewDrill() { return &m_drills.emplace_back(); }

void CImportArena::Clear() {
    m_points.clear();
    m_polylines.clear();
    m_texts.clear();
    m_notches.clear();
    m_drills.clear();
}
