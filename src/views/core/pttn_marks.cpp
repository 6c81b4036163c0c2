#include "views/core/pttn_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "geometry/marker_math.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"
#include "model/pttn_transform.h"
#include "views/core/output_primitives.h"
#include "views/core/pttn_drawer.h"

namespace views {

namespace {

using geometry::RoundToInt;

constexpr int kAttrCut = 0;
constexpr int kAttrDraw = 1;
constexpr int kAttrDrill = 2;
constexpr int kAttrDrill2 = 3;
constexpr int kAttrDrill3 = 4;
constexpr int kAttrSymbol = 5;  // and above: a drill symbol of the style

CPoint towards(CPoint from, CPoint to, double d) { return geometry::PointTowards(from.x, from.y, to.x, to.y, d); }

// The items of a mark element, read from size row 0.
class Items {
public:
    Items(const CPttnElement& e, const CPttn& piece, const model::PttnToMarker& pose)
        : m_e(e), m_piece(piece), m_pose(pose) {}
    size_t size() const { return m_e.m_listItems.size(); }
    int32_t code(size_t i) const { return CGradedItem::At(m_e.m_listItems[i].m_arCode, 0); }
    int attribute(size_t i) const { return MarkAttribute(code(i)); }
    int kind(size_t i) const { return MarkNotchKind(code(i)); }
    int32_t x(size_t i) const { return CGradedItem::At(m_e.m_listItems[i].m_arX, 0); }
    int32_t y(size_t i) const { return CGradedItem::At(m_e.m_listItems[i].m_arY, 0); }
    // In piece units.
    CPoint piece_point(size_t i) const { return {x(i), y(i)}; }
    CPoint point(size_t i) const { return m_pose(x(i), y(i)); }
    // The x value as a length in marker units.
    int32_t length(size_t i) const { return ScaleToPiece(x(i), m_piece); }

private:
    const CPttnElement& m_e;
    const CPttn& m_piece;
    const model::PttnToMarker& m_pose;
};

// Where each dart kind keeps its values (see CPttnDart's layout); -1 where
// the kind has none. Kinds 1 and 4 keep the presence of their two groups
// after their last value: the first group is the dart on the net line, the
// second the one on the cut outline.
struct DartSlots {
    int drill_code, drill_value, notch_type, notch_shape, notch_depth, notch_width, d1, d2, d3, net, outline;
};

DartSlots dart_slots(int32_t kind) {
    switch (kind) {
    case 1: return {0, 1, 4, 5, 6, 7, 9, -1, -1, 10, 11};
    case 2: return {0, 1, -1, -1, -1, -1, 3, 4, -1, -1, -1};
    case 4: return {0, 1, 5, 6, 7, 8, 10, 11, -1, 12, 13};
    case 8: return {0, 1, -1, -1, -1, -1, 3, 4, 5, -1, -1};
    case 16: return {0, 1, -1, -1, -1, -1, 3, 4, -1, -1, -1};
    default: return {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    }
}

int32_t dart_value(const CPttnDart& dart, int slot) {
    return slot >= 0 && static_cast<size_t>(slot) < dart.m_values.size() ? dart.m_values[static_cast<size_t>(slot)]
                                                                          : 0;
}

// Dart points P1, P2, ... and lists L1, L2, ... by their number from 1.
CPoint dart_point(const CPttnDart& dart, size_t n) { return n - 1 < dart.m_points.size() ? dart.m_points[n - 1] : CPoint(); }

const CPointList* dart_list(const CPttnDart& dart, size_t n) {
    return n - 1 < dart.m_lists.size() ? &dart.m_lists[n - 1] : nullptr;
}

// Points of each buttonhole figure of types 30 to 38.
constexpr size_t kFigurePoints[] = {6, 5, 9, 7, 9, 8, 2, 6, 3};

}  // namespace

void PttnDrawer::DrawPttnElementsC(DrawOutput& out, CPttn& piece) { PttnMarks(*this).DrawPttnElementsC(out, piece); }

void PttnDrawer::DrawPttnMarks(DrawOutput& out, CPttn& piece, int flag) {
    PttnMarks(*this).DrawPttnMarks(out, piece, flag);
}

PttnMarks::PttnMarks(PttnDrawer& drawer)
    : m_drawer(drawer), m_settings(drawer.settings()), m_state(drawer.m_state) {}

const model::PttnToMarker& PttnMarks::pose(const CPttn& piece) {
    if (!m_pose || m_pose_piece != &piece) {
        m_pose.emplace(piece);
        m_pose_piece = &piece;
    }
    return *m_pose;
}

bool PttnMarks::passes(int a, bool with3) const {
    const auto& show = m_settings.ShowItems;
    return (show.Draw && a == kAttrDraw) || (show.Cut && a == kAttrCut) || (show.Drill && a == kAttrDrill) ||
           (with3 && show.Drill && a == kAttrDrill2);
}

void PttnMarks::legs(DrawOutput& out, const CPttn& piece, const CPoint* points, size_t count) {
    m_drawer.DrawPttnPolyline(out, nullptr, points, count, false, kPenSolid, &piece);
}

void PttnMarks::DrawPttnMarks(DrawOutput& out, CPttn& piece, int flag) {
    // A placed copy keeps the row of its size as its only row.
    const CRect box = PieceMarkBox(piece);
    for (const auto& owned : piece.m_listElements) {
        const CPttnElement& e = *owned;
        if (!e.IsInSize(0) || !IsElementInPieceBox(e, box))
            continue;
        switch (e.m_nType) {
        case 2:
        case 4: DrawPttnDrillHole(out, piece, e, 0); break;
        case 3: DrawButtonholeType3(out, piece, e); break;
        case 5: DrawPttnSlit(out, piece, e); break;
        case 7: DrawPttnPleatMark(out, piece, e, 0); break;
        case 13:
            if (!flag || m_state.cutter_job)
                DrawPttnNotch(out, piece, e, 0);
            break;
        case 20: DrawPttnDart20(out, piece, e, 0); break;
        case 21: DrawPttnDart21(out, piece, e); break;
        case 22: DrawPttnDart22(out, piece, e); break;
        case 23: DrawPttnDart23(out, piece, e, 0); break;
        case 24: DrawPttnDart24(out, piece, e); break;
        case 26:
        case 27:
        case 28:
        case 29: DrawPttnPleatLines(out, piece, e, 0); break;
        case 30: DrawButtonholeType30(out, piece, e); break;
        case 31: DrawButtonholeType31(out, piece, e); break;
        case 32: DrawButtonholeType32(out, piece, e); break;
        case 33: DrawButtonholeType33(out, piece, e); break;
        case 34: DrawButtonholeType34(out, piece, e); break;
        case 35: DrawButtonholeType35(out, piece, e); break;
        case 36: DrawButtonholeType36(out, piece, e); break;
        case 37: DrawButtonholeType37(out, piece, e); break;
        case 38: DrawButtonholeType38(out, piece, e); break;
        default: break;
        }
    }
}

// Drill holes, button positions and slits.

void PttnMarks::DrawPttnDrillHole(DrawOutput& out, const CPttn& piece, const CPttnElement& e, int flag) {
    const auto& show = m_settings.ShowItems;
    if (!(e.m_nType == model::kElemButton ? show.Button : show.Hole))
        return;
    const Items it(e, piece, pose(piece));
    if (it.size() < 3)
        return;
    // Without a direction point a drill symbol keeps its own direction.
    const CPoint q = it.size() > 3 ? it.piece_point(3) : it.piece_point(0);
    drill_hole(out, piece, it.point(0), it.piece_point(0), q, it.attribute(0), it.length(1), flag);
}

void PttnMarks::drill_hole(DrawOutput& out, const CPttn& piece, CPoint p, CPoint p_piece, CPoint q_piece, int a,
                           int32_t r, int flag) {
    const auto& show = m_settings.ShowItems;
    const int mode = out.mode();
    if (show.Cut && a == kAttrCut) {
        if (flag) {
            DrawCircleMark(out, p.x, p.y, r);
        } else if (mode == kOutputPlot && m_state.cut_piece) {
            // The cutter makes the hole with the piece.
        } else if (r == 0) {
            DrawCircleMark(out, p.x, p.y, static_cast<int32_t>(m_settings.Preferences.DrillIsZeroDefaultShowRadius));
        } else {
            DrawCircleMark(out, p.x, p.y, r);
            DrawOutputCross(out, p.x, p.y, r / 2);
        }
    } else if (show.Draw && a == kAttrDraw) {
        if (!flag)
            DrawOutputCross(out, p.x, p.y, r);
    } else if (show.Drill && a == kAttrDrill) {
        if (!flag) {
            DrawCircleMark(out, p.x, p.y, r);
            DrawOutputCross(out, p.x, p.y, r);
        }
    } else if (show.Drill && (a == kAttrDrill2 || a == kAttrDrill3)) {
        if (!flag) {
            DrawCircleMark(out, p.x, p.y, r);
            DrawOutputCross(out, p.x, p.y, r + std::max(1, r / 3));
        }
    } else if (show.Cut && a >= kAttrSymbol) {
        if (!piece.m_pStyle || piece.m_pStyle->m_arHoleKinds.empty())
            return;
        const auto& kinds = piece.m_pStyle->m_arHoleKinds;
        const auto match = std::find_if(kinds.begin(), kinds.end(), [a](const CDrillShape& s) { return s.code == a; });
        const CDrillShape& shape = match != kinds.end() ? *match : kinds.back();
        std::vector<CPointList> lines;
        double angle = 0.0;
        PlaceDrillShape(p_piece, q_piece, shape, lines, angle);
        DrawDrillShape(out, piece, lines);
    }
}

void PttnMarks::PlaceDrillShape(CPoint p, CPoint q, const CDrillShape& shape, std::vector<CPointList>& lines,
                                double& angle) {
    const int32_t dx = p.x - shape.ref1.x;
    const int32_t dy = p.y - shape.ref1.y;
    const double alpha = geometry::AngleBetweenLines(shape.ref1, shape.ref2, p, q);
    angle = alpha * 180 / 3.14159265359;
    const double c = std::cos(alpha);
    const double s = std::sin(alpha);
    lines.clear();
    for (const CPointList& line : shape.lines) {
        CPointList placed;
        geometry::OffsetPointList(placed, line, dx, dy);
        geometry::RotatePointList(placed, p, c, s);
        lines.push_back(std::move(placed));
    }
}

void PttnMarks::DrawDrillShape(DrawOutput& out, const CPttn& piece, const std::vector<CPointList>& lines) {
    const int mode = out.mode();
    if (mode != kOutputScreen && mode != kOutputPlot)
        return;
    if (mode == kOutputPlot)
        out.set_job_pen(0, 0.35, 3.0);
    for (const CPointList& line : lines) {
        std::vector<CPoint> p;
        for (const CPoint& q : line.ToVector())
            p.push_back(pose(piece)(q.x, q.y));
        out.polyline(p.data(), p.size());
    }
    if (mode == kOutputPlot)
        out.set_job_pen(0, 0.35, 3.0);
}

void PttnMarks::DrawPttnSlit(DrawOutput& out, const CPttn& piece, const CPttnElement& e) {
    const Items it(e, piece, pose(piece));
    if (!m_settings.ShowItems.CutLine || it.size() < 3)
        return;
    const CPoint p1 = it.point(0);
    OutputSegment(out, p1, towards(p1, it.point(1), it.length(2)));
}

// Darts and pleat marks of the mark list.

void PttnMarks::DrawPttnDart20(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag) {
    const Items it(e, piece, pose(piece));
    if (!m_settings.ShowItems.Dart || it.size() < 7)
        return;
    const bool by_line = m_settings.Preferences.ShowDartByLine != 0;
    const CPoint a = it.point(0), b = it.point(1), t = it.point(2);
    if (passes(it.attribute(3), true) && !flag && !by_line)
        OutputBisectorCross(out, t, a, b, it.length(3), it.length(4));
    const int na = it.attribute(5);
    if (!passes(na))
        return;
    const int32_t depth = it.length(5), width = it.length(6);
    const int kind = it.kind(5);
    if ((flag && na == kAttrCut) || (!flag && !by_line)) {
        OutputNotchShape(out, piece, a, t, depth, width, kind);
        OutputNotchShape(out, piece, b, t, depth, width, kind);
    } else if (!flag) {
        const CPoint leg[] = {a, t, b};
        legs(out, piece, leg, 3);
    }
}

void PttnMarks::DrawPttnDart21(DrawOutput& out, CPttn& piece, const CPttnElement& e) {
    const Items it(e, piece, pose(piece));
    if (!m_settings.ShowItems.Dart || it.size() < 7)
        return;
    const CPoint a = it.point(0), b = it.point(1), t = it.point(2);
    if (passes(it.attribute(3), true))
        OutputBisectorCross(out, t, a, b, it.length(3), it.length(4));
    if (passes(it.attribute(5), true)) {
        OutputCrossTowards(out, a, b, it.length(5), it.length(6));
        OutputCrossTowards(out, b, a, it.length(5), it.length(6));
    }
}

void PttnMarks::DrawPttnDart22(DrawOutput& out, CPttn& piece, const CPttnElement& e) {
    const Items it(e, piece, pose(piece));
    if (!m_settings.ShowItems.Dart || it.size() < 8)
        return;
    const CPoint e1 = it.point(0), e2 = it.point(1), c1 = it.point(2), c2 = it.point(3);
    if (passes(it.attribute(4), true)) {
        OutputBisectorCross(out, e1, c1, c2, it.length(4), it.length(5));
        OutputBisectorCross(out, e2, c1, c2, it.length(4), it.length(5));
    }
    if (passes(it.attribute(6), true)) {
        OutputCrossTowards(out, c2, c1, it.length(6), it.length(7));
        OutputCrossTowards(out, c1, c2, it.length(6), it.length(7));
    }
    const CPoint diamond[] = {e1, c1, e2, c2, e1};
    legs(out, piece, diamond, 5);
}

void PttnMarks::DrawPttnDart23(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag) {
    const Items it(e, piece, pose(piece));
    if (!m_settings.ShowItems.Dart || it.size() < 11)
        return;
    const CPoint a = it.point(0), b = it.point(1), t = it.point(2), c = it.point(3), end = it.point(4);
    if (passes(it.attribute(5), true) && !flag)
        OutputBisectorCross(out, t, b, c, it.length(5), it.length(6));
    if (passes(it.attribute(7), true) && !flag) {
        OutputCrossTowards(out, b, t, it.length(7), it.length(8));
        OutputCrossTowards(out, c, t, it.length(7), it.length(8));
    }
    const int na = it.attribute(9);
    if (passes(na) && (!flag || na == kAttrCut)) {
        OutputNotchShape(out, piece, a, b, it.length(9), it.length(10), it.kind(9));
        OutputNotchShape(out, piece, end, c, it.length(9), it.length(10), it.kind(9));
    }
}

void PttnMarks::DrawPttnDart24(DrawOutput& out, CPttn& piece, const CPttnElement& e) {
    const Items it(e, piece, pose(piece));
    if (!m_settings.ShowItems.Dart || it.size() < 11)
        return;
    const CPoint a = it.point(0), b = it.point(1), t = it.point(2), c = it.point(3), end = it.point(4);
    if (passes(it.attribute(5), true))
        OutputBisectorCross(out, t, b, c, it.length(5), it.length(6));
    if (passes(it.attribute(7), true)) {
        OutputCrossTowards(out, b, t, it.length(7), it.length(8));
        OutputCrossTowards(out, c, t, it.length(7), it.length(8));
    }
    if (passes(it.attribute(9), true)) {
        OutputCrossTowards(out, a, end, it.length(9), it.length(10));
        OutputCrossTowards(out, end, a, it.length(9), it.length(10));
    }
}

void PttnMarks::DrawPttnPleatMark(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag) {
    const Items it(e, piece, pose(piece));
    if (!m_settings.ShowItems.Pleat || it.size() < 2)
        return;
    const int a = it.attribute(0);
    const int32_t depth = it.length(0), width = it.length(1);
    const int kind = it.kind(0);
    const bool by_line = m_settings.Preferences.ShowDartByLine != 0;
    for (size_t i = 2; i + 1 < it.size(); i += 2) {
        const CPoint p = it.point(i), q = it.point(i + 1);
        if (flag ? (m_settings.ShowItems.Cut && a == kAttrCut) : !by_line) {
            OutputNotchShape(out, piece, q, p, depth, width, kind);
            OutputNotchShape(out, piece, p, q, depth, width, kind);
        } else if (!flag) {
            const CPoint line[] = {p, q};
            legs(out, piece, line, 2);
        }
    }
}

void PttnMarks::DrawPttnPleatLines(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag) {
    const Items it(e, piece, pose(piece));
    const size_t n = e.m_nType >= 28 ? 6 : 4;
    if (!m_settings.ShowItems.Pleat || it.size() < n)
        return;
    std::array<CPoint, 6> p;
    for (size_t i = 0; i < n; ++i)
        p[i] = it.point(i);
    for (size_t i = 0; i < n; i += 2)
        OutputSegment(out, p[i], p[i + 1]);
    // Notch depth and width follow the points; without them the lines stand alone.
    if (it.size() < n + 2)
        return;
    const int32_t depth = it.length(n), width = it.length(n + 1);
    const int a = it.attribute(n);
    if (depth <= 0 || !passes(a) || (flag && a != kAttrCut))
        return;
    const bool both_ends = e.m_nType == 26 || e.m_nType == 28;
    for (size_t i = 0; i < n; i += 2) {
        OutputNotchShape(out, piece, p[i], p[i + 1], depth, width, it.kind(n));
        if (both_ends)
            OutputNotchShape(out, piece, p[i + 1], p[i], depth, width, it.kind(n));
    }
}

// Notches.

void PttnMarks::DrawPttnNotch(DrawOutput& out, CPttn& piece, const CPttnElement& e, int flag) {
    const auto& show = m_settings.ShowItems;
    if (!show.OutBorderNotch && !show.NetBorderNotch)
        return;
    const int mode = out.mode();
    if (e.m_bDone && (mode == kOutputScreen || mode == kOutputPlot))
        return;
    const bool on_net = CGradedItem::At(e.m_arOnOutline, 0, 1) == 0;
    if ((!on_net && (!show.BufferBorder || !show.OutBorderNotch)) ||
        (on_net && (!show.NetBorder || !show.NetBorderNotch)))
        return;
    const Items it(e, piece, pose(piece));
    if (e.m_arRowAttrs[0].empty() || it.size() < 4)
        return;
    const int a = it.attribute(0);
    const int kind = it.kind(0);
    if (!passes(a))
        return;
    // Net-line notches stand apart from the outline only while they are not
    // all merged into it; a V notch there is never drawn.
    const bool net_drawn = m_state.net_notches_apart && kind != kNotchV;
    const auto draw = [&] { OutputNotchShape(out, piece, it.point(0), it.point(1), it.length(2), it.length(3), kind); };
    if (flag) {
        if (!show.Cut || a != kAttrCut)
            return;
        if (!on_net) {
            out.set_job_pen(0, 0.35, 3.0);
            draw();
            out.set_job_pen(0, 0.35, 3.0);
        } else if (net_drawn) {
            draw();
        }
        return;
    }
    if (mode == kOutputPlot && a == kAttrCut && m_state.cut_piece)
        return;
    if (!on_net || net_drawn)
        draw();
}

int PttnMarks::IsNotchOnBorder(const CPttn& piece, CPoint p, double limit) const {
    const auto path_distance = [p](const std::vector<CPoint>& ring) {
        double best = std::numeric_limits<double>::max();
        for (size_t i = 0; i < ring.size(); ++i) {
            CPoint nearest;
            best = std::min(best, geometry::DistPointToSegment(p.x, p.y, ring[i], ring[(i + 1) % ring.size()], nearest));
        }
        return best;
    };
    const double d = path_distance(piece.m_ptsOutline);
    if (!piece.m_bHasNetLine || d < limit)
        return 1;
    if (piece.m_arContours.empty())
        return 0;
    for (const CPttnContour& contour : piece.m_arContours[0]) {
        const double to_contour = path_distance(contour.ToMarkerPolygon(piece));
        if (contour.m_nState == 0 || to_contour < limit)
            return 1;
    }
    return 0;
}

// Buttonholes.

void PttnMarks::DrawButtonholeType3(DrawOutput& out, const CPttn& piece, const CPttnElement& e) {
    const Items it(e, piece, pose(piece));
    if (!m_settings.ShowItems.ButtonEye || it.size() < 3)
        return;
    const CPoint p0 = it.point(0), p1 = it.point(1);
    const double l = it.length(2);
    const double d = (geometry::PointDistance(p0.x, p0.y, p1.x, p1.y) - l) / 2;
    const CPoint a = towards(p0, p1, d);
    const CPoint b = towards(p1, p0, d);
    OutputSegment(out, a, b);
    const double k = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
    const double n = l / 6;
    for (const CPoint& end : {a, b})
        OutputSegment(out, {RoundToInt(end.x - n * std::sin(k)), RoundToInt(end.y + n * std::cos(k))},
                      {RoundToInt(end.x + n * std::sin(k)), RoundToInt(end.y - n * std::cos(k))});
}

void PttnMarks::figure(DrawOutput& out, const CPttn& piece, const CPttnElement& e) {
    const int type = e.m_nType;
    if (!m_settings.ShowItems.ButtonEye || type < 30 || type > 38)
        return;
    const Items it(e, piece, pose(piece));
    const size_t n = kFigurePoints[type - 30];
    if (it.size() < n)
        return;
    std::array<CPoint, 9> p;
    for (size_t i = 0; i < n; ++i)
        p[i] = it.point(i);
    const auto radius = [&](size_t c, size_t a) {
        return RoundToInt(geometry::PointDistance(p[c].x, p[c].y, p[a].x, p[a].y));
    };
    const auto seg = [&](size_t a, size_t b) { OutputSegment(out, p[a], p[b]); };
    // A circle about C through A; the arc of that circle from S to E.
    const auto circle = [&](size_t c, size_t a) { DrawCircleMark(out, p[c].x, p[c].y, radius(c, a)); };
    const auto arc = [&](size_t c, size_t a, size_t s, size_t end) {
        const int32_t r = radius(c, a);
        OutputArc(out, CRect(p[c].x - r, p[c].y - r, p[c].x + r, p[c].y + r), p[s], p[end]);
    };
    const auto closed = [&](std::initializer_list<size_t> order) {
        std::array<CPoint, 6> list;
        size_t k = 0;
        for (size_t i : order)
            list[k++] = p[i];
        OutputPointList(out, list.data(), k);
    };
    switch (type) {
    case 30: seg(2, 3); seg(0, 1); seg(4, 5); break;
    case 31:
    case 33:
        circle(0, 4);
        seg(4, 3);
        seg(3, 2);
        arc(0, 1, 2, 1);
        seg(1, 3);
        if (type == 33)
            seg(5, 6);
        break;
    case 32:
        circle(0, 8);
        seg(8, 3);
        closed({5, 4, 6, 7, 5, 2});
        arc(0, 1, 2, 1);
        seg(1, 4);
        break;
    case 34:
        circle(0, 1);
        seg(1, 5);
        seg(4, 3);
        arc(0, 2, 3, 2);
        seg(2, 6);
        seg(8, 7);
        break;
    case 35:
        circle(0, 2);
        seg(2, 5);
        circle(1, 5);
        arc(1, 6, 6, 7);
        seg(7, 4);
        arc(0, 3, 4, 3);
        seg(3, 6);
        break;
    case 36: seg(0, 1); break;
    case 37: closed({2, 3, 5, 4, 2}); seg(0, 1); break;
    case 38: circle(0, 1); circle(0, 2); break;
    default: break;
    }
}

// Darts of the dart lists.

void PttnMarks::DrawPttnElementsC(DrawOutput& out, CPttn& piece) {
    if (!m_settings.ShowItems.Dart || piece.m_arDarts.empty())
        return;
    for (const CPttnDart& dart : piece.m_arDarts[0]) {
        DrawDartLegs(out, dart, piece);
        DrawDartDrills(out, dart, piece);
        DrawDartNotches(out, dart, piece);
    }
}

void PttnMarks::DrawDartPointList(DrawOutput& out, const CPttn& piece, const CPointList& list, int style) {
    std::vector<CPoint> p;
    for (const CPoint& q : list.ToVector())
        p.push_back(pose(piece)(q.x, q.y));
    m_drawer.DrawPttnPolyline(out, nullptr, p.data(), p.size(), false, style, &piece);
}

void PttnMarks::DrawDartLegs(DrawOutput& out, const CPttnDart& dart, const CPttn& piece) {
    if (!m_settings.Preferences.ShowDartByLine)
        return;
    const auto& show = m_settings.ShowItems;
    const DartSlots s = dart_slots(dart.m_nKind);
    const bool outline = dart_value(dart, s.outline) != 0;
    const bool net = dart_value(dart, s.net) != 0;
    const auto lists = [&](size_t first, size_t last) {
        for (size_t n = first; n <= last; ++n)
            if (const CPointList* l = dart_list(dart, n))
                DrawDartPointList(out, piece, *l, 0);
    };
    switch (dart.m_nKind) {
    case 1:
        if (show.BufferBorder && outline)
            lists(3, 4);
        else if (show.NetBorder && net)
            lists(1, 2);
        break;
    case 2: lists(1, 2); break;
    case 4:
        if (show.BufferBorder && outline)
            lists(5, 8);
        else if (!show.BufferBorder && show.NetBorder && net)
            lists(1, 4);
        break;
    case 8:
    case 16: lists(1, 4); break;
    default: break;
    }
}

void PttnMarks::DrawDartDrills(DrawOutput& out, const CPttnDart& dart, const CPttn& piece) {
    if (!m_settings.ShowItems.Drill)
        return;
    const DartSlots s = dart_slots(dart.m_nKind);
    const int32_t code = dart_value(dart, s.drill_code);
    const int32_t value = dart_value(dart, s.drill_value);
    const double d1 = dart_value(dart, s.d1), d2 = dart_value(dart, s.d2), d3 = dart_value(dart, s.d3);
    const bool outline = dart_value(dart, s.outline) != 0;
    const auto pt = [&](size_t n) { return dart_point(dart, n); };
    const auto apex = [&](size_t p, size_t q, size_t r, double d) {
        OutputHoleTowardsMidpoint(out, piece, pt(p), pt(q), pt(r), d, code, value);
    };
    const auto pair = [&](size_t p, size_t q, size_t r, double d) {
        OutputHolesInsideSegment(out, piece, pt(p), pt(q), pt(r), d, code, value);
    };
    switch (dart.m_nKind) {
    case 1:
        if (outline && !m_settings.ShowItems.BufferBorder)
            return;
        if (outline)
            apex(4, 5, 6, d1);
        else
            apex(1, 2, 3, d1);
        break;
    case 2:
        apex(1, 2, 3, d1);
        pair(1, 2, 3, d2);
        break;
    case 4:
        if (outline && !m_settings.ShowItems.BufferBorder)
            return;
        if (outline) {
            apex(6, 7, 10, d1);
            pair(8, 9, 10, d2);
        } else {
            apex(1, 2, 5, d1);
            pair(3, 4, 5, d2);
        }
        break;
    case 8:
        apex(1, 2, 5, d1);
        pair(3, 4, 5, d2);
        pair(1, 2, 5, d3);
        break;
    case 16:
        apex(3, 4, 1, d1);
        apex(3, 4, 2, d1);
        pair(3, 4, 2, d2);
        break;
    default: break;
    }
}

CPttnElement PttnMarks::MakeHoleElement(const CPttn& piece, CPoint p, int32_t type, int32_t size) const {
    const double resolution = model::StyleResolution(piece);
    CPttnElement e(model::kElemDrillHole);
    e.m_listItems.resize(3);
    e.m_listItems[0].AddSize(static_cast<int32_t>((static_cast<uint32_t>(type) & 0xF) << 8), p.x, p.y);
    e.m_listItems[1].AddSize(120, size, 0);
    e.m_listItems[2].AddSize(111, RoundToInt(resolution * m_settings.Preferences.NotchWidth / 100),
                             RoundToInt(resolution * m_settings.Preferences.NotchLength / 100));
    return e;
}

void PttnMarks::OutputHoleTowardsMidpoint(DrawOutput& out, const CPttn& piece, CPoint p1, CPoint p2, CPoint p3,
                                          double distance, int32_t type, int32_t size) {
    using geometry::RoundToIntSat;
    const CPoint m(RoundToIntSat((double(p1.x) + p2.x) / 2.0), RoundToIntSat((double(p1.y) + p2.y) / 2.0));
    const double dx = double(m.x) - p3.x;
    const double dy = double(m.y) - p3.y;
    const double l = std::hypot(dx, dy);
    CPoint at = p3;
    if (l > 0)
        at += CPoint(RoundToIntSat(dx / l * distance), RoundToIntSat(dy / l * distance));
    DrawPttnDrillHole(out, piece, MakeHoleElement(piece, at, type, size), 0);
}

void PttnMarks::OutputHolesInsideSegment(DrawOutput& out, const CPttn& piece, CPoint p1, CPoint p2, CPoint /*p3*/,
                                         double distance, int32_t type, int32_t size) {
    using geometry::RoundToIntSat;
    const double dx = double(p2.x) - p1.x;
    const double dy = double(p2.y) - p1.y;
    const double l = std::hypot(dx, dy);
    const double vx = l > 0 ? dx / l * distance : 0.0;
    const double vy = l > 0 ? dy / l * distance : 0.0;
    DrawPttnDrillHole(out, piece, MakeHoleElement(piece, p1 + CPoint(RoundToIntSat(vx), RoundToIntSat(vy)), type, size), 0);
    DrawPttnDrillHole(out, piece, MakeHoleElement(piece, p2 + CPoint(RoundToIntSat(-vx), RoundToIntSat(-vy)), type, size),
                      0);
}

void PttnMarks::OutputElementMarks(DrawOutput& out, CPttn& piece) {
    const CRect box = PieceMarkBox(piece);
    std::vector<const CPttnElement*> outer_notches;
    for (const auto& owned : piece.m_listElements) {
        const CPttnElement& e = *owned;
        if (!e.IsInSize(0) || !IsElementInPieceBox(e, box))
            continue;
        switch (e.m_nType) {
        case 2:
        case 4:
            if (!e.m_listItems.empty() && MarkAttribute(CGradedItem::At(e.m_listItems[0].m_arCode, 0)) == 0 &&
                out.plots_element_marks())
                DrawPttnDrillHole(out, piece, e, 1);
            break;
        case 7: DrawPttnPleatMark(out, piece, e, 1); break;
        case 13:
            if (CGradedItem::At(e.m_arOnOutline, 0, 1) == 1)
                outer_notches.push_back(&e);
            else
                DrawPttnNotch(out, piece, e, 1);
            break;
        case 20: DrawPttnDart20(out, piece, e, 1); break;
        case 23: DrawPttnDart23(out, piece, e, 1); break;
        case 26:
        case 27:
        case 28:
        case 29: DrawPttnPleatLines(out, piece, e, 1); break;
        default: break;
        }
    }
    for (const CPttnElement* e : outer_notches)
        DrawPttnNotch(out, piece, *e, 1);
}

void PttnMarks::dart_notches(DrawOutput& out, const CPttnDart& dart, CPttn& piece, size_t list1, size_t list2) {
    const DartSlots s = dart_slots(dart.m_nKind);
    const int32_t depth = ScaleToPiece(dart_value(dart, s.notch_depth), piece);
    if (depth < 1)
        return;
    const int32_t width = ScaleToPiece(dart_value(dart, s.notch_width), piece);
    if (!passes(dart_value(dart, s.notch_type)))
        return;
    const CPointList* a = dart_list(dart, list1);
    const CPointList* b = dart_list(dart, list2);
    if (!a || !b || a->IsEmpty() || b->IsEmpty())
        return;
    const int shape = dart_value(dart, s.notch_shape);
    for (const CPointList* l : {a, b}) {
        const CPoint from = pose(piece)(l->GetHead().x, l->GetHead().y);
        const CPoint to = pose(piece)(l->GetTail().x, l->GetTail().y);
        OutputNotchShape(out, piece, from, to, depth, width, shape);
    }
}

void PttnMarks::OutputDartNotchPair(DrawOutput& out, const CPttnDart& dart, CPttn& piece) {
    dart_notches(out, dart, piece, 1, 2);
}

void PttnMarks::DrawDartNotches(DrawOutput& out, const CPttnDart& dart, CPttn& piece) {
    if (dart.m_nKind != 1 && dart.m_nKind != 4)
        return;
    const auto& show = m_settings.ShowItems;
    const DartSlots s = dart_slots(dart.m_nKind);
    // The outline version's notches are cut with the outline, not sent to a job.
    if (dart_value(dart, s.outline) && show.BufferBorder && out.mode() != kOutputPlot) {
        if (dart.m_nKind == 1)
            dart_notches(out, dart, piece, 3, 4);
        else
            dart_notches(out, dart, piece, 5, 7);
    }
    if (dart_value(dart, s.net) && show.NetBorder) {
        if (dart.m_nKind == 1)
            OutputDartNotchPair(out, dart, piece);
        else
            dart_notches(out, dart, piece, 1, 3);
    }
}

}  // namespace views
