#include "views/core/pttn_cut_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "document/marker_doc.h"
#include "geometry/marker_math.h"
#include "geometry/point_list.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"
#include "model/pttn_transform.h"
#include "model/style.h"
#include "output/cut_segments.h"
#include "output/knife_passes.h"
#include "views/core/notch_insert.h"
#include "views/core/output_primitives.h"
#include "views/core/pttn_drawer.h"
#include "views/core/pttn_marks.h"
#include "views/core/text_measure.h"
#include "views/core/view_mapping.h"

namespace views {

namespace {

using geometry::RoundToInt;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kCurrentNumberBack = 0x0500FF;  // RGB(255, 0, 5)
constexpr uint32_t kCurrentNumberText = 0x00FFFF;  // RGB(255, 255, 0)
// Notches farther than this from every border are not cut (1 mm).
constexpr double kNotchBorderReach = 100.0;
// Kinds of marked points a cutter takes as they stand; kind 4 it knows as 5.
constexpr int kFirstPointKind = 2;
constexpr int kLastPointKind = 4;
constexpr int kFirstSymbolKind = 5;

constexpr std::array<std::string_view, 11> kTwoPassTypes = {
    "TAC_RS274D", "VX_RS274D",  "PCAM_RS274D",   "KURIS_RS274D",  "GGT_RS274D", "GGT_XLC7000_RS274D",
    "LCT_V5000_RS274D", "OROX_RS274D", "ASSYST_RS274D", "LCT_RS274D", "YMK_RS274D"};

const std::vector<CGradedItem>* outline_items(const CPttn& piece) {
    return piece.m_arOutline.empty() ? nullptr : &piece.m_arOutline[0].m_listItems.view();
}

CPoint item_point(const CGradedItem& item) { return {CGradedItem::At(item.m_arX, 0), CGradedItem::At(item.m_arY, 0)}; }

int ring_index(int i, int n) { return ((i % n) + n) % n; }

// The nearest placed vertex of a marker point and the index of the last
// placed point equal to it.
int snap_to_vertex(const std::vector<CPoint>& ring, CPoint p, CPoint& snapped) {
    int32_t distance = 0;
    snapped = geometry::NearestVertex(p, CPointList(ring), distance);
    for (int i = static_cast<int>(ring.size()) - 1; i >= 0; --i)
        if (ring[static_cast<size_t>(i)] == snapped)
            return i;
    return -1;
}

CPoint towards(CPoint from, CPoint to, double d) { return geometry::PointTowards(from.x, from.y, to.x, to.y, d); }

CPoint to_screen(const ViewMapping& map, CPoint p) {
    map.MarkerToScreen(p);
    return p;
}

// Restores the output's pen and text colour when a routine chose its own.
class PenKeeper {
public:
    explicit PenKeeper(DrawOutput& out) : m_out(out), m_pen(out.pen()), m_text(out.text_color()) {}
    ~PenKeeper() {
        m_out.set_pen(m_pen);
        m_out.set_text_color(m_text);
    }
    PenKeeper(const PenKeeper&) = delete;
    PenKeeper& operator=(const PenKeeper&) = delete;

private:
    DrawOutput& m_out;
    Pen m_pen;
    uint32_t m_text;
};

// The cut path's view of the start index of a piece-unit outline of g
// points: out of range is point 0, a mirrored piece's is its own.
int arrow_start_index(const CPttn& piece, int g) {
    int s = piece.m_rows[0].cut_start;
    if (s < 0 || s >= g)
        s = 0;
    if (piece.m_bMirrored)
        s = std::clamp(piece.m_nMirrorStart, 0, g - 1);
    return s;
}

// The angle, in degrees on the marker, that turns a drill symbol's
// reference line onto the element's direction line: measured between the
// two lines in piece units, then turned with the piece's pose.
double symbol_angle_on_marker(const CPttn& piece, const CDrillShape& shape, CPoint p, CPoint q) {
    constexpr double kPi = 3.14159265359;
    const double in_piece = geometry::AngleBetweenLines(shape.ref1, shape.ref2, p, q);
    const model::PttnToMarker pose(piece);
    const CPoint o = pose(0, 0);
    const CPoint x_axis = pose(1000000, 0);
    const double turn = geometry::LineAngle(o.x, o.y, x_axis.x, x_axis.y);
    double a = std::fmod(in_piece + turn, 2 * kPi);
    if (a < 0)
        a += 2 * kPi;
    return a * 180 / kPi;
}

// Whether a point lies on the side of the outline's rectangle that lies on
// the fabric fold (1 top, 2 bottom, 3 left, 4 right).
bool on_fold_side(CPoint p, const CRect& r, int side) {
    switch (side) {
    case 1: return p.y == r.top;
    case 2: return p.y == r.bottom;
    case 3: return p.x == r.left;
    case 4: return p.x == r.right;
    default: return false;
    }
}

// The fold is not cut: every line that runs along it, from one point on the
// fold side to the next, becomes a move with the knife up, whichever way
// round the knife goes and however many points the fold edge holds.
void lift_along_fold(std::vector<output::KnifeStep>& steps, const std::vector<CPoint>& fold_points) {
    if (fold_points.empty())
        return;
    const auto on_fold = [&](CPoint p) { return std::find(fold_points.begin(), fold_points.end(), p) != fold_points.end(); };
    bool at_fold = false;
    for (output::KnifeStep& step : steps) {
        const bool here = on_fold(step.p);
        if (step.cut && at_fold && here)
            step.cut = false;
        at_fold = here;
    }
}

}  // namespace

bool IsTwoPassCutterType(const std::string& type_name) {
    return std::find(kTwoPassTypes.begin(), kTwoPassTypes.end(), type_name) != kTwoPassTypes.end();
}

PttnCutPath::PttnCutPath(PttnDrawer& drawer, const CMarkerDoc& doc) : m_drawer(drawer), m_doc(doc) {}

int PttnCutPath::resolve_start(CPttn& piece, int g, int n) {
    if (piece.m_rows.empty())
        return -1;
    PttnRow& row = piece.m_rows[0];
    // -1 is "unset"; the dialog stores nothing lower, so any negative is point 0.
    int s = std::max(row.cut_start, 0);
    if (piece.m_bMirrored && !piece.m_bMirrorStartSet) {
        piece.m_nMirrorStart = s >= g ? 0 : g - s - 1;
        piece.m_bMirrorStartSet = 1;
        if (s >= g) {
            row.cut_start = n - 1;
            s = n - 1;
        }
    }
    if (piece.m_bMirrored)
        s = piece.m_nMirrorStart;
    return s;
}

void PttnCutPath::notch_lift_check(DrawOutput& out, CPttn& piece, CPoint start) const {
    auto& lift = piece.m_arNotchLiftPts;
    const auto at = std::find(lift.begin(), lift.end(), start);
    if (at == lift.end())
        return;
    lift.erase(at);
    out.job_flush_piece();
}

void PttnCutPath::BuildPttnCutPath(DrawOutput& out, CPttn& piece) {
    const std::vector<CPoint>& ring = piece.m_ptsOutline;
    const int n = static_cast<int>(ring.size());
    const std::vector<CGradedItem>* items = outline_items(piece);
    const int g = items ? static_cast<int>(items->size()) : 0;
    int s = resolve_start(piece, g, n);
    if (s < 0 || n == 0)
        return;
    PttnRow& row = piece.m_rows[0];
    bool forward = row.cut_dir != 0;
    const int mode = out.mode();
    if (mode == kOutputScreen) {
        s = std::min(s, n - 1);
        OutputMoveTo(out, ring[static_cast<size_t>(s)]);
        for (int k = 1; k <= n; ++k)
            OutputLineTo(out, ring[static_cast<size_t>(ring_index(forward ? s + k : s - k, n))]);
        return;
    }
    if (mode != kOutputPlot)
        return;

    const int end = row.cut_end;
    std::vector<CPoint> device;
    device.reserve(ring.size());
    for (const CPoint& p : ring)
        device.push_back(out.marker_to_plot(p));
    const model::PttnToMarker pose(piece);
    // The placed vertex nearest piece point i and its index (the last of
    // equal ones); -1 for an index off the piece's points.
    const auto snap_piece_point = [&](int i, CPoint& snapped) {
        if (i < 0 || i >= g)
            return -1;
        const CPoint p = item_point((*items)[static_cast<size_t>(i)]);
        return snap_to_vertex(ring, pose(p.x, p.y), snapped);
    };
    std::optional<CPoint> end_point;
    if (g == n) {
        s = std::min(s, n - 1);
        if (end >= 0 && end < n)
            end_point = device[static_cast<size_t>(end)];
    } else {
        // The placed outline was built with other points than the piece's:
        // the knife starts and ends on the nearest placed vertices.
        CPoint snapped;
        const int at = snap_piece_point(s, snapped);
        s = at >= 0 ? at : n - 1;
        if (snap_piece_point(end, snapped) >= 0)
            end_point = out.marker_to_plot(snapped);
    }

    std::vector<output::CutSegmentGroup> groups =
        items ? output::GroupCutSegmentRuns(output::OutlineSegmentCodes(*items)) : std::vector<output::CutSegmentGroup>{};
    if (g != n && groups.size() > 1) {
        // The runs' ends count the piece's own points; the knife goes to the
        // placed vertices nearest them.
        const auto placed_index = [&](int32_t i) {
            CPoint snapped;
            const int at = snap_piece_point(i, snapped);
            return at >= 0 ? at : i;
        };
        for (output::CutSegmentGroup& group : groups)
            for (output::CutSegmentRun& run : group.runs) {
                run.from = placed_index(run.from);
                run.to = placed_index(run.to);
            }
    }

    const auto& prefs = m_drawer.settings().Preferences;
    std::vector<CPoint> fold_points;
    if (piece.m_nFoldSide != 0 && !prefs.ShowFoldBorder) {
        const CRect rect = piece.UpdateOutlineRect();
        for (size_t i = 0; i < ring.size(); ++i)
            if (on_fold_side(ring[i], rect, piece.m_nFoldSide))
                fold_points.push_back(device[i]);
    }

    const std::string type = out.job_type_name();
    const bool symmetric = IsTwoPassCutterType(type) && prefs.SymmetricCutting && m_drawer.m_state.cutter_job &&
                           row.cut_sym != 0 && piece.m_nFoldSide == 0;
    std::vector<output::KnifeStep> steps;
    if (symmetric) {
        if (piece.m_bMirrored) {
            const int mirrored_end = n - end - 1;
            end_point.reset();
            if (end >= 0 && mirrored_end >= 0)
                end_point = device[static_cast<size_t>(mirrored_end)];
        }
        steps = output::PlanSymmetricPasses(device, s, forward, end_point);
    } else {
        steps = output::PlanOutlinePasses(device, s, forward, groups);
        // The passes take their direction from their runs; the piece keeps
        // the last one.
        for (const output::CutSegmentGroup& group : groups)
            if (!group.runs.empty())
                row.cut_dir = group.runs.front().code > 0 ? 1 : 0;
    }
    lift_along_fold(steps, fold_points);

    const bool lift_check = prefs.OptimizeCommonEdge && prefs.MergeAllNotchsToOutBorder && type == "VX_RS274D";
    const CPoint start = ring[static_cast<size_t>(s)];
    for (const output::KnifeStep& step : steps) {
        if (step.cut)
            out.job_device_line(step.p);
        else
            out.job_device_move(step.p);
        if (lift_check)
            notch_lift_check(out, piece, start);
    }
}

void PttnCutPath::AddPttnCutElems(DrawOutput& out, CPttn& piece) {
    const CRect box = PieceMarkBox(piece);
    for (const auto& owned : piece.m_listElements) {
        const CPttnElement& e = *owned;
        if (!e.IsInSize(0) || !IsElementInPieceBox(e, box))
            continue;
        if (e.m_nType == model::kElemDrillHole || e.m_nType == model::kElemButton)
            OutputPttnHoleMark(out, piece, e);
        else if (e.m_nType == model::kElemNotch)
            OutputPttnNotchCut(out, piece, e);
    }
}

void PttnCutPath::OutputPttnHoleMark(DrawOutput& out, CPttn& piece, const CPttnElement& e) {
    const auto& items = e.m_listItems;
    if (items.size() < 2)
        return;
    const CPoint at_piece = item_point(items[0]);
    const CPoint p = model::PttnPointToMarker(piece, at_piece.x, at_piece.y);
    const int32_t code = CGradedItem::At(items[0].m_arCode, 0);
    const int kind = MarkAttribute(code);
    const int subkind = static_cast<int>((static_cast<uint32_t>(code) >> 12) & 0xF);
    const int mode = out.mode();
    if (kind >= kFirstPointKind && kind <= kLastPointKind) {
        if (mode == kOutputPlot)
            out.job_add_point(out.marker_to_plot(p), kind == kLastPointKind ? 5 : kind, subkind, 0.0);
        else if (mode == kOutputScreen)
            DrawOutputCross(out, p.x, p.y, ScaleToPiece(CGradedItem::At(items[1].m_arX, 0), piece));
        return;
    }
    if (kind < kFirstSymbolKind || mode != kOutputPlot || !piece.m_pStyle)
        return;
    const StyleList& styles = m_drawer.styles();
    const auto style = std::find_if(styles.begin(), styles.end(), [&](const std::unique_ptr<CStyle>& st) {
        return st && st->m_nStyleId == piece.m_pStyle->m_nStyleId;
    });
    if (style == styles.end())
        return;
    const auto& shapes = (*style)->m_arHoleKinds;
    const auto shape = std::find_if(shapes.begin(), shapes.end(), [kind](const CDrillShape& d) { return d.code == kind; });
    if (shape == shapes.end())
        return;
    // Without a direction point the symbol keeps its own direction.
    const CPoint direction = items.size() > 3 ? item_point(items[3]) : at_piece;
    out.job_add_point(out.marker_to_plot(p), kind, 0, symbol_angle_on_marker(piece, *shape, at_piece, direction));
}

void PttnCutPath::OutputPttnNotchCut(DrawOutput& out, CPttn& piece, const CPttnElement& e) {
    const auto& show = m_drawer.settings().ShowItems;
    if (!show.OutBorderNotch || !show.BufferBorder)
        return;
    const auto& items = e.m_listItems;
    if (items.size() < 4)
        return;
    const CPoint last = item_point(items.back());
    if (!m_doc.IsPointOnOutlineSide(piece, last.x, last.y, 0))
        return;
    const int32_t code = CGradedItem::At(items[0].m_arCode, 0);
    if (MarkAttribute(code) != 0)
        return;  // drawn or drilled, not cut
    const model::PttnToMarker pose(piece);
    const CPoint p1 = pose(item_point(items[0]).x, item_point(items[0]).y);
    const CPoint q = pose(item_point(items[1]).x, item_point(items[1]).y);
    const int32_t depth = ScaleToPiece(CGradedItem::At(items[2].m_arX, 0), piece);
    const int32_t width = ScaleToPiece(CGradedItem::At(items[3].m_arX, 0), piece);
    const CPoint p2 = towards(p1, q, depth);
    CPoint c1, c2, c3, c4;
    MakeLineBand(p1, p2, width, c1, c2, c3, c4);
    if (out.mode() == kOutputPlot) {
        if (m_drawer.settings().Preferences.MergeAllNotchsToOutBorder ||
            !PttnMarks(m_drawer).IsNotchOnBorder(piece, p1, kNotchBorderReach))
            return;
        std::array<CPoint, 6> plot;
        const std::array<CPoint, 6> marker = {p1, p2, c1, c3, c4, c2};
        for (size_t i = 0; i < plot.size(); ++i)
            plot[i] = out.marker_to_plot(marker[i]);
        out.job_add_notch(MarkNotchKind(code), plot);
    } else if (out.mode() == kOutputScreen) {
        OutputSegment(out, p1, p2);
    }
}

namespace {

// An inner contour with the notches on it laid in: after a notch's own
// points the knife comes back along it to the contour and goes on.
std::vector<CPoint> contour_with_notches(const std::vector<CPoint>& p, const std::vector<NotchInsert>& list) {
    const int count = static_cast<int>(p.size());
    std::vector<CPoint> path;
    path.reserve(p.size() + 1 + list.size() * 8);
    path.push_back(p[0]);
    auto next = list.begin();
    for (int pos = 0;;) {
        if (next != list.end() && next->edge == pos) {
            path.push_back(next->entry);
            path.insert(path.end(), next->points.begin(), next->points.end());
            path.push_back(next->exit);
            for (int back = next->resume_edge; ring_index(back, count) != pos; --back)
                path.push_back(p[static_cast<size_t>(ring_index(back, count))]);
            path.push_back(next->entry);
            ++next;
            continue;
        }
        if (++pos >= count)
            break;
        path.push_back(p[static_cast<size_t>(pos)]);
    }
    path.push_back(p[0]);
    return path;
}

}  // namespace

void PttnCutPath::OutputPttnInnerCuts(DrawOutput& out, CPttn& piece) {
    if (piece.m_arContours.empty())
        return;
    const int mode = out.mode();
    const bool merged = m_drawer.settings().Preferences.MergeAllNotchsToOutBorder != 0;
    const model::PttnToMarker pose(piece);
    for (const CPttnContour& contour : piece.m_arContours[0]) {
        const std::vector<CPoint>& own = contour.Current().points;
        if (own.empty())
            continue;
        std::vector<CPoint> p;
        p.reserve(own.size() + 1);
        for (const CPoint& q : own)
            p.push_back(pose(q.x, q.y));
        if (mode == kOutputScreen) {
            OutputMoveTo(out, p[0]);
            for (size_t i = 1; i < p.size(); ++i)
                OutputLineTo(out, p[i]);
            if (p.back() != p[0])
                OutputLineTo(out, p[0]);
            continue;
        }
        if (mode != kOutputPlot)
            continue;
        if (merged) {
            std::vector<NotchInsert> list;
            CollectPieceNotches(m_drawer, piece, p.data(), p.size(), true, list);
            const std::vector<CPoint> path = contour_with_notches(p, list);
            out.job_device_move(out.marker_to_plot(path[0]));
            for (size_t i = 1; i < path.size(); ++i)
                out.job_device_line(out.marker_to_plot(path[i]));
            continue;
        }
        if (p.back() != p[0])
            p.push_back(p[0]);
        CPoint last = out.marker_to_plot(p[0]);
        out.job_device_move(last);
        for (size_t i = 1; i < p.size(); ++i) {
            const CPoint d = out.marker_to_plot(p[i]);
            if (d == last)
                continue;
            out.job_device_line(d);
            last = d;
        }
    }
}

void PttnCutPath::DrawPttnCutNumber(DrawOutput& out, CPttn& piece) {
    const ViewMapping* map = out.mapping();
    if (out.mode() != kOutputScreen || !map)
        return;
    const CPoint label = piece.GetLabelPoint();
    const CPoint at = to_screen(*map, model::PttnPointToMarker(piece, label.x, label.y));
    const std::string text = std::to_string(piece.m_nOutputOrder);
    const int current = m_drawer.m_state.current_cut_no;
    const bool is_current = current != 0 && piece.m_nOutputOrder == current;
    platform::LogFont font;
    font.lfHeight = -12;
    const TextMeasurer* measurer = out.measurer();
    const CSize extent = measurer ? measurer->MeasureText(font, text)
                                  : CSize(static_cast<int32_t>(text.size()) * 6, 12);
    const CPoint corner(at.x - extent.cx / 2, at.y - extent.cy / 2);
    PenKeeper keep(out);
    out.fill_pixel_rect(CRect(corner.x, corner.y, corner.x + extent.cx, corner.y + extent.cy),
                        is_current ? kCurrentNumberBack : kBlack);
    out.set_text_color(is_current ? kCurrentNumberText : kWhite);
    out.pixel_font_text(corner, text, font);
}

void PttnCutPath::DrawPttnCutArrows(DrawOutput& out, CPttn& piece) {
    const ViewMapping* map = out.mapping();
    const std::vector<CGradedItem>* items = outline_items(piece);
    if (out.mode() != kOutputScreen || !map || !items || items->empty() || piece.m_rows.empty() ||
        map->m_dScaleX <= 0)
        return;
    const auto& pts = *items;
    const int g = static_cast<int>(pts.size());
    const int s = arrow_start_index(piece, g);
    const CPoint start = item_point(pts[static_cast<size_t>(s)]);
    const double one_mm = piece.m_pStyle ? piece.m_pStyle->m_nResolution : 100.0;
    // The first point that far from the start (any other point when
    // `reach` is 0), walking one way round.
    const auto first_away = [&](bool forward, double reach) -> std::optional<CPoint> {
        for (int k = 1; k < g; ++k) {
            const CPoint q = item_point(pts[static_cast<size_t>(ring_index(forward ? s + k : s - k, g))]);
            if (q != start && geometry::PointDistance(start.x, start.y, q.x, q.y) >= reach)
                return q;
        }
        return std::nullopt;
    };
    const model::PttnToMarker pose(piece);
    const CPoint a = pose(start.x, start.y);
    const double dpi = out.dpi_x();
    const double v = map->m_dScaleX;
    PenKeeper keep(out);
    out.set_pen({kPenSolid, 2, kBlack});
    const auto arrow = [&](CPoint towards_point) {
        const CPoint b = pose(towards_point.x, towards_point.y);
        const CPoint tip = towards(a, b, dpi * 0.1 / v);
        CPoint h1, h2;
        OutputMoveTo(out, a);
        OutputLineTo(out, tip);
        if (!geometry::ArrowHeadPoints(a, tip, RoundToInt(dpi * 0.05 / v), h1, h2))
            return;
        OutputLineTo(out, h1);
        OutputMoveTo(out, tip);
        OutputLineTo(out, h2);
    };
    const bool forward = piece.m_rows[0].cut_dir != 0;
    if (const auto q = first_away(forward, one_mm))
        arrow(*q);
    if (piece.m_rows[0].cut_sym != 0)
        if (const auto q = first_away(!forward, 0.0))
            arrow(*q);
    const CPoint c = to_screen(*map, a);
    const int32_t h = RoundToInt(dpi * 0.03);
    const CRect square(c.x - h, c.y - h, c.x + h, c.y + h);
    out.fill_pixel_rect(square, kWhite);
    const std::array<CPoint, 4> corners = {square.TopLeft(), CPoint(square.right, square.top), square.BottomRight(),
                                           CPoint(square.left, square.bottom)};
    out.pixel_polyline(corners.data(), corners.size(), true);
}

void PttnCutPath::DrawPttnSymLine(DrawOutput& out, CPttn& piece) {
    const ViewMapping* map = out.mapping();
    const std::vector<CGradedItem>* items = outline_items(piece);
    const std::vector<CPoint>& ring = piece.m_ptsOutline;
    if (!map || !items || piece.m_rows.empty() || ring.empty())
        return;
    const int n = static_cast<int>(ring.size());
    const int g = static_cast<int>(items->size());
    const int s = std::max(piece.m_rows[0].cut_start, 0);
    const int e = piece.m_rows[0].cut_end;
    if (e < 0)
        return;  // no end point
    CPoint a, b;
    if (piece.m_bMirrored) {
        if (s >= n || e >= n)
            return;
        a = ring[static_cast<size_t>(n - s - 1)];
        b = ring[static_cast<size_t>(n - e - 1)];
    } else {
        if (s >= g || e >= g)
            return;
        const model::PttnToMarker pose(piece);
        const CPoint ps = item_point((*items)[static_cast<size_t>(s)]);
        const CPoint pe = item_point((*items)[static_cast<size_t>(e)]);
        snap_to_vertex(ring, pose(ps.x, ps.y), a);
        snap_to_vertex(ring, pose(pe.x, pe.y), b);
    }
    PenKeeper keep(out);
    out.set_pen({kPenDot, 1, kBlack});
    out.pixel_line(to_screen(*map, a), to_screen(*map, b));
}

void PttnCutPath::DrawCutOrderPiece(DrawOutput& out, CPttn& piece) {
    BuildPttnCutPath(out, piece);
    OutputPttnInnerCuts(out, piece);
    DrawPttnCutNumber(out, piece);
    DrawPttnCutArrows(out, piece);
    if (!piece.m_rows.empty() && piece.m_rows[0].cut_sym != 0)
        DrawPttnSymLine(out, piece);
    AddPttnCutElems(out, piece);
}

void connect_pttn_cut_path(PttnDrawer& drawer, const CMarkerDoc* doc) {
    if (!doc) {
        drawer.m_draw_cut_order = nullptr;
        return;
    }
    drawer.m_draw_cut_order = [&drawer, doc](DrawOutput& out, CPttn& piece) {
        PttnCutPath(drawer, *doc).DrawCutOrderPiece(out, piece);
    };
}

}  // namespace views
