#include "output/cut_piece_record.h"

#include <algorithm>
#include <cmath>

#include "geometry/rounding.h"
#include "output/plot_driver.h"

using output::Command;
using output::CutNotch;

namespace output {

namespace {

double squared(CPoint u, CPoint v) {
    const double dx = double(u.x) - v.x;
    const double dy = double(u.y) - v.y;
    return dx * dx + dy * dy;
}

}  // namespace

double CutSegmentDistance(CPoint p, CPoint a, CPoint b, CPoint* nearest) {
    CPoint best = squared(p, b) < squared(p, a) ? b : a;
    if (a != b) {
        const double dx = double(b.x) - a.x;
        const double dy = double(b.y) - a.y;
        const double t = ((p.x - double(a.x)) * dx + (p.y - double(a.y)) * dy) / (dx * dx + dy * dy);
        const CPoint foot(geometry::RoundToIntSat(a.x + t * dx), geometry::RoundToIntSat(a.y + t * dy));
        if (foot.x >= std::min(a.x, b.x) && foot.x <= std::max(a.x, b.x) && foot.y >= std::min(a.y, b.y) &&
            foot.y <= std::max(a.y, b.y))
            best = foot;
    }
    if (nearest)
        *nearest = best;
    return std::sqrt(squared(p, best));
}

}  // namespace output

CCutPieceRecord& CCutPieceRecord::operator=(const CCutPieceRecord& other) {
    if (this == &other)
        return *this;
    m_path = other.m_path;
    m_notches = other.m_notches;
    m_marks = other.m_marks;
    m_texts = other.m_texts;
    m_number = other.m_number;
    m_file = other.m_file;
    m_segment_start = other.m_segment_start;
    m_x_offset = other.m_x_offset;
    return *this;
}

void CCutPieceRecord::WritePieceStart(std::string_view dialect) {
    if (dialect == "VX_RS274D")
        write((Command() << 'N' << m_number << "*\r\n").bytes());
    else
        write((Command() << "M15*N" << m_number << "*\r\n").bytes());
}

void CCutPieceRecord::WriteTexts() {
    for (const output::CutText& t : m_texts) {
        // Texts come from style and marker files: GBK without control bytes and
        // without "*", so each stays one record whoever filled it.
        std::string text = output::device_text_bytes(t.text);
        std::replace(text.begin(), text.end(), '*', ' ');
        write((Command() << "M31*X" << t.x << 'Y' << t.y << '*' << text << "*\r\n").bytes());
    }
}

void CCutPieceRecord::WriteMarks() {
    for (const output::CutMark& m : m_marks) {
        const char* code = m.kind == 2 ? "M43" : m.kind == 3 ? "M44" : m.kind == 5 ? "M45" : nullptr;
        if (code)
            write((Command() << "M15X" << m.x << 'Y' << m.y << code << "*\r\n").bytes());
    }
}

int CCutPieceRecord::WritePath() {
    for (const output::CutPathPoint& step : m_path) {
        m_segment_start = CPoint(step.prev_x, step.prev_y);
        m_x_offset = step.x_offset;
        if (step.kind == 1)
            WriteMove(step.x, step.y);
        else
            WriteCut(step.x, step.y);
    }
    return static_cast<int>(m_notches.size());
}

void CCutPieceRecord::WriteMove(int x, int y) {
    write((Command() << "M15*X" << x + m_x_offset << 'Y' << y << "*\r\n").bytes());
}

void CCutPieceRecord::WriteCut(int x, int y) {
    const CPoint s = m_segment_start;
    const CPoint t(x, y);
    std::vector<CutNotch> found;
    for (auto it = m_notches.begin(); it != m_notches.end();) {
        CPoint snapped;
        if (SnapToSegment(it->p[0], m_snap_tolerance, s, t, &snapped)) {
            it->p[0] = snapped;
            found.push_back(*it);
            it = m_notches.erase(it);
        } else {
            ++it;
        }
    }
    // Nearest the segment start first; of equal distances the last found.
    while (!found.empty()) {
        size_t pick = 0;
        for (size_t i = 1; i < found.size(); ++i)
            if (std::hypot(double(found[i].p[0].x) - s.x, double(found[i].p[0].y) - s.y) <=
                std::hypot(double(found[pick].p[0].x) - s.x, double(found[pick].p[0].y) - s.y))
                pick = i;
        const CutNotch& n = found[pick];
        const int x1 = n.p[0].x + m_x_offset;
        write((Command() << "M14*X" << x1 << 'Y' << n.p[0].y << "*M19*X" << n.p[1].x + m_x_offset << 'Y' << n.p[1].y
                         << "*M15*X" << x1 << 'Y' << n.p[0].y << "*\r\n")
                  .bytes());
        found.erase(found.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    write((Command() << "M14*X" << x + m_x_offset << 'Y' << y << "*\r\n").bytes());
}

int CCutPieceRecord::SnapToSegment(CPoint p, double tolerance, CPoint a, CPoint b, CPoint* out) {
    if (p == a || p == b) {
        *out = p;
        return 1;
    }
    CPoint candidate = a;
    double distance = 0.0;
    auto dist = [](CPoint u, CPoint v) { return std::hypot(double(u.x) - v.x, double(u.y) - v.y); };
    if (a == b) {
        distance = dist(p, a);
    } else {
        const double dy = double(b.y) - a.y;
        const double dx = double(a.x) - b.x;
        const double c = -dy * a.x - dx * a.y;
        const double n = dy * dy + dx * dx;
        const double along = dy * p.x + dx * p.y + c;
        const CPoint foot(a.x == b.x ? a.x : geometry::RoundToIntSat((p.x * dx * dx - p.y * dy * dx - dy * c) / n),
                          a.y == b.y ? a.y : geometry::RoundToIntSat((p.y * dy * dy - p.x * dy * dx - dx * c) / n));
        if (foot.x >= std::min(a.x, b.x) && foot.x <= std::max(a.x, b.x) && foot.y >= std::min(a.y, b.y) &&
            foot.y <= std::max(a.y, b.y)) {
            candidate = foot;
            distance = std::sqrt(along * along / n);
        } else {
            const bool b_nearer = dist(p, a) * dist(p, a) > dist(p, b) * dist(p, b);
            candidate = b_nearer ? b : a;
            distance = dist(p, candidate);
        }
    }
    if (distance > tolerance)
        return 0;
    *out = candidate;
    return 1;
}

CRect CCutPieceRecord::GetPathBounds() const {
    if (m_path.empty())
        return {};
    CRect r(m_path[0].x, m_path[0].y, m_path[0].x, m_path[0].y);
    for (const output::CutPathPoint& s : m_path) {
        r.left = std::min(r.left, s.x);
        r.top = std::min(r.top, s.y);
        r.right = std::max(r.right, s.x);
        r.bottom = std::max(r.bottom, s.y);
    }
    return r;
}
