#include "engine/geometry/polygon_clipper.h"

#include <algorithm>

#include "engine/geometry/overlap.h"
#include "engine/geometry/planar_split.h"

namespace qlk {

namespace {

bool boxes_meet(const std::vector<point_t>& a, const std::vector<point_t>& b) {
    point_list_t la, lb;
    la.points = a;
    lb.points = b;
    compute_bounds(la);
    compute_bounds(lb);
    return la.min_x <= lb.max_x && lb.min_x <= la.max_x && la.min_y <= lb.max_y && lb.min_y <= la.max_y;
}

point_list_t as_list(const std::vector<point_t>& pts) {
    point_list_t l;
    l.points = pts;
    if (!pts.empty())
        compute_bounds(l);
    return l;
}

// Inside test of a point that may lie half way between grid points: both
// operands doubled.
int classify_doubled(const point_list_t& doubled, point_t twice_p) { return point_in_polygon(doubled, twice_p); }

point_list_t doubled(const std::vector<point_t>& pts) {
    point_list_t l;
    for (const point_t p : pts)
        l.points.push_back({2 * p.x, 2 * p.y});
    if (!l.points.empty())
        compute_bounds(l);
    return l;
}

bool on_path(const std::vector<point_t>& path, bool closed, point_t p) {
    const size_t n = path.size();
    const size_t m = closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < m; ++i) {
        const point_t a = path[i], b = path[(i + 1) % n];
        if (orientation_sign(a, b, p) == side_on && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
            std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y))
            return true;
    }
    return false;
}

// The first point of a path that is not on the other outline's boundary.
int first_off_boundary_class(const std::vector<point_t>& pts, const std::vector<point_t>& outline) {
    const point_list_t l = as_list(outline);
    for (const point_t p : pts) {
        const int c = point_in_polygon(l, p);
        if (c != 0)
            return c;
    }
    return 0;
}

int classify_by_area(const std::vector<point_t>& subject, const std::vector<point_t>& clip) {
    edge_list_t ps, pc;
    copy_polygon(ps, subject);
    copy_polygon(pc, clip);
    const int64_t v = overlap_area(ps, pc), u = overlap_area(pc, ps);
    const double as = static_cast<double>(outline_area2(subject)), ac = static_cast<double>(outline_area2(clip));
    auto ratio = [&](double area) {
        if (area <= 0)
            return 1.0;
        double r = static_cast<double>(v) / area;
        if (u != v)
            r = (r > 0.5 ? static_cast<double>(std::max(u, v)) : static_cast<double>(std::min(u, v))) / area;
        // A tiny outline just short of the overlap counts as covered.
        if (area < 1000 && area - static_cast<double>(std::max(u, v)) <= 2)
            r = 1;
        return r;
    };
    const double m = ratio(as), h = ratio(ac);
    if (1 - m >= 0.005) {
        if (1 - h < 0.005)
            return 1;
        if (m < 0.005 || h < 0.005)
            return 3;
        return 0;
    }
    return 1 - h >= 0.005 ? 2 : 4;
}

// Runs of kept sub-edges of an open subject (keep tests doubled midpoints);
// an open clip also cuts the subject at every vertex on its line.
template <class Keep>
void open_runs(std::vector<clip_piece_t>& pieces, const std::vector<point_t>& s, const std::vector<point_t>& clip,
               bool clip_closed, Keep keep) {
    clip_piece_t current;
    current.closed = 0;
    auto flush = [&]() {
        if (current.outline.count() >= 2)
            pieces.push_back(current);
        current.outline.points.clear();
    };
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        const point_t a = s[i], b = s[i + 1];
        if (!clip_closed && i > 0 && on_path(clip, false, a))
            flush();
        if (keep(point_t{a.x + b.x, a.y + b.y})) {
            if (current.outline.points.empty())
                current.outline.points.push_back(a);
            current.outline.points.push_back(b);
        } else {
            flush();
        }
    }
    flush();
}

void finish_pieces(polygon_clipper_t& c) {
    std::vector<clip_piece_t> kept;
    for (clip_piece_t& p : c.pieces) {
        // Pieces over the limit ended the call with 5 before this; one of
        // exactly the limit is whole, not cut short, and stays.
        point_list_t& l = p.outline;
        if (c.remove_collinear) {
            scan_outline(*c.scanner, l, p.closed);
        } else {
            c.scanner->list = &l;
            c.scanner->closed = p.closed;
            if (scanner_mark_short_edges(*c.scanner, 0))
                scanner_compact(*c.scanner);
        }
        if (p.closed && !outline_is_clockwise(l.points))
            reverse_points(l);
        if (l.points.empty())
            continue;
        compute_bounds(l);
        loop_removal_options_t o;
        o.closed = p.closed;
        o.mode = 2;
        o.remove_collinear = c.remove_collinear;
        if (remove_loops(*c.remover, l, o))
            copy_outline(l, c.remover->work);
        if (l.count() >= (p.closed ? 3 : 2))
            kept.push_back(std::move(p));
    }
    c.pieces = std::move(kept);
}

}  // namespace

void clipper_init(polygon_clipper_t& c, outline_scanner_t& scanner, loop_remover_t& remover) {
    c = polygon_clipper_t{};
    c.scanner = &scanner;
    c.remover = &remover;
}

int clip_two(polygon_clipper_t& c, const std::vector<point_t>& subject, int subject_closed,
             const std::vector<point_t>& clip, int clip_closed) {
    c.pieces.clear();
    if (subject.empty() || clip.empty() || !boxes_meet(subject, clip))
        return 3;
    if (!subject_closed && !clip_closed && subject == clip)
        return 4;
    std::vector<point_t> s = subject, k = clip;
    const split_result_t met = split_paths({{&s, subject_closed != 0}, {&k, clip_closed != 0}});
    if (subject_closed && met.across) {
        arrangement_t a;
        build_arrangement(a, {{&s, true, 0}, {&k, clip_closed != 0, 1}});
        auto inside = [clip_closed](int64_t ws, int64_t wc) { return ws < 0 && (!clip_closed || wc == 0); };
        // Pieces that touch in one point come out separate; a hole left by a
        // clip touching the subject's boundary from inside is joined to the
        // outer loop instead (loop removal then pulls the pinch apart).
        auto loops = region_boundary_loops(a, inside, false, !clip_closed);
        if (std::any_of(loops.begin(), loops.end(), [](const auto& l) { return shoelace_sum(l) > 0; }))
            loops = region_boundary_loops(a, inside, true, !clip_closed);
        for (const auto& loop : loops) {
            if (shoelace_sum(loop) >= 0)
                continue;  // holes and slivers of zero area
            if (static_cast<int>(loop.size()) > clip_point_limit)
                return 5;
            c.pieces.push_back({as_list(loop), 1});
        }
    } else if (!subject_closed && met.across) {
        if (clip_closed) {
            const point_list_t twice = doubled(clip);
            open_runs(c.pieces, s, k, true, [&](point_t mid2) { return classify_doubled(twice, mid2) != 1; });
        } else {
            open_runs(c.pieces, s, k, false, [](point_t) { return true; });
        }
        for (const clip_piece_t& p : c.pieces) {
            if (p.outline.count() > clip_point_limit)
                return 5;
        }
    }
    finish_pieces(c);
    if (subject_closed && c.pieces.size() == 1) {
        // A clip that only touches the subject cuts nothing: report it as
        // not crossing, so that clip_many keeps it queued for later pieces.
        point_list_t whole = as_list(subject);
        if (c.pieces[0].outline.count() == whole.count() && outlines_match(c.pieces[0].outline, whole, 1, 0))
            c.pieces.clear();
    }
    if (!c.pieces.empty())
        return 0;
    if (subject_closed && !met.across) {
        // Apart or nested without contact: exact point tests, so that a clip
        // a unit inside the subject's boundary still leaves that ring.
        if (first_off_boundary_class(clip, subject) == 1)
            return 1;
        return clip_closed && first_off_boundary_class(subject, clip) == 1 ? 2 : 3;
    }
    if (subject_closed && clip_closed)
        return classify_by_area(subject, clip);
    if (subject_closed)
        return first_off_boundary_class(clip, subject) == 1 ? 1 : 3;
    if (!clip_closed)
        return 3;
    return point_in_polygon(as_list(clip), subject.front()) == 1 ? 2 : 3;
}

int clip_many(polygon_clipper_t& c) {
    std::vector<clip_piece_t> current = std::move(c.pieces);
    std::vector<clip_piece_t> clips = std::move(c.queue);
    c.queue.clear();
    for (;;) {
        std::vector<clip_piece_t> requeued;
        bool produced = false;
        for (const clip_piece_t& clip : clips) {
            std::vector<clip_piece_t> next;
            bool queued = false;
            for (const clip_piece_t& piece : current) {
                const int r = clip_two(c, piece.outline.points, piece.closed, clip.outline.points, clip.closed);
                if (r == 0) {
                    produced = true;
                    next.insert(next.end(), c.pieces.begin(), c.pieces.end());
                } else if (r == 1 || r == 3) {
                    next.push_back(piece);
                    if (r == 1 && !queued) {
                        requeued.push_back(clip);
                        queued = true;
                    }
                } else if (r == 5) {
                    c.pieces.clear();
                    return 5;
                }
            }
            current = std::move(next);
        }
        if (requeued.empty() || !produced)
            break;
        clips = std::move(requeued);
    }
    c.pieces = std::move(current);
    return c.pieces.empty() ? 5 : 0;
}

}  // namespace qlk
