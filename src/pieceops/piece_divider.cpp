#include "pieceops/piece_divider.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "geometry/rounding.h"
#include "geometry/sort_indices.h"

namespace pieceops {
namespace {

CPoint trunc_point(CDblPoint p) {
    return {geometry::TruncToIntSat(p.x), geometry::TruncToIntSat(p.y)};
}

CPoint round_point(CDblPoint p) {
    return {geometry::RoundToIntClamped(p.x), geometry::RoundToIntClamped(p.y)};
}

CDblPoint mid_point(CDblPoint a, CDblPoint b) {
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

// The claimed fragments in ascending distance of their chord's midpoint from
// `from`, each forward when its last point lies farther from `from` than its
// first, else reversed, appended to `points`.
void append_by_distance(CDblPoint from, const std::vector<const CDivFragment*>& claimed,
                        std::vector<CDblPoint>& points) {
    std::vector<double> keys;
    keys.reserve(claimed.size());
    for (const CDivFragment* f : claimed) {
        const auto& pts = f->m_pPoints;
        keys.push_back(pts.empty() ? 0.0 : CPieceDivider::Distance(from, mid_point(pts.front(), pts.back())));
    }
    for (int index : geometry::SortIndicesAscending(keys)) {
        const auto& pts = claimed[index]->m_pPoints;
        if (pts.empty())
            continue;
        if (CPieceDivider::Distance(pts.back(), from) > CPieceDivider::Distance(pts.front(), from))
            points.insert(points.end(), pts.begin(), pts.end());
        else
            points.insert(points.end(), pts.rbegin(), pts.rend());
    }
}

}  // namespace

int CPieceDivider::Divide(std::vector<CDivPiece>& out) const {
    if (m_pPiece == nullptr)
        return 1;
    const CDivPieceD piece(*m_pPiece);
    std::vector<CDivPieceD> parts;
    DividePiece(piece, parts);
    const CDivContour& source_out = m_pPiece->m_borderOut;
    const CDivGrain& source_grain = m_pPiece->m_grain;
    for (const CDivPieceD& part : parts) {
        CDivPiece& made = out.emplace_back();
        made.m_borderOut.SetPointsD(part.m_borderOut.m_pBorder, part.m_borderOut.m_pSeam);
        made.m_borderOut.m_bHasSeam = part.m_borderOut.m_bHasSeam;
        made.m_borderOut.m_pSource = source_out.m_pSource;
        made.m_borderOut.m_nType = source_out.m_nType;
        made.m_borderOut.m_ptS = source_out.m_ptS;
        made.m_borderOut.m_ptE = source_out.m_ptE;
        for (const CDivContourD& border : part.m_lstInnerBorder) {
            CDivContour& c = made.m_lstInnerBorder.emplace_back();
            c.SetPointsD(border.m_pBorder, border.m_pSeam);
            c.m_bHasSeam = border.m_bHasSeam;
            c.m_nType = border.m_nType;
            c.m_pSource = border.m_pSource;
            c.m_anTag = border.m_anTag;
            c.m_ptS = trunc_point(border.m_ptS);
            c.m_ptE = trunc_point(border.m_ptE);
        }
        for (const CDivPolylineD& guide : part.m_lstGuide) {
            CDivPolyline& g = made.m_lstGuide.emplace_back();
            g.SetPointsD(guide.m_pPoints);
            g.m_nType = guide.m_nType;
            g.m_pSource = guide.m_pSource;
            g.m_anTag = guide.m_anTag;
            g.m_ptS = trunc_point(guide.m_ptS);
            g.m_ptE = trunc_point(guide.m_ptE);
        }
        made.m_grain.m_ptGrain1 = trunc_point(part.m_grain.m_ptGrain1);
        made.m_grain.m_ptGrain2 = trunc_point(part.m_grain.m_ptGrain2);
        made.m_grain.m_pSource = source_grain.m_pSource;
        made.m_grain.m_nType = source_grain.m_nType;
        made.m_grain.m_ptS = source_grain.m_ptS;
        made.m_grain.m_ptE = source_grain.m_ptE;
        made.m_grain.m_anTag = source_grain.m_anTag;
        made.m_nGrainMode = part.m_nGrainMode;
        for (const CDivItemD& element : part.m_lstElement) {
            CDivItem& e = made.m_lstElement.emplace_back();
            e.m_ptS = round_point(element.m_ptS);
            e.m_ptE = round_point(element.m_ptE);
            e.m_nType = element.m_nType;
            e.m_pSource = element.m_pSource;
            e.m_anTag = element.m_anTag;
        }
        for (const CDivideGuide& guide : part.m_lstDivideGuide) {
            CDivideGuide& d = made.m_lstDivideGuide.emplace_back();
            d.Copy(guide);
            d.m_anTag = guide.m_anTag;
        }
    }
    return 1;
}

int CPieceDivider::DividePiece(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const {
    FragmentList loops;
    FragmentList seam_contours;
    std::vector<CDivContourD> uncut;
    SplitBorders(piece, loops, seam_contours, uncut);
    BuildParts(piece, loops, seam_contours, uncut, parts);
    DivideGrain(piece, parts);
    DivideGuides(piece, parts);
    DivideElements(piece, parts);
    DivideDivideGuides(piece, parts);
    NormalizeParts(parts);
    return 1;
}

void CPieceDivider::SplitBySide(std::span<const CDblPoint> points, FragmentList& a, FragmentList& b,
                                bool negate) const {
    FragmentList fragments;
    CutClosedPolyline(points, fragments);
    const double whole = negate ? -SignedArea(points) : SignedArea(points);
    for (CDivFragment& f : fragments) {
        const double product = SignedArea(f.m_pPoints) * whole;
        if (product > 0)
            a.push_back(std::move(f));
        else if (product < 0)
            b.push_back(std::move(f));
    }
}

void CPieceDivider::SplitBorders(const CDivPieceD& piece, FragmentList& loops, FragmentList& seam_contours,
                                 std::vector<CDivContourD>& uncut) const {
    FragmentList seam_a;
    FragmentList seam_b;
    FragmentList out_a;
    FragmentList out_b;
    const bool has_seam = piece.m_borderOut.m_bHasSeam != 0;
    if (has_seam)
        SplitBySide(piece.m_borderOut.m_pSeam, seam_a, seam_b, false);
    SplitBySide(piece.m_borderOut.m_pBorder, out_a, out_b, false);

    for (const CDivContourD& border : piece.m_lstInnerBorder) {
        FragmentList ba;
        FragmentList bb;
        SplitBySide(border.m_pBorder, ba, bb, true);
        if (ba.empty() && bb.empty()) {
            CDivContourD kept;
            kept.m_pBorder = border.m_pBorder;
            if (border.m_bHasSeam == 1) {
                FragmentList sa;
                FragmentList sb;
                SplitBySide(border.m_pSeam, sa, sb, true);
                if (sa.empty() && sb.empty()) {
                    kept.m_pSeam = border.m_pSeam;
                } else {
                    FragmentList seam_loops;
                    JoinFragments(sb, sa, seam_loops);
                    if (!seam_loops.empty())
                        kept.m_pSeam = seam_loops.back().m_pPoints;
                }
            }
            kept.m_nType = border.m_nType;
            kept.m_bHasSeam = border.m_bHasSeam;
            kept.m_pSource = border.m_pSource;
            kept.m_anTag = border.m_anTag;
            kept.m_ptS = CDblPoint(trunc_point(border.m_ptS));
            kept.m_ptE = CDblPoint(trunc_point(border.m_ptE));
            uncut.push_back(std::move(kept));
            continue;
        }
        // A crossed hole opens into the outline and the seam line of the parts.
        FragmentList sa;
        FragmentList sb;
        if (border.m_bHasSeam == 1)
            SplitBySide(border.m_pSeam, sa, sb, true);
        const bool seam_split = !sa.empty() || !sb.empty();
        const FragmentList& to_seam_a = seam_split ? sa : ba;
        const FragmentList& to_seam_b = seam_split ? sb : bb;
        seam_a.insert(seam_a.end(), to_seam_a.begin(), to_seam_a.end());
        seam_b.insert(seam_b.end(), to_seam_b.begin(), to_seam_b.end());
        out_a.insert(out_a.end(), ba.begin(), ba.end());
        out_b.insert(out_b.end(), bb.begin(), bb.end());
    }

    if (m_nSeamWidth > 0) {
        AddSeamAllowance(out_a);
        AddSeamAllowance(out_b);
    }

    if (!has_seam) {
        JoinFragments(out_a, out_b, loops);
        return;
    }
    FragmentList seam_loops;
    JoinFragments(seam_a, seam_b, seam_loops);
    JoinFragments(out_a, out_b, loops);
    // Unbounded, so a comb-shaped seam line with many teeth keeps every loop.
    std::vector<bool> claimed(seam_loops.size(), false);
    for (const CDivFragment& loop : loops) {
        std::vector<const CDivFragment*> mine;
        for (size_t i = 0; i < seam_loops.size(); ++i) {
            int tally = 0;
            if (!claimed[i] && FragmentInside(seam_loops[i], loop, tally) == 1) {
                claimed[i] = true;
                mine.push_back(&seam_loops[i]);
            }
        }
        seam_contours.push_back(ConcatSeamLoops(loop, mine));
    }
}

void CPieceDivider::AddSeamAllowance(FragmentList& fragments) const {
    if (m_nSeamWidth < 1)
        return;
    for (CDivFragment& f : fragments)
        f = ExtendFragment(f);
}

void CPieceDivider::SeamOffset(CPoint s, CPoint e, int32_t width, int32_t& dx, int32_t& dy) {
    if (s == e) {
        dx = 0;
        dy = 0;
        return;
    }
    const double ex = static_cast<double>(e.x) - s.x;
    const double ey = static_cast<double>(e.y) - s.y;
    const double length = std::hypot(ex, ey);
    dx = geometry::TruncToIntSat(width * (static_cast<double>(s.y) - e.y) / length);
    dy = geometry::TruncToIntSat(width * ex / length);
}

CDivFragment CPieceDivider::ExtendFragment(const CDivFragment& fragment) const {
    if (fragment.m_pPoints.empty())
        return fragment;
    int32_t dx = 0;
    int32_t dy = 0;
    SeamOffset(m_ptS, m_ptE, m_nSeamWidth, dx, dy);
    // The offset points away from the fragment's body, across the cut line.
    if (fragment.m_pPoints.size() > 1 && Side(fragment.m_pPoints[1]) == 1) {
        dx = -dx;
        dy = -dy;
    }
    std::vector<CDblPoint> points;
    points.reserve(fragment.m_pPoints.size() + 2);
    const CDblPoint shift(dx, dy);
    points.push_back(fragment.m_pPoints.front() + shift);
    points.insert(points.end(), fragment.m_pPoints.begin(), fragment.m_pPoints.end());
    points.push_back(fragment.m_pPoints.back() + shift);
    CDivFragment extended = fragment;
    extended.m_pPoints = std::move(points);
    return extended;
}

void CPieceDivider::JoinFragments(const FragmentList& a, const FragmentList& b, FragmentList& loops) const {
    loops.clear();
    std::vector<double> keys;
    keys.reserve(a.size());
    for (const CDivFragment& f : a)
        keys.push_back(std::abs(SignedArea(f.m_pPoints)));
    std::vector<bool> taken(b.size(), false);
    for (int index : geometry::SortIndicesAscending(keys)) {
        const CDivFragment& p = a[index];
        std::vector<const CDivFragment*> claimed;
        for (size_t i = 0; i < b.size(); ++i) {
            int tally = 0;
            if (!taken[i] && FragmentInside(b[i], p, tally) == 1 && ChordWithin(b[i], p) == 1) {
                taken[i] = true;
                claimed.push_back(&b[i]);
            }
        }
        loops.push_back(MergeIntoLoop(p, claimed));
    }
}

CDivFragment CPieceDivider::MergeIntoLoop(const CDivFragment& main,
                                          const std::vector<const CDivFragment*>& claimed) const {
    CDivFragment loop(main.m_pPoints, main.m_nSide);
    if (!main.m_pPoints.empty())
        append_by_distance(main.m_pPoints.back(), claimed, loop.m_pPoints);
    return loop;
}

CDivFragment CPieceDivider::ConcatSeamLoops(const CDivFragment& outline_loop,
                                            const std::vector<const CDivFragment*>& claimed) const {
    CDivFragment seam({}, outline_loop.m_nSide);
    if (!outline_loop.m_pPoints.empty())
        append_by_distance(outline_loop.m_pPoints.back(), claimed, seam.m_pPoints);
    return seam;
}

int CPieceDivider::BuildParts(const CDivPieceD& piece, const FragmentList& loops, const FragmentList& seam_contours,
                              const std::vector<CDivContourD>& uncut, std::vector<CDivPieceD>& parts) const {
    const bool has_seam = piece.m_borderOut.m_bHasSeam != 0;
    for (size_t i = 0; i < loops.size(); ++i) {
        const CDivFragment& loop = loops[i];
        CDivPieceD& part = parts.emplace_back();
        part.m_nSide = loop.m_nSide;
        part.m_borderOut.m_bHasSeam = piece.m_borderOut.m_bHasSeam;
        part.m_borderOut.m_pBorder = loop.m_pPoints;
        if (has_seam && i < seam_contours.size())
            part.m_borderOut.m_pSeam = seam_contours[i].m_pPoints;
        part.m_borderOut.m_nType = piece.m_borderOut.m_nType;
        part.m_borderOut.m_pSource = piece.m_borderOut.m_pSource;
        for (const CDivContourD& border : uncut) {
            const auto& pts = border.m_pBorder;
            if (pts.size() <= 2)
                continue;
            const int t = PointInPolygon(loop.m_pPoints, pts[1]) + PointInPolygon(loop.m_pPoints, pts[2]) +
                          PointInPolygon(loop.m_pPoints, pts.back());
            // A copy per part: a hole lying in two parts (the allowance strip
            // overlaps the other side) must not be one record shared by both.
            if (t > 0)
                part.m_lstInnerBorder.push_back(border);
        }
    }
    return 1;
}

void CPieceDivider::NormalizeParts(std::vector<CDivPieceD>& parts) {
    double sx = 0;
    double sy = 0;
    for (CDivPieceD& part : parts) {
        const DivBox box = BoundingBox(part.m_borderOut.m_pBorder);
        if (box.min_x < 0)
            sx = -box.min_x;
        if (box.min_y < 0)
            sy = -box.min_y;
        part.Translate(sx, sy);
    }
}

void CPieceDivider::DivideGrain(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const {
    for (CDivPieceD& part : parts) {
        if (piece.m_nGrainMode == 1) {
            FitGrainToPart(piece, part);
        } else {
            const DivBox box = BoundingBox(part.m_borderOut.m_pBorder);
            const double w = box.max_x - box.min_x;
            const double mid_y = (box.min_y + box.max_y) / 2.0;
            part.m_grain.m_ptGrain1 = {box.min_x + 0.25 * w, mid_y};
            part.m_grain.m_ptGrain2 = {box.min_x + 0.75 * w, mid_y};
            part.m_grain.m_nType = piece.m_grain.m_nType;
            part.m_grain.m_pSource = piece.m_grain.m_pSource;
            part.m_grain.m_ptS = piece.m_grain.m_ptS;
            part.m_grain.m_ptE = piece.m_grain.m_ptE;
        }
        part.m_nGrainMode = piece.m_nGrainMode;
    }
}

void CPieceDivider::FitGrainToPart(const CDivPieceD& piece, CDivPieceD& part) const {
    const CDblPoint g1 = piece.m_grain.m_ptGrain1;
    const CDblPoint g2 = piece.m_grain.m_ptGrain2;
    const auto& outline = part.m_borderOut.m_pBorder;
    const DivBox box = BoundingBox(outline);
    const CDblPoint centre{(box.min_x + box.max_x) / 2.0, (box.min_y + box.max_y) / 2.0};
    const CDblPoint left_mid{box.min_x, centre.y};
    double a = 0;
    double b = 0;
    double c = 0;
    ParallelLineThrough(g1, g2, centre, a, b, c);
    const size_t n = outline.size();
    std::vector<int> signs(n);
    for (size_t i = 0; i < n; ++i)
        signs[i] = LineSide(outline[i], a, b, c);
    std::optional<CDblPoint> nearest;
    std::optional<CDblPoint> farthest;
    double near_d = 0;
    double far_d = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        if (signs[i] * signs[j] != -1)
            continue;
        CDblPoint x;
        CDblPoint unused;
        if (IntersectLine(outline[i], outline[j], a, b, c, x, unused) != 1)
            continue;
        const double d = Distance(x, left_mid);
        if (!nearest) {
            nearest = farthest = x;
            near_d = far_d = d;
            continue;
        }
        if (d > far_d) {
            farthest = x;
            far_d = d;
        }
        if (d < near_d) {
            nearest = x;
            near_d = d;
        }
    }
    if (nearest) {
        part.m_grain.m_ptGrain1 = *nearest;
        part.m_grain.m_ptGrain2 = *farthest;
        return;
    }
    // The fitted line misses the outline: keep the grain direction with the
    // stretch of that line inside the part's box, or, with no direction at
    // all, the middle of the box.
    const double ux = g2.x - g1.x;
    const double uy = g2.y - g1.y;
    double t_lo = -std::numeric_limits<double>::infinity();
    double t_hi = std::numeric_limits<double>::infinity();
    auto clip = [&](double origin, double dir, double lo, double hi) {
        if (dir == 0)
            return;
        double t1 = (lo - origin) / dir;
        double t2 = (hi - origin) / dir;
        if (t1 > t2)
            std::swap(t1, t2);
        t_lo = std::max(t_lo, t1);
        t_hi = std::min(t_hi, t2);
    };
    clip(centre.x, ux, box.min_x, box.max_x);
    clip(centre.y, uy, box.min_y, box.max_y);
    if ((ux == 0 && uy == 0) || !std::isfinite(t_lo) || !std::isfinite(t_hi)) {
        part.m_grain.m_ptGrain1 = {box.min_x, centre.y};
        part.m_grain.m_ptGrain2 = {box.max_x, centre.y};
        return;
    }
    part.m_grain.m_ptGrain1 = {centre.x + t_lo * ux, centre.y + t_lo * uy};
    part.m_grain.m_ptGrain2 = {centre.x + t_hi * ux, centre.y + t_hi * uy};
}

void CPieceDivider::DivideGuides(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const {
    for (const CDivPolylineD& guide : piece.m_lstGuide) {
        std::vector<CDivPolylineD> lines;
        FragmentList pieces;
        if (CutOpenPolyline(guide.m_pPoints, pieces) == 1) {
            for (CDivFragment& f : pieces) {
                CDivPolylineD& line = lines.emplace_back(guide);
                line.m_pPoints = std::move(f.m_pPoints);
                line.m_nSide = f.m_nSide;
            }
        } else {
            CDivPolylineD& line = lines.emplace_back(guide);
            line.m_nSide = 0;
        }
        for (CDivPolylineD& line : lines) {
            for (CDivPieceD& part : parts) {
                if (GuideInPart(line, part) == 1) {
                    part.m_lstGuide.push_back(std::move(line));
                    break;
                }
            }
        }
    }
}

void CPieceDivider::DivideElements(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const {
    // A point mark is placed by its start point; a two-point element likewise.
    for (const CDivItemD& element : piece.m_lstElement) {
        for (CDivPieceD& part : parts) {
            if (PointInPolygon(part.m_borderOut.m_pBorder, element.m_ptS) >= 0) {
                part.m_lstElement.push_back(element);
                break;
            }
        }
    }
}

void CPieceDivider::ClipPolylineToPart(const CDivPolyline& source, const CDivPieceD& part,
                                       CDivPolyline& target) const {
    const std::vector<CDblPoint> points = ToDblPoints(source.m_pPoints);
    FragmentList candidates;
    if (CutOpenPolyline(points, candidates) != 1)
        candidates.assign(1, CDivFragment(points));
    target.m_pPoints.clear();
    for (const CDivFragment& candidate : candidates) {
        if (PolylineInPart(candidate.m_pPoints, part) == 1) {
            target.m_pPoints = ToIntPoints(candidate.m_pPoints);
            break;
        }
    }
    target.m_nType = source.m_nType;
    target.m_pSource = source.m_pSource;
    target.m_anTag = source.m_anTag;
    target.m_ptS = source.m_ptS;
    target.m_ptE = source.m_ptE;
}

int CPieceDivider::DivideGuideInPart(const CDivideGuide& guide, const CDivPieceD& part) const {
    const CRect r = guide.GetBoundRect();
    if (r == CRect(-1, -1, 0, 0))
        return -1;
    const DivBox box = BoundingBox(part.m_borderOut.m_pBorder);
    if (r.left >= box.min_x && r.right <= box.max_x && r.top >= box.min_y && r.bottom <= box.max_y)
        return 1;
    auto test = [&](const CDivPolyline& line) {
        return line.m_pPoints.empty() ? 1 : PolylineInPart(ToDblPoints(line.m_pPoints), part);
    };
    for (const CDivPolyline& line : guide.m_divideGuide)
        if (const int where = test(line); where != 1)
            return where;
    for (const auto& group : guide.m_aGroups)
        for (const CDivPolyline& line : group)
            if (const int where = test(line); where != 1)
                return where;
    return 1;
}

void CPieceDivider::DivideDivideGuides(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const {
    for (const CDivideGuide& guide : piece.m_lstDivideGuide) {
        for (CDivPieceD& part : parts) {
            CDivideGuide clipped;
            for (size_t k = 0; k < guide.m_divideGuide.size(); ++k)
                ClipPolylineToPart(guide.m_divideGuide[k], part, clipped.m_divideGuide[k]);
            for (const auto& group : guide.m_aGroups) {
                std::vector<CDivPolyline> kept;
                for (const CDivPolyline& line : group) {
                    CDivPolyline clip;
                    ClipPolylineToPart(line, part, clip);
                    if (!clip.m_pPoints.empty())
                        kept.push_back(std::move(clip));
                }
                if (!kept.empty())
                    clipped.m_aGroups.push_back(std::move(kept));
            }
            for (size_t k = 0; k < guide.m_aptAnchor.size(); ++k) {
                const CPoint anchor = guide.m_aptAnchor[k];
                clipped.m_aptAnchor[k] =
                    PointInPolygon(part.m_borderOut.m_pBorder, CDblPoint(anchor)) == 1 ? anchor : kDivAnchorUnset;
            }
            clipped.m_nType = guide.m_nType;
            clipped.m_pSource = guide.m_pSource;
            clipped.m_anTag = guide.m_anTag;
            clipped.m_ptS = guide.m_ptS;
            clipped.m_ptE = guide.m_ptE;
            if (DivideGuideInPart(clipped, part) == 1)
                part.m_lstDivideGuide.push_back(std::move(clipped));
        }
    }
}

}  // namespace pieceops
