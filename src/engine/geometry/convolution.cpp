#include "engine/geometry/convolution.h"

#include <algorithm>

namespace qlk {

namespace {

void convolve(convolution_loop_t& out, const piece_t& p, const piece_t& q, bool source) {
    const int np = static_cast<int>(p.records.size()), nq = static_cast<int>(q.records.size());
    out.points.clear();
    out.origins.clear();
    out.points.reserve(static_cast<size_t>(np + nq));
    // The top vertex of the reflected Q is the reflection of Q's bottom vertex.
    point_t last{p.records[static_cast<size_t>(p.top)].x - q.records[static_cast<size_t>(q.bottom)].x,
                 p.records[static_cast<size_t>(p.top)].y - q.records[static_cast<size_t>(q.bottom)].y};
    out.min_x = out.max_x = last.x;
    out.min_y = out.max_y = last.y;
    out.points.push_back(last);
    if (source)
        out.origins.push_back(p.top);
    int i = 0, j = 0;  // steps taken along P and Q
    int pi = p.top, qi = q.bottom;
    while (i < np || j < nq) {
        const piece_record_t* pr = i < np ? &p.records[static_cast<size_t>(pi)] : nullptr;
        const piece_record_t* qr = j < nq ? &q.records[static_cast<size_t>(qi)] : nullptr;
        bool take_p, take_q;
        if (pr && qr && pr->code == qr->reversed) {
            const int64_t c = int64_t{pr->dx} * qr->dy - int64_t{pr->dy} * qr->dx;
            if (pr->axis || c == 0) {
                take_p = take_q = true;
            } else {
                take_p = c >= 0;
                take_q = !take_p;
            }
        } else {
            take_p = pr && (!qr || pr->code < qr->reversed);
            take_q = !take_p;
        }
        int32_t origin = 0;
        if (take_p) {
            last = {last.x + pr->dx, last.y + pr->dy};
            origin = pi;
            pi = pr->next;
            ++i;
        }
        if (take_q) {
            last = {last.x - qr->dx, last.y - qr->dy};
            if (!take_p)
                origin = -1 - (qi | ((qr->flags & 1) << 30));
            qi = qr->next;
            ++j;
        }
        if (i == np && j == nq)
            break;  // back at the first vertex
        out.points.push_back(last);
        widen_box(out, last);
        if (source)
            out.origins.push_back(origin);
    }
}

}  // namespace

int direction_code(int32_t dx, int32_t dy) {
    if (dx > 0)
        return dy < 0 ? 0 : (dy > 0 ? 6 : 7);
    if (dx < 0)
        return dy < 0 ? 2 : (dy > 0 ? 4 : 3);
    return dy > 0 ? 5 : 1;
}

int build_piece_records(piece_t& piece, const std::vector<point_t>& points) {
    const int n = static_cast<int>(points.size());
    piece.records.assign(static_cast<size_t>(n), piece_record_t{});
    piece.by_min_x.resize(static_cast<size_t>(n));
    if (n == 0)
        return 0;
    piece.min_x = piece.max_x = points[0].x;
    piece.min_y = piece.max_y = points[0].y;
    piece.bottom = piece.top = 0;
    for (int i = 0; i < n; ++i) {
        const point_t a = points[static_cast<size_t>(i)], b = points[static_cast<size_t>((i + 1) % n)];
        piece_record_t& r = piece.records[static_cast<size_t>(i)];
        r.dx = diff32(b.x, a.x);
        r.dy = diff32(b.y, a.y);
        r.code = static_cast<uint8_t>(direction_code(r.dx, r.dy));
        r.reversed = static_cast<uint8_t>((r.code + 4) % 8);
        r.axis = r.code & 1;
        r.flags &= ~1;
        r.next = (i + 1) % n;
        r.x = a.x;
        r.y = a.y;
        r.min_x = std::min(a.x, b.x);
        r.max_x = std::max(a.x, b.x);
        r.min_y = std::min(a.y, b.y);
        r.max_y = std::max(a.y, b.y);
        widen_box(piece, b);
        const point_t lo = points[static_cast<size_t>(piece.bottom)], hi = points[static_cast<size_t>(piece.top)];
        if (a.y < lo.y || (a.y == lo.y && a.x < lo.x))
            piece.bottom = static_cast<int32_t>(i);
        if (a.y > hi.y || (a.y == hi.y && a.x > hi.x))
            piece.top = static_cast<int32_t>(i);
        piece.by_min_x[static_cast<size_t>(i)] = i;
    }
    std::sort(piece.by_min_x.begin(), piece.by_min_x.end(), [&](int32_t x, int32_t y) {
        return piece.records[static_cast<size_t>(x)].min_x < piece.records[static_cast<size_t>(y)].min_x;
    });
    return n;
}

void convolve_piece_sets(std::vector<convolution_loop_t>& table, const std::vector<piece_t>& a,
                         const std::vector<piece_t>& b) {
    table.resize(a.size() * b.size());
    size_t k = 0;
    for (const piece_t& p : a) {
        for (const piece_t& q : b) {
            if (!p.records.empty() && !q.records.empty())
                convolve(table[k++], p, q, p.source || q.source);
        }
    }
    table.resize(k);
}

void sort_outlines_by_corner(const std::vector<convolution_loop_t>& table, std::vector<int32_t>& references) {
    std::sort(references.begin(), references.end(), [&](int32_t x, int32_t y) {
        const convolution_loop_t& l = table[static_cast<size_t>(x)];
        const convolution_loop_t& r = table[static_cast<size_t>(y)];
        return l.min_x != r.min_x ? l.min_x < r.min_x : l.min_y < r.min_y;
    });
}

}  // namespace qlk
