#include "engine/geometry/line_mesh.h"

#include <algorithm>
#include <climits>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

point_t at(const line_mesh_t& m, int r, int j) {
    const mesh_cell_t& c = m.rows[static_cast<size_t>(r)].cells[static_cast<size_t>(j)];
    return {c.x, c.y};
}

int row_count(const line_mesh_t& m) { return static_cast<int>(m.rows.size()); }
int point_count(const line_mesh_t& m) { return m.rows.empty() ? 0 : static_cast<int>(m.rows[0].cells.size()); }

int line_length(const line_mesh_t& m) { return m.rows_are_lines ? point_count(m) : row_count(m); }
point_t line_point(const line_mesh_t& m, int line, int k) { return m.rows_are_lines ? at(m, line, k) : at(m, k, line); }

uint64_t segment_nearest(point_t a, point_t b, point_t p, point_t& out) {
    segment_t s;
    init_segment_with_length(s, a, b);
    rational_t t;
    const uint64_t d = point_segment_distance2(s, p, &t);
    if (t.num == 0)
        out = a;
    else if (t.num == t.den)
        out = b;
    else
        out = edge_point_at_ratio(s, t);
    return d;
}

// Cell test of the quadrilateral (r,j) -> (r+1,j) -> (r+1,j+1) -> (r,j+1).
bool cell_test(const line_mesh_t& m, int r, int j, point_t p, int& code) {
    const bool has_next_row = r + 1 < row_count(m);
    const bool has_next_point = j + 1 < point_count(m);
    if (!has_next_point) {
        const int s = point_side_of_line(at(m, r, j), at(m, r + 1, j), p.x, p.y);
        code = s == side_on ? 0 : (s == side_left ? 5 : 7);
        return s == side_on;
    }
    if (!has_next_row) {
        const int s = point_side_of_line(at(m, r, j + 1), at(m, r, j), p.x, p.y);
        code = s == side_on ? 3 : (s == side_left ? 8 : 6);
        return s == side_on;
    }
    const point_t q[4] = {at(m, r, j), at(m, r + 1, j), at(m, r + 1, j + 1), at(m, r, j + 1)};
    code = 4;
    for (int k = 0; k < 4; ++k) {
        const int s = point_side_of_line(q[k], q[(k + 1) % 4], p.x, p.y);
        if (s == side_left) {
            code = 5 + k;
            return false;
        }
        if (s == side_on)
            code = k;
    }
    return true;
}

bool row_locate(const line_mesh_t& m, int r, point_t p, int& cell, int& code) {
    const auto& cells = m.rows[static_cast<size_t>(r)].cells;
    const int count = static_cast<int>(cells.size());
    const int last = std::max(count - 2, 0);
    if (p.x < cells[0].min_x) {
        code = 5;
        return false;
    }
    if (p.x > cells[static_cast<size_t>(last)].max_x) {
        code = 7;
        return false;
    }
    int lo = 0, hi = last;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (cells[static_cast<size_t>(mid)].min_x <= p.x)
            lo = mid;
        else
            hi = mid - 1;
    }
    for (int j = lo; j >= 0 && cells[static_cast<size_t>(j)].max_x >= p.x; --j) {
        const mesh_cell_t& c = cells[static_cast<size_t>(j)];
        if (p.y < c.min_y || p.y > c.max_y) {
            if (j == lo)
                code = p.y < c.min_y ? 8 : 6;
            continue;
        }
        if (cell_test(m, r, j, p, code)) {
            cell = j;
            return true;
        }
    }
    return false;
}

// Nearest point among one point of every row (index k), earlier rows on ties.
int nearest_of_points(const line_mesh_t& m, bool along_rows, int k, point_t p, point_t& point, uint64_t& d2) {
    int best = -1;
    const int count = along_rows ? row_count(m) : point_count(m);
    for (int i = 0; i < count; ++i) {
        const point_t q = along_rows ? at(m, i, k) : at(m, k, i);
        const auto d = static_cast<uint64_t>(distance2(p, q));
        if (best < 0 || d < d2) {
            best = i;
            d2 = d;
            point = q;
        }
    }
    return best;
}

int nearest_in_cell(const line_mesh_t& m, int r, int j, point_t p, point_t& point, uint64_t& d2) {
    point_t p1, p2;
    uint64_t d1, e2;
    if (m.rows_are_lines) {
        d1 = segment_nearest(at(m, r, j), at(m, r, j + 1), p, p1);
        e2 = segment_nearest(at(m, r + 1, j), at(m, r + 1, j + 1), p, p2);
    } else {
        d1 = segment_nearest(at(m, r, j), at(m, r + 1, j), p, p1);
        e2 = segment_nearest(at(m, r, j + 1), at(m, r + 1, j + 1), p, p2);
    }
    const int base = m.rows_are_lines ? r : j;
    if (e2 < d1) {
        point = p2;
        d2 = e2;
        return base + 1;
    }
    point = p1;
    d2 = d1;
    return base;
}

}  // namespace

void mesh_set_row(line_mesh_t& mesh, int row, const point_list_t& points, int32_t ox, int32_t oy) {
    if (static_cast<int>(mesh.rows.size()) <= row)
        mesh.rows.resize(static_cast<size_t>(row + 1));
    auto& cells = mesh.rows[static_cast<size_t>(row)].cells;
    cells.resize(points.points.size());
    for (size_t i = 0; i < points.points.size(); ++i) {
        cells[i].x = points.points[i].x + ox;
        cells[i].y = points.points[i].y + oy;
    }
    if (row == 0) {
        mesh.min_x = points.min_x + ox;
        mesh.min_y = points.min_y + oy;
        mesh.max_x = points.max_x + ox;
        mesh.max_y = points.max_y + oy;
    } else {
        mesh.min_x = std::min(mesh.min_x, points.min_x + ox);
        mesh.min_y = std::min(mesh.min_y, points.min_y + oy);
        mesh.max_x = std::max(mesh.max_x, points.max_x + ox);
        mesh.max_y = std::max(mesh.max_y, points.max_y + oy);
    }
}

int mesh_prepare(line_mesh_t& m) {
    const int rows = row_count(m);
    if (rows == 0)
        return 0;
    const int n = point_count(m);
    for (const mesh_row_t& row : m.rows) {
        if (static_cast<int>(row.cells.size()) != n)
            return 0;
    }
    if (m.rows_are_lines ? n < 2 : (rows < 2 || n < 1))
        return 0;
    m.min_x = m.min_y = INT32_MAX;
    m.max_x = m.max_y = INT32_MIN;
    const int cell_rows = rows >= 2 ? rows - 1 : rows;
    const int cell_points = n >= 2 ? n - 1 : n;
    for (int r = 0; r < rows; ++r) {
        mesh_row_t& row = m.rows[static_cast<size_t>(r)];
        row.min_y = INT32_MAX;
        row.max_y = INT32_MIN;
        if (r >= cell_rows)
            continue;
        for (int j = 0; j < cell_points; ++j) {
            mesh_cell_t& c = row.cells[static_cast<size_t>(j)];
            c.min_x = c.max_x = c.x;
            c.min_y = c.max_y = c.y;
            auto widen = [&](int rr, int jj) {
                if (rr >= rows || jj >= n)
                    return;
                widen_box(c, at(m, rr, jj));
            };
            widen(r + 1, j);
            widen(r + 1, j + 1);
            widen(r, j + 1);
            row.min_y = std::min(row.min_y, c.min_y);
            row.max_y = std::max(row.max_y, c.max_y);
            widen_box_by_box(m, c);
        }
    }
    return 1;
}

int mesh_locate(const line_mesh_t& m, int32_t x, int32_t y, int& row, int& cell, int& code) {
    if (x < m.min_x || x > m.max_x || y < m.min_y || y > m.max_y) {
        code = x < m.min_x ? 5 : (x > m.max_x ? 7 : (y < m.min_y ? 8 : 6));
        return 0;
    }
    const int rows = row_count(m);
    const int searchable = rows >= 2 ? rows - 1 : rows;
    int lo = 0, hi = searchable - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const int32_t min_y = m.rows[static_cast<size_t>(mid)].min_y;
        if (min_y == y) {
            lo = mid;
            break;
        }
        if (min_y < y)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (m.rows[static_cast<size_t>(lo)].max_y < y) {
        code = 6;
        return 0;
    }
    const point_t p{x, y};
    for (int r = lo; r >= 0; --r) {
        if (r < lo && m.rows[static_cast<size_t>(r)].max_y < y)
            break;
        if (row_locate(m, r, p, cell, code)) {
            row = r;
            return 1;
        }
    }
    return 0;
}

void mesh_nearest_on_line(const line_mesh_t& m, int line, int32_t x, int32_t y, point_t& point, uint64_t& d2) {
    const int count = line_length(m);
    const point_t p{x, y};
    auto axis = [&](point_t q) { return m.rows_are_lines ? q.x : q.y; };
    const int32_t v = m.rows_are_lines ? x : y;
    if (count == 1 || v < axis(line_point(m, line, 0))) {
        point = line_point(m, line, 0);
        d2 = static_cast<uint64_t>(distance2(p, point));
        return;
    }
    if (v > axis(line_point(m, line, count - 1))) {
        point = line_point(m, line, count - 1);
        d2 = static_cast<uint64_t>(distance2(p, point));
        return;
    }
    int lo = 0, hi = count - 2;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (axis(line_point(m, line, mid)) <= v)
            lo = mid;
        else
            hi = mid - 1;
    }
    d2 = segment_nearest(line_point(m, line, lo), line_point(m, line, lo + 1), p, point);
    auto gap2 = [&](point_t q) {
        const int64_t g = int64_t{axis(q)} - v;
        return static_cast<uint64_t>(g * g);
    };
    auto try_segment = [&](int s) {
        point_t q;
        const uint64_t d = segment_nearest(line_point(m, line, s), line_point(m, line, s + 1), p, q);
        if (d < d2) {
            d2 = d;
            point = q;
        }
    };
    for (int s = lo - 1; s >= 0; --s) {
        if (gap2(line_point(m, line, s + 1)) > d2)
            break;
        try_segment(s);
    }
    for (int s = lo + 1; s + 1 < count; ++s) {
        if (gap2(line_point(m, line, s)) > d2)
            break;
        try_segment(s);
    }
}

int mesh_nearest(const line_mesh_t& m, int32_t x, int32_t y, int& line, point_t& point, uint64_t& d2) {
    int r = 0, j = 0, code = 0;
    const point_t p{x, y};
    if (!mesh_locate(m, x, y, r, j, code)) {
        const int last_row = row_count(m) - 1, last_point = point_count(m) - 1;
        if (m.rows_are_lines) {
            if ((code == 5 || code == 7) && y < m.min_y)
                code = 8;
            else if ((code == 5 || code == 7) && y > m.max_y)
                code = 6;
            switch (code) {
            case 5:
                line = nearest_of_points(m, true, 0, p, point, d2);
                return 1;
            case 7:
                line = nearest_of_points(m, true, last_point, p, point, d2);
                return 1;
            case 6:
                line = last_row;
                mesh_nearest_on_line(m, line, x, y, point, d2);
                return 1;
            case 8:
                line = 0;
                mesh_nearest_on_line(m, line, x, y, point, d2);
                return 1;
            default:
                return 0;
            }
        }
        if ((code == 6 || code == 8) && x < m.min_x)
            code = 5;
        else if ((code == 6 || code == 8) && x > m.max_x)
            code = 7;
        switch (code) {
        case 5:
            line = 0;
            mesh_nearest_on_line(m, line, x, y, point, d2);
            return 1;
        case 7:
            line = last_point;
            mesh_nearest_on_line(m, line, x, y, point, d2);
            return 1;
        case 6:
            line = nearest_of_points(m, false, last_row, p, point, d2);
            return 1;
        case 8:
            line = nearest_of_points(m, false, 0, p, point, d2);
            return 1;
        default:
            return 0;
        }
    }
    if (code == 4) {
        line = nearest_in_cell(m, r, j, p, point, d2);
        return 1;
    }
    const bool on_line = m.rows_are_lines ? (code == 1 || code == 3) : (code == 0 || code == 2);
    if (on_line) {
        point = p;
        d2 = 0;
        line = code == 1 ? r + 1 : code == 3 ? r : code == 0 ? j : j + 1;
        return 1;
    }
    if (r + 1 >= row_count(m) || j + 1 >= point_count(m))
        return 0;
    line = nearest_in_cell(m, r, j, p, point, d2);
    int nr = r, nj = j;
    if (m.rows_are_lines)
        nj = code == 0 ? j - 1 : j + 1;
    else
        nr = code == 1 ? r + 1 : r - 1;
    if (nr >= 0 && nj >= 0 && nr + 1 < row_count(m) && nj + 1 < point_count(m)) {
        point_t q;
        uint64_t e;
        const int other = nearest_in_cell(m, nr, nj, p, q, e);
        if (e < d2) {
            d2 = e;
            point = q;
            line = other;
        }
    }
    return 1;
}

void mesh_free_rows(line_mesh_t& mesh) { mesh.rows.clear(); }

}  // namespace qlk
