#include "output/notch_converter.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/rounding.h"

using output::CutNotch;
using output::CutPathPoint;

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;

double length(CPoint a, CPoint b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

// The point `distance` from `from` towards `to`, each coordinate truncated toward zero.
CPoint toward(CPoint from, CPoint to, double distance) {
    const double d = length(from, to);
    if (d == 0)
        return from;
    return {geometry::TruncToIntSat(from.x + (double(to.x) - from.x) * distance / d),
            geometry::TruncToIntSat(from.y + (double(to.y) - from.y) * distance / d)};
}

struct Box64 {
    int64_t left, top, right, bottom;
};

// Neither empty, and an edge of `other` within the ranges of `widened`.
bool boxes_meet(const CRect& other, const Box64& widened) {
    if (other.Width() <= 0 || other.Height() <= 0 || widened.right <= widened.left || widened.bottom <= widened.top)
        return false;
    auto in_x = [&](int64_t x) { return x >= widened.left && x <= widened.right; };
    auto in_y = [&](int64_t y) { return y >= widened.top && y <= widened.bottom; };
    return in_x(other.left) || in_x(other.right) || in_y(other.top) || in_y(other.bottom);
}

CPoint at(const CutPathPoint& s) { return {s.x, s.y}; }

// A copy of `model` that goes to `p`, starting where the step before it ended.
CutPathPoint step_to(const CutPathPoint& model, CPoint p, int kind, CPoint from) {
    CutPathPoint s = model;
    s.x = p.x;
    s.y = p.y;
    s.kind = kind;
    s.prev_x = from.x;
    s.prev_y = from.y;
    return s;
}

// Inserts the detour steps after step i and makes the step that followed
// start where the detour ends, so every step's segment is where the knife goes.
void insert_after(std::vector<CutPathPoint>& path, size_t i, const std::vector<CutPathPoint>& steps) {
    path.insert(path.begin() + static_cast<std::ptrdiff_t>(i + 1), steps.begin(), steps.end());
    const size_t next = i + 1 + steps.size();
    if (next < path.size() && !steps.empty()) {
        path[next].prev_x = steps.back().x;
        path[next].prev_y = steps.back().y;
    }
}

}  // namespace

CNotchConverter::CNotchConverter(std::vector<CCutPieceRecord>& pieces, int mode, double drill_diameter,
                                 double knife_width)
    : m_pieces(pieces), m_mode(mode), m_drill_diameter(drill_diameter), m_knife_width(knife_width) {}

int CNotchConverter::NearestPathSegment(CPoint p, const CCutPieceRecord& piece, double* distance, CPoint* nearest) {
    int best = -1;
    double best_d = 0;
    for (size_t i = 0; i + 1 < piece.m_path.size(); ++i) {
        CPoint foot;
        const double d = output::CutSegmentDistance(p, at(piece.m_path[i]), at(piece.m_path[i + 1]), &foot);
        if (best < 0 || d < best_d) {
            best = static_cast<int>(i);
            best_d = d;
            if (nearest)
                *nearest = foot;
        }
    }
    if (distance)
        *distance = best_d;
    return best;
}

int CNotchConverter::classify(const CCutPieceRecord& piece, const CutNotch& notch) const {
    const double depth = length(notch.p[0], notch.p[1]);
    if (depth >= m_knife_width)
        return kKeep;
    const CRect b = piece.GetPathBounds();
    const int64_t w = geometry::TruncToIntSat(m_knife_width);
    const Box64 widened{int64_t{b.left} - w, int64_t{b.top} - w, int64_t{b.right} + w, int64_t{b.bottom} + w};
    double f = 0;
    bool any = false;
    for (size_t k = 0; k < m_pieces.size(); ++k) {
        if (m_boxes[k] == b || !boxes_meet(m_boxes[k], widened))
            continue;
        double d = 0;
        if (NearestPathSegment(notch.p[0], m_pieces[k], &d, nullptr) < 0)
            continue;
        if (!any || d < f)
            f = d;
        any = true;
    }
    return m_knife_width - depth < f ? kExtend : kConvert;
}

void CNotchConverter::extend(CCutPieceRecord& piece, CutNotch& notch) const {
    const int i = NearestPathSegment(notch.p[0], piece, nullptr, nullptr);
    const CPoint p1 = notch.p[0];
    const CPoint q = toward(notch.p[1], p1, m_knife_width);
    auto& path = piece.m_path;
    const CutPathPoint& model = path[i];
    insert_after(path, i,
                 {step_to(model, p1, 0, at(model)), step_to(model, q, 0, p1), step_to(model, p1, 1, q)});
    notch.p[0] = q;
}

void CNotchConverter::merge(CCutPieceRecord& piece, const CutNotch& notch) const {
    auto& path = piece.m_path;
    const int n = static_cast<int>(path.size());
    const int i = NearestPathSegment(notch.p[0], piece, nullptr, nullptr);
    const double h = length(notch.p[0], notch.p[2]);
    // Walks the outline from P1 until half the notch width is covered; `dir`
    // +1 goes through steps i+1, i+2 ..., -1 through i, i-1 ...
    auto walk = [&](int dir, int& last) {
        CPoint from = notch.p[0];
        int index = dir > 0 ? (i + 1) % n : i;
        double total = 0;
        for (int guard = 0; guard < n; ++guard) {
            const CPoint to = at(path[index]);
            const double d = length(from, to);
            if (total + d >= h) {
                last = index;
                return toward(from, to, h - total);
            }
            total += d;
            from = to;
            index = ((index + dir) % n + n) % n;
        }
        last = ((index - dir) % n + n) % n;
        return from;
    };
    int f = 0;
    int b = 0;
    const CPoint far = walk(+1, f);
    const CPoint back = walk(-1, b);
    const CutPathPoint model = path[b];
    std::vector<CutPathPoint> kept;
    int b_at = -1;
    for (int k = 0; k < n; ++k) {
        const int from_b = ((k - b) % n + n) % n;
        const int f_from_b = ((f - b) % n + n) % n;
        if (from_b > 0 && from_b < f_from_b)
            continue;  // strictly between b and f, going forward from b
        if (k == b)
            b_at = static_cast<int>(kept.size());
        kept.push_back(path[k]);
    }
    path = std::move(kept);
    insert_after(path, static_cast<size_t>(b_at),
                 {step_to(model, back, 0, at(model)), step_to(model, notch.p[1], 0, back),
                  step_to(model, far, 0, notch.p[1])});
}

void CNotchConverter::slant(CCutPieceRecord& piece, const CutNotch& notch) const {
    auto& path = piece.m_path;
    const int n = static_cast<int>(path.size());
    const int i = NearestPathSegment(notch.p[0], piece, nullptr, nullptr);
    const CPoint a = at(path[i]);
    const CPoint b = at(path[(i + 1) % n]);
    const double theta = std::atan2(double(b.y) - a.y, double(b.x) - a.x) / kDegToRad;
    const double depth = length(notch.p[0], notch.p[1]);
    const double angle = (theta - 45.0) * kDegToRad;
    const CPoint p1 = notch.p[0];
    const CPoint v(geometry::RoundToIntSat(p1.x + depth * std::cos(angle)),
                   geometry::RoundToIntSat(p1.y + depth * std::sin(angle)));
    const CutPathPoint model = path[(i + 1) % n];
    insert_after(path, static_cast<size_t>(i),
                 {step_to(model, p1, 0, a), step_to(model, v, 0, p1), step_to(model, p1, 1, v)});
}

void CNotchConverter::drill(CCutPieceRecord& piece, const CutNotch& notch) const {
    const CPoint at_point = toward(notch.p[0], notch.p[1], m_drill_diameter / 2);
    // Marks carry the page offset; take the one of the step the notch is cut on.
    const int i = NearestPathSegment(notch.p[0], piece, nullptr, nullptr);
    const int offset = piece.m_path[(i + 1) % piece.m_path.size()].x_offset;
    piece.m_marks.push_back({at_point.x + offset, at_point.y, 2});
}

void CNotchConverter::Convert() {
    m_boxes.clear();
    for (const CCutPieceRecord& piece : m_pieces)
        m_boxes.push_back(piece.GetPathBounds());
    for (CCutPieceRecord& piece : m_pieces) {
        // Without a segment there is nowhere to put a detour or a mark.
        if (piece.m_path.size() < 2)
            continue;
        std::vector<int> classes;
        for (const CutNotch& notch : piece.m_notches)
            classes.push_back(classify(piece, notch));
        // A notch of depth 0 has no direction: it is written as it is.
        auto has_depth = [](const CutNotch& n) { return n.p[0] != n.p[1]; };
        for (size_t k = 0; k < piece.m_notches.size(); ++k)
            if (classes[k] == kExtend && has_depth(piece.m_notches[k]))
                extend(piece, piece.m_notches[k]);
        if (m_mode < output::kNotchMerge || m_mode > output::kNotchDrillAllI)
            continue;
        std::vector<CutNotch> kept;
        for (size_t k = 0; k < piece.m_notches.size(); ++k) {
            const CutNotch notch = piece.m_notches[k];
            const bool convert = classes[k] == kConvert && has_depth(notch) &&
                                 (m_mode != output::kNotchDrillAllI || notch.kind == 3);
            if (!convert) {
                kept.push_back(notch);
                continue;
            }
            switch (m_mode) {
            case output::kNotchMerge: merge(piece, notch); break;
            case output::kNotchSlant: slant(piece, notch); break;
            default: drill(piece, notch); break;
            }
        }
        piece.m_notches = std::move(kept);
    }
}

void ConvertSmallNotches(std::vector<CCutPieceRecord>& pieces, int mode, double drill_diameter, double knife_width) {
    CNotchConverter(pieces, mode, drill_diameter, knife_width).Convert();
}
