#include <algorithm>
#include <cmath>

#include "geometry/rounding.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"

namespace {

// One side of an axis-parallel line: x = at for `vertical` lines, else y = at;
// `keep_greater` keeps the side of larger coordinates.
struct Half {
    bool vertical;
    double at;
    bool keep_greater;

    double coord(const CPoint& p) const { return vertical ? p.x : p.y; }
    bool inside(const CPoint& p) const { return keep_greater ? coord(p) >= at : coord(p) <= at; }
    CPoint cross(const CPoint& a, const CPoint& b) const {
        const double t = (at - coord(a)) / (coord(b) - coord(a));
        const double x = a.x + t * (static_cast<double>(b.x) - a.x);
        const double y = a.y + t * (static_cast<double>(b.y) - a.y);
        return vertical ? CPoint(geometry::RoundToInt(at), geometry::RoundToInt(y))
                        : CPoint(geometry::RoundToInt(x), geometry::RoundToInt(at));
    }
};

Half half_for(int side, const CRect& r) {
    const double mid_x = (static_cast<double>(r.left) + r.right) / 2.0;
    const double mid_y = (static_cast<double>(r.top) + r.bottom) / 2.0;
    switch (side) {
    case 1: return {false, std::floor(mid_y), true};
    case 2: return {false, std::ceil(mid_y), false};
    case 3: return {true, std::floor(mid_x), true};
    default: return {true, std::ceil(mid_x), false};
    }
}

CPoint entry0(const CGradedItem& item) {
    return {CGradedItem::At(item.m_arX, 0), CGradedItem::At(item.m_arY, 0)};
}

// The closed ring of an outline row cut to one side of the line; kept points
// keep their codes, points made on the line are plain.
CPttnElement clip_element(const CPttnElement& source, const Half& half) {
    CPttnElement out = source.Clone(-1);
    out.m_listItems.clear();
    const auto& items = source.m_listItems;
    const size_t n = items.size();
    const auto emit = [&out](const CGradedItem& item) {
        if (!out.m_listItems.empty() && entry0(out.m_listItems.back()) == entry0(item))
            return;
        out.m_listItems.push_back(item.CloneSizes(0));
    };
    for (size_t i = 0; i < n; ++i) {
        const CPoint a = entry0(items[i]);
        const CPoint b = entry0(items[(i + 1) % n]);
        if (half.inside(a))
            emit(items[i]);
        if (half.inside(a) != half.inside(b) && half.coord(a) != half.at && half.coord(b) != half.at) {
            CGradedItem made;
            const CPoint p = half.cross(a, b);
            made.AddSize(0, p.x, p.y);
            emit(made);
        }
    }
    if (out.m_listItems.size() > 1 && entry0(out.m_listItems.front()) == entry0(out.m_listItems.back()))
        out.m_listItems.pop_back();
    return out;
}

int opposite(int side) {
    switch (side) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    default: return 0;
    }
}

}  // namespace

void CPttn::CopyGrainLine(int row, const CPttn& unfolded, int unfolded_row) {
    if (row < 0 || row >= RowCount() || m_rows[row].fold_mode == 0)
        return;
    if (unfolded_row < 0 || unfolded_row >= static_cast<int>(unfolded.m_arOutline.size()) ||
        row >= static_cast<int>(m_arOutline.size()))
        return;
    const CPttnElement& whole = unfolded.m_arOutline[unfolded_row];
    // Where the kept half lay in the unfolded row: folding moved it from there
    // to the row's current place.
    CPttn probe;
    probe.m_arOutline.push_back(whole);
    probe.m_arOutline.push_back(clip_element(whole, half_for(m_rows[row].fold_mode, probe.GetRowRect(0))));
    const CRect half_then = probe.GetRowRect(1);
    const CRect half_now = GetRowRect(row);
    const int64_t dx = int64_t{half_then.left} - half_now.left;
    const int64_t dy = int64_t{half_then.top} - half_now.top;

    m_arOutline[row] = whole;
    if (unfolded_row < static_cast<int>(unfolded.m_arNetLine.size()) && row < static_cast<int>(m_arNetLine.size()))
        m_arNetLine[row] = unfolded.m_arNetLine[unfolded_row];
    for (const ElementPtr& e : m_listElements) {
        if (e.get() == m_pGrainLine || !e->IsInSize(row))
            continue;
        for (CGradedItem& item : e->m_listItems) {
            const int32_t code = CGradedItem::At(item.m_arCode, row);
            if (row >= item.SizeCount() || (code & 0xFF) == 'x' || CGradedItem::IsSkipCode(code))
                continue;
            item.m_arX[row] = model::SatCoord(item.m_arX[row] + dx);
            item.m_arY[row] = model::SatCoord(item.m_arY[row] + dy);
        }
    }
    if (m_pGrainLine && unfolded.m_pGrainLine) {
        auto& mine = m_pGrainLine->m_listItems;
        const auto& theirs = unfolded.m_pGrainLine->m_listItems;
        for (size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i) {
            if (row < mine[i].SizeCount() && unfolded_row < theirs[i].SizeCount()) {
                mine[i].m_arX[row] = theirs[i].m_arX[unfolded_row];
                mine[i].m_arY[row] = theirs[i].m_arY[unfolded_row];
            }
        }
    }
    m_rows[row].fold_mode = 0;
}

bool CPttn::MakeFoldCopy(bool use_style_row, int row, int side) {
    if (side < 1 || side > 4 || row < 0 || row >= RowCount())
        return false;
    if (m_rows[row].fold_mode != 0 && opposite(m_rows[row].fold_mode) == side)
        return false;
    const CPttn* source = m_pSourcePttn.get();
    int source_row = row;
    if ((use_style_row || !source) && m_pStylePttn && m_pStylePttn->m_pSourcePttn) {
        source = m_pStylePttn->m_pSourcePttn.get();
        source_row = model::GetPttnSizeRow(*this);
    }
    if (m_rows[row].fold_mode != 0) {
        if (!source)
            return false;
        CopyGrainLine(row, *source, source_row);
    }
    const CPttnElement* unfolded = nullptr;
    if (source && source_row < static_cast<int>(source->m_arOutline.size()))
        unfolded = &source->m_arOutline[source_row];
    else if (row < static_cast<int>(m_arOutline.size()))
        unfolded = &m_arOutline[row];
    if (!unfolded || row >= static_cast<int>(m_arOutline.size()))
        return false;

    CPttn probe;
    probe.m_arOutline.push_back(*unfolded);
    const Half half = half_for(side, probe.GetRowRect(0));
    CPttnElement folded = clip_element(*unfolded, half);
    if (folded.m_listItems.size() < 3)
        return false;
    m_arOutline[row] = std::move(folded);
    if (row < static_cast<int>(m_arNetLine.size())) {
        const CPttnElement* net = source && source_row < static_cast<int>(source->m_arNetLine.size())
                                      ? &source->m_arNetLine[source_row]
                                      : &m_arNetLine[row];
        m_arNetLine[row] = clip_element(*net, half);
    }
    MoveRowToOrigin(row);
    return true;
}

void CPttn::Fold(int row, int side) {
    if (row < 0 || row >= RowCount() || m_rows[row].fold_mode != 0)
        return;
    if (MakeFoldCopy(false, row, side))
        m_rows[row].fold_mode = side;
}

namespace {

// How many pieces a placed copy stops counting when it is folded.
int fold_share(int plies) {
    return plies - plies / 2;
}

void move_quantity(CPttn& copy, int from_placed) {
    CPttn* style_piece = copy.m_pStylePttn;
    if (!style_piece)
        return;
    const int row = model::GetPttnSizeRow(copy);
    if (row >= style_piece->RowCount())
        return;
    PttnRow& counts = style_piece->m_rows[row];
    counts.placed = model::SatCoord(int64_t{counts.placed} - from_placed);
    counts.remaining = model::SatCoord(int64_t{counts.remaining} + from_placed);
}

}  // namespace

void CPttn::ChangeFold(int mode, int plies) {
    if (m_rows.empty() || m_rows[0].fold_mode == mode)
        return;
    if (m_rows[0].fold_mode != 0)
        Unfold(plies);
    const CRect before = m_rcOutline;
    if (!MakeFoldCopy(false, 0, mode))
        return;
    m_rows[0].fold_mode = mode;
    m_dAngle = 0.0;
    Rebuild();
    MoveBy(model::SatCoord(int64_t{before.left} - m_rcOutline.left),
           model::SatCoord(int64_t{before.top} - m_rcOutline.top), true);
    m_nFoldSide = IsFoldOrientationValid();
    move_quantity(*this, fold_share(plies));
}

void CPttn::Unfold(int plies) {
    m_nFoldSide = 0;
    if (m_rows.empty() || m_rows[0].fold_mode == 0)
        return;
    const CPttn* source = m_pStylePttn && m_pStylePttn->m_pSourcePttn ? m_pStylePttn->m_pSourcePttn.get()
                                                                       : m_pSourcePttn.get();
    const int source_row = m_pStylePttn && m_pStylePttn->m_pSourcePttn ? model::GetPttnSizeRow(*this) : 0;
    if (source)
        CopyGrainLine(0, *source, source_row);
    m_rows[0].fold_mode = 0;
    move_quantity(*this, -fold_share(plies));
    Rebuild();
}

int CPttn::IsFoldOrientationValid() const {
    if (m_rows.empty() || m_rows[0].fold_mode < 1 || m_rows[0].fold_mode > 4)
        return 0;
    // Sides in the order a clockwise quarter turn walks them: top, right, bottom, left.
    static const int kIndex[5] = {0, 0, 2, 3, 1};
    int turns = geometry::RoundToInt(m_dAngle / 90.0) % 4;
    if (turns < 0)
        turns += 4;
    static const int kEdge[4] = {1, 0, 2, 3};
    return kEdge[(kIndex[m_rows[0].fold_mode] + turns) % 4];
}

namespace {

bool any_point_kept(const std::vector<CPoint>& points, const Half& half) {
    return std::any_of(points.begin(), points.end(), [&half](const CPoint& p) { return half.inside(p); });
}

bool any_item_kept(const std::vector<CGradedItem>& items, const Half& half) {
    return std::any_of(items.begin(), items.end(), [&half](const CGradedItem& item) {
        return !item.m_arX.empty() && !item.m_arY.empty() && half.inside(entry0(item));
    });
}

template <typename T, typename Keep>
void keep_in_row(std::vector<std::vector<T>>& lists, int row, Keep keep) {
    if (row < 0 || row >= static_cast<int>(lists.size()))
        return;
    auto& list = lists[row];
    list.erase(std::remove_if(list.begin(), list.end(), [&keep](const T& t) { return !keep(t); }), list.end());
}

}  // namespace

// Moves the ends of every edge that lies on the cut line out by the width:
// straight across the line (flat) or along the neighbouring edges.
void CPttn::AddCutSeamAllowance(int row, bool vertical, int32_t at, bool keep_greater, int32_t width, bool flat) {
    if (row < 0 || row >= static_cast<int>(m_arOutline.size()))
        return;
    const Half half{vertical, static_cast<double>(at), keep_greater};
    auto& items = m_arOutline[row].m_listItems;
    const size_t n = items.size();
    if (width < 1 || n < 3)
        return;
    const double out = half.keep_greater ? half.at - width : half.at + width;
    std::vector<CPoint> points(n);
    for (size_t i = 0; i < n; ++i)
        points[i] = entry0(items[i]);
    std::vector<CPoint> moved = points;
    const auto on_line = [&](size_t i) { return half.coord(points[i]) == half.at; };
    const auto shift = [&](size_t end, size_t neighbour) {
        const CPoint a = points[end];
        const CPoint b = points[neighbour];
        const double along = half.coord(a) - half.coord(b);
        CPoint p = a;
        if (flat || along == 0.0) {
            (half.vertical ? p.x : p.y) = geometry::RoundToInt(out);
        } else {
            const double t = (out - half.coord(b)) / along;
            p = {geometry::RoundToInt(b.x + t * (static_cast<double>(a.x) - b.x)),
                 geometry::RoundToInt(b.y + t * (static_cast<double>(a.y) - b.y))};
        }
        moved[end] = p;
    };
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        if (!on_line(i) || !on_line(j) || points[i] == points[j])
            continue;
        shift(i, (i + n - 1) % n);
        shift(j, (j + 1) % n);
    }
    for (size_t i = 0; i < n; ++i) {
        items[i].m_arX[0] = moved[i].x;
        items[i].m_arY[0] = moved[i].y;
    }
}

void CPttn::cut_row(int row, bool vertical, int32_t at, bool keep_greater, int32_t seam, bool flat) {
    if (row < 0 || row >= static_cast<int>(m_arOutline.size()))
        return;
    const Half half{vertical, static_cast<double>(at), keep_greater};
    m_arOutline[row] = clip_element(m_arOutline[row], half);
    AddCutSeamAllowance(row, vertical, at, keep_greater, seam, flat);
    if (row < static_cast<int>(m_arNetLine.size()))
        m_arNetLine[row] = clip_element(m_arNetLine[row], half);

    const auto element_kept = [&half](const CPttnElement& e) { return any_item_kept(e.m_listItems, half); };
    keep_in_row(m_arAidLines, row, element_kept);
    keep_in_row(m_arAidLines2, row, element_kept);
    keep_in_row(m_arFillLines, row, element_kept);
    keep_in_row(m_arSeamLines, row, [&half](const CPointArrayObj& l) { return any_point_kept(l.m_points, half); });
    keep_in_row(m_arSeamLines2, row, [&half](const CPointArrayObj& l) { return any_point_kept(l.m_points, half); });
    keep_in_row(m_arQuiltLines, row, [&half](const CPointArrayObj& l) { return any_point_kept(l.m_points, half); });
    keep_in_row(m_arContours, row,
                [&half](const CPttnContour& c) { return any_point_kept(c.Current().points, half); });
    keep_in_row(m_arDarts, row, [&half](const CPttnDart& d) { return any_point_kept(d.m_points, half); });
    keep_in_row(m_arPleats, row, [&half](const CPttnPleat& p) { return any_point_kept(p.m_points, half); });
    keep_in_row(m_arPictures, row, [&half](const CPttnPicture& p) {
        return any_point_kept(std::vector<CPoint>(std::begin(p.m_corners), std::end(p.m_corners)), half);
    });
    keep_in_row(m_arTexts, row, [&half](const CTextItem& t) { return half.inside(CPoint(t.m_x, t.m_y)); });
    MoveRowToOrigin(row);
}
