#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/exact.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"

namespace {

constexpr int32_t kNoElement = -1;

bool is_direction_code(int32_t code) {
    return (code & 0xFF) == 'x';
}

template <typename T>
T* row_list(std::vector<T>& lists, int row) {
    return row >= 0 && row < static_cast<int>(lists.size()) ? &lists[row] : nullptr;
}

template <typename Fn>
void visit_items(model::ItemList& items, int32_t type, Fn& fn) {
    for (CGradedItem& item : items.edit()) {
        const size_t n = std::min(item.m_arX.size(), item.m_arY.size());
        for (size_t k = 0; k < n; ++k)
            fn(type, CGradedItem::At(item.m_arCode, static_cast<int>(k)), item.m_arX[k], item.m_arY[k]);
    }
}

template <typename Fn>
void visit_points(std::vector<CPoint>& points, Fn& fn) {
    for (CPoint& p : points)
        fn(kNoElement, 0, p.x, p.y);
}

template <typename Fn>
void visit_list(CPointList& list, Fn& fn) {
    for (CPoint& p : list)
        fn(kNoElement, 0, p.x, p.y);
}

// Every point of the geometry of one size row. Points of the piece's own
// elements are visited at entry `row` where the element is present; the row's
// own lists hold the row alone and are visited whole.
template <typename Fn>
void visit_row(CPttn& piece, int row, bool with_texts, Fn&& fn, bool with_elements = true) {
    if (row < 0)
        return;
    for (auto* list : {&piece.m_listElements, &piece.m_listOldAid}) {
        if (!with_elements)
            break;
        for (auto& e : *list) {
            if (!e->IsInSize(row))
                continue;
            for (CGradedItem& item : e->m_listItems) {
                if (row < static_cast<int>(item.m_arX.size()) && row < static_cast<int>(item.m_arY.size()))
                    fn(e->m_nType, CGradedItem::At(item.m_arCode, row), item.m_arX[row], item.m_arY[row]);
            }
        }
    }
    if (CPttnElement* e = row_list(piece.m_arOutline, row))
        visit_items(e->m_listItems, e->m_nType, fn);
    if (CPttnElement* e = row_list(piece.m_arNetLine, row))
        visit_items(e->m_listItems, e->m_nType, fn);
    for (auto* lists : {&piece.m_arSeamLines, &piece.m_arSeamLines2, &piece.m_arQuiltLines}) {
        if (auto* l = row_list(*lists, row))
            for (CPointArrayObj& line : *l)
                visit_points(line.m_points, fn);
    }
    if (auto* l = row_list(piece.m_arContours, row)) {
        for (CPttnContour& c : *l)
            for (auto& v : c.m_variants)
                visit_points(v.points, fn);
    }
    if (auto* l = row_list(piece.m_arPictures, row)) {
        for (CPttnPicture& pic : *l)
            for (CPoint& p : pic.m_corners)
                fn(kNoElement, 0, p.x, p.y);
    }
    for (auto* lists : {&piece.m_arAidLines, &piece.m_arAidLines2, &piece.m_arFillLines}) {
        if (auto* l = row_list(*lists, row))
            for (CPttnElement& e : *l)
                visit_items(e.m_listItems, e.m_nType, fn);
    }
    if (auto* l = row_list(piece.m_arDarts, row)) {
        for (CPttnDart& d : *l) {
            visit_points(d.m_points, fn);
            for (CPointList& pl : d.m_lists)
                visit_list(pl, fn);
        }
    }
    if (auto* l = row_list(piece.m_arPleats, row)) {
        for (CPttnPleat& pl : *l) {
            visit_points(pl.m_points, fn);
            for (CPointList& list : pl.m_lists)
                visit_list(list, fn);
            for (auto& segs : pl.m_segments)
                for (auto& seg : segs) {
                    fn(kNoElement, 0, seg.first.x, seg.first.y);
                    fn(kNoElement, 0, seg.second.x, seg.second.y);
                }
        }
    }
    if (with_texts) {
        if (auto* l = row_list(piece.m_arTexts, row))
            for (CTextItem& t : *l)
                fn(kNoElement, 0, t.m_x, t.m_y);
    }
}

struct Turn {
    double s = 0.0;
    double c = 1.0;
    void apply(int32_t& x, int32_t& y) const {
        const double nx = x * c - y * s;
        const double ny = x * s + y * c;
        x = geometry::RoundToInt(nx);
        y = geometry::RoundToInt(ny);
    }
};

Turn turn_rad(double angle) {
    return {std::sin(angle), std::cos(angle)};
}

void turn_elements(std::vector<CPttnElement>* list, double angle) {
    if (!list || angle == 0.0)
        return;
    const Turn t = turn_rad(angle);
    for (CPttnElement& e : *list)
        for (CGradedItem& item : e.m_listItems)
            for (size_t k = 0; k < std::min(item.m_arX.size(), item.m_arY.size()); ++k)
                t.apply(item.m_arX[k], item.m_arY[k]);
}

std::vector<CPoint> outline_points(const CPttn& piece, int row) {
    std::vector<CPoint> points;
    if (row < 0 || row >= static_cast<int>(piece.m_arOutline.size()))
        return points;
    for (const CGradedItem& item : piece.m_arOutline[row].m_listItems) {
        if (!item.m_arX.empty() && !item.m_arY.empty())
            points.emplace_back(item.m_arX[0], item.m_arY[0]);
    }
    return points;
}

// Proper crossing of two segments: touching ends and collinear runs do not count.
bool segments_cross(CPoint a, CPoint b, CPoint c, CPoint d, CPoint& at) {
    return geometry::exact::segments_cross_properly(a, b, c, d) && geometry::LineCrossingPoint(a, b, c, d, at);
}

}  // namespace

CRect CPttn::GetRowRect(int row) const {
    return model::PointsBoundRect(outline_points(*this, row));
}

double CPttn::GetArea(int row) const {
    const double scale = 100.0 / model::StyleResolution(*this);
    return std::fabs(geometry::PolygonArea(outline_points(*this, row))) * scale * scale;
}

double CPttn::GetPerimeter(int row) const {
    const std::vector<CPoint> points = outline_points(*this, row);
    double sum = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const CPoint& p = points[i];
        const CPoint& q = points[(i + 1) % points.size()];
        sum += std::hypot(static_cast<double>(q.x) - p.x, static_cast<double>(q.y) - p.y);
    }
    return sum * 100.0 / model::StyleResolution(*this);
}

namespace {

// Width and height of the row's outline at the compensation percentages,
// turned by the piece's angle, in hundredths of a millimetre.
std::pair<double, double> rotated_extent(const CPttn& piece, int row, double x_pct, double y_pct) {
    const std::vector<CPoint> points = outline_points(piece, row);
    if (points.empty())
        return {0.0, 0.0};
    const double grain = piece.GetGrainAngle(row);
    double s = 0.0, c = 1.0;
    geometry::SinCosDeg(piece.m_dAngle, s, c);
    double min_x = std::numeric_limits<double>::max(), max_x = std::numeric_limits<double>::lowest();
    double min_y = min_x, max_y = max_x;
    for (const CPoint& p : points) {
        const CPoint q = model::ApplyShrinkageToPoint(p.x, p.y, grain, piece.m_dZoomX, piece.m_dZoomY, x_pct, y_pct);
        const double x = q.x * c - q.y * s;
        const double y = q.x * s + q.y * c;
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    }
    const double scale = 100.0 / model::StyleResolution(piece);
    return {(max_x - min_x) * scale, (max_y - min_y) * scale};
}

}  // namespace

int32_t CPttn::GetRotatedWidth(int row, double x_pct, double y_pct) const {
    return geometry::RoundToIntClamped(rotated_extent(*this, row, x_pct, y_pct).first);
}

int32_t CPttn::GetRotatedHeight(int row, double x_pct, double y_pct) const {
    return geometry::RoundToIntClamped(rotated_extent(*this, row, x_pct, y_pct).second);
}

double CPttn::GetGrainAngle(int row) const {
    if (!m_pGrainLine || m_pGrainLine->m_listItems.size() != 2)
        return 0.0;
    const CGradedItem& a = m_pGrainLine->m_listItems[0];
    const CGradedItem& b = m_pGrainLine->m_listItems[1];
    const double dx = static_cast<double>(CGradedItem::At(b.m_arX, row)) - CGradedItem::At(a.m_arX, row);
    const double dy = static_cast<double>(CGradedItem::At(b.m_arY, row)) - CGradedItem::At(a.m_arY, row);
    return std::atan2(dy, dx);
}

void CPttn::MoveRowToOrigin(int row) {
    if (row < 0 || row >= static_cast<int>(m_arOutline.size()))
        return;
    const CRect r = GetRowRect(row);
    if (r.left == 0 && r.top == 0)
        return;
    visit_row(*this, row, true, [&](int32_t, int32_t code, int32_t& x, int32_t& y) {
        if (is_direction_code(code) || CGradedItem::IsSkipCode(code))
            return;
        x = model::SatCoord(int64_t{x} - r.left);
        y = model::SatCoord(int64_t{y} - r.top);
    });
}

void CPttn::MirrorRow(int row, int axis) {
    const CRect r = GetRowRect(row);
    visit_row(*this, row, false, [&](int32_t type, int32_t code, int32_t& x, int32_t& y) {
        if (type == model::kElemOther || is_direction_code(code) || CGradedItem::IsSkipCode(code))
            return;
        if (axis == 0)
            x = model::SatCoord(int64_t{r.left} + r.right - x);
        else
            y = model::SatCoord(int64_t{r.top} + r.bottom - y);
    });
}

void CPttn::FlipRows(int row, int axis) {
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? RowCount() - 1 : row;
    for (int r = first; r <= last && r < RowCount(); ++r) {
        MirrorRow(r, axis);
        int32_t& fold = m_rows[r].fold_mode;
        if (axis == 0) {
            if (fold == 3 || fold == 4)
                fold = 7 - fold;
            if (m_pGrainLine && m_pGrainLine->m_listItems.size() == 2) {
                CGradedItem& a = m_pGrainLine->m_listItems[0];
                CGradedItem& b = m_pGrainLine->m_listItems[1];
                if (r < a.SizeCount() && r < b.SizeCount()) {
                    std::swap(a.m_arX[r], b.m_arX[r]);
                    std::swap(a.m_arY[r], b.m_arY[r]);
                }
            }
        } else if (fold == 1 || fold == 2) {
            fold = 3 - fold;
        }
        // Marked elements moved, so the match offsets of the size move too.
        if (m_pStyle)
            m_pStyle->MergeStripeGroups(m_rows[r].size_index);
    }
}

void CPttn::RotateRows(int row, double angle_deg) {
    const double deg = geometry::NormalizeAngleDeg(angle_deg);
    if (deg == 0.0 || deg == 360.0)
        return;
    Turn t;
    geometry::SinCosDeg(deg, t.s, t.c);
    const int32_t direction_step = geometry::RoundToInt(geometry::DegToRad(deg) * 1800 / geometry::kPi);
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? RowCount() - 1 : row;
    for (int r = first; r <= last && r < RowCount(); ++r) {
        visit_row(*this, r, false, [&](int32_t, int32_t code, int32_t& x, int32_t& y) {
            if (is_direction_code(code))
                y = model::SatCoord(int64_t{y} + direction_step);
            else if (!CGradedItem::IsSkipCode(code))
                t.apply(x, y);
        });
        RotateRowTexts(r, geometry::DegToRad(deg));
    }
}

void CPttn::RotateRowAidLines(int row, double angle) {
    turn_elements(row_list(m_arAidLines, row), angle);
}

void CPttn::RotateRowAidLines2(int row, double angle) {
    turn_elements(row_list(m_arAidLines2, row), angle);
}

void CPttn::RotateRowFillLines(int row, double angle) {
    turn_elements(row_list(m_arFillLines, row), angle);
}

void CPttn::RotateRowDarts(int row, double angle) {
    auto* list = row_list(m_arDarts, row);
    if (!list || angle == 0.0)
        return;
    const Turn t = turn_rad(angle);
    for (CPttnDart& d : *list) {
        for (CPoint& p : d.m_points)
            t.apply(p.x, p.y);
        for (CPointList& pl : d.m_lists)
            for (CPoint& p : pl)
                t.apply(p.x, p.y);
    }
}

void CPttn::RotateRowPleats(int row, double angle) {
    auto* list = row_list(m_arPleats, row);
    if (!list || angle == 0.0)
        return;
    const Turn t = turn_rad(angle);
    for (CPttnPleat& pl : *list) {
        for (CPoint& p : pl.m_points)
            t.apply(p.x, p.y);
        for (CPointList& l : pl.m_lists)
            for (CPoint& p : l)
                t.apply(p.x, p.y);
        for (auto& segs : pl.m_segments)
            for (auto& seg : segs) {
                t.apply(seg.first.x, seg.first.y);
                t.apply(seg.second.x, seg.second.y);
            }
    }
}

void CPttn::RotateRowTexts(int row, double angle) {
    auto* list = row_list(m_arTexts, row);
    if (!list || angle == 0.0)
        return;
    const Turn t = turn_rad(angle);
    const int32_t tenths = geometry::RoundToInt(angle * 1800 / geometry::kPi);
    for (CTextItem& text : *list) {
        t.apply(text.m_x, text.m_y);
        text.m_font.lfEscapement -= tenths;
        text.m_font.lfOrientation -= tenths;
    }
}

CPttnElement CPttn::BuildInnerRow(int row) const {
    CPttnElement inner(model::kElemInnerRow);
    if (row < 0 || row >= static_cast<int>(m_arOutline.size()))
        return inner;
    for (const CGradedItem& item : m_arOutline[row].m_listItems) {
        if ((CGradedItem::At(item.m_arCode, 0) & 0xFF) != '~')
            inner.m_listItems.push_back(item.CloneSizes(0));
    }
    return inner;
}

void CPttn::FreeRowLists() {
    const size_t rows = m_rows.size();
    m_arAidLines.assign(rows, {});
    m_arAidLines2.assign(rows, {});
    m_arFillLines.assign(rows, {});
    m_arDarts.assign(rows, {});
    m_arPleats.assign(rows, {});
    m_arContours.assign(rows, {});
    m_arSeamLines.assign(rows, {});
    m_arSeamLines2.assign(rows, {});
    m_arQuiltLines.assign(rows, {});
    m_arPictures.assign(rows, {});
    const double step = model::StyleResolution(*this) * 0.1;
    for (const ElementPtr& old : m_listOldAid) {
        for (size_t r = 0; r < rows; ++r) {
            CPttnElement line;
            if (!old->FlattenForSize(static_cast<int>(r), step, line))
                continue;
            line.m_nType = model::kElemAidLine;
            const int32_t kind = old->m_line_kind;
            for (auto& attr : line.m_arRowAttrs)
                attr.assign(1, 0);
            line.m_arRowAttrs[2][0] = kind == 5 ? 0 : kind - 1;
            line.m_arRowAttrs[3][0] = kind == 5 ? 1 : 0;
            m_arAidLines[r].push_back(std::move(line));
        }
    }
    m_listOldAid.clear();
}

void CPttn::NumberInternalElements(int mode) {
    const int rows = RowCount();
    int32_t number = 0;
    std::vector<int32_t> per_row(static_cast<size_t>(rows), 0);
    for (const ElementPtr& e : m_listElements) {
        if (!e->IsCutElement())
            continue;
        if (static_cast<int>(e->m_arNo.size()) < rows)
            e->m_arNo.resize(rows, 0);
        if (mode < 8) {
            ++number;
            for (int r = 0; r < rows; ++r)
                e->m_arNo[r] = number;
        } else {
            for (int r = 0; r < rows; ++r)
                e->m_arNo[r] = e->IsInSize(r) ? ++per_row[r] : 0;
        }
    }
}

bool CPttn::rescale_rows(double zoom_x, double zoom_y) {
    if (zoom_x == m_dZoomX && zoom_y == m_dZoomY)
        return false;
    const double old_x = m_dZoomX, old_y = m_dZoomY;
    for (int r = 0; r < RowCount(); ++r) {
        const double angle = GetGrainAngle(r);
        visit_row(*this, r, true, [&](int32_t, int32_t code, int32_t& x, int32_t& y) {
            if (is_direction_code(code) || CGradedItem::IsSkipCode(code))
                return;
            const CPoint p = model::ApplyShrinkageToPoint(x, y, angle, old_x, old_y, zoom_x, zoom_y);
            x = p.x;
            y = p.y;
        });
    }
    if (m_pSourcePttn) {
        m_pSourcePttn->m_dZoomX = old_x;
        m_pSourcePttn->m_dZoomY = old_y;
        m_pSourcePttn->rescale_rows(zoom_x, zoom_y);
    }
    m_dZoomX = zoom_x;
    m_dZoomY = zoom_y;
    return true;
}

void CPttn::ApplyShrinkage(double zoom_x, double zoom_y, const model::BufferOutlineBuilder* buffers) {
    if (rescale_rows(zoom_x, zoom_y) && !m_ptsOutline.empty())
        Rebuild(buffers);
}

void CPttn::ApplyShrinkageToCopies(double zoom_x, double zoom_y, const model::BufferOutlineBuilder* buffers) {
    for (CPttn* copy : m_arPlacedCopies) {
        copy->rescale_rows(zoom_x, zoom_y);
        copy->Rebuild(buffers);
    }
}

void CPttn::RemoveOutlineLoops(int row) {
    if (row < 0 || row >= static_cast<int>(m_arOutline.size()))
        return;
    auto& items = m_arOutline[row].m_listItems;
    const size_t n = items.size();
    if (n < 3)
        return;
    const auto at = [&items](size_t i) { return CPoint(CGradedItem::At(items[i].m_arX, 0), CGradedItem::At(items[i].m_arY, 0)); };
    const auto set = [&items](size_t i, CPoint p) {
        if (!items[i].m_arX.empty() && !items[i].m_arY.empty()) {
            items[i].m_arX[0] = p.x;
            items[i].m_arY[0] = p.y;
        }
    };
    // Each pass collapses one loop, so n passes are always enough.
    for (size_t pass = 0; pass < n; ++pass) {
        bool found = false;
        for (size_t i = 0; i < n && !found; ++i) {
            for (size_t j = i + 2; j < n && !found; ++j) {
                if (i == 0 && j == n - 1)
                    continue;
                CPoint cross;
                if (!segments_cross(at(i), at(i + 1), at(j), at((j + 1) % n), cross))
                    continue;
                found = true;
                const size_t inner = j - i;  // points i+1 .. j
                if (inner <= n - inner) {
                    for (size_t k = i + 1; k <= j; ++k)
                        set(k, cross);
                } else {
                    for (size_t k = (j + 1) % n; k != (i + 1) % n; k = (k + 1) % n)
                        set(k, cross);
                }
            }
        }
        if (!found)
            return;
    }
}

void CPttn::RebuildRowElements(int row, int mode) {
    if (!m_pSourcePttn)
        m_pSourcePttn = std::make_unique<CPttn>();
    CPttn& companion = *m_pSourcePttn;
    companion.m_pStyle = m_pStyle;
    companion.SetRowCount(RowCount());
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? RowCount() - 1 : row;
    for (int r = first; r <= last; ++r) {
        const bool has_outline = r < static_cast<int>(m_arOutline.size());
        const bool has_net = r < static_cast<int>(m_arNetLine.size());
        if (mode == 1) {
            companion.m_arOutline.push_back(has_outline ? m_arOutline[r] : CPttnElement(model::kElemOutline));
            if (has_net)
                companion.m_arNetLine.push_back(m_arNetLine[r]);
        } else {
            if (has_outline && r < static_cast<int>(companion.m_arOutline.size()))
                companion.m_arOutline[r] = m_arOutline[r];
            if (has_net && r < static_cast<int>(companion.m_arNetLine.size()))
                companion.m_arNetLine[r] = m_arNetLine[r];
        }
    }
    if (companion.m_pGrainLine)
        companion.RemoveElement(companion.m_pGrainLine);
    if (companion.m_pTwoPointLine)
        companion.RemoveElement(companion.m_pTwoPointLine);
    if (m_pGrainLine)
        companion.AddElement(std::make_unique<CPttnElement>(m_pGrainLine->Clone(-1)));
    if (m_pTwoPointLine)
        companion.AddElement(std::make_unique<CPttnElement>(m_pTwoPointLine->Clone(-1)));
}

int CPttn::row_of_size(int32_t size_index) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].size_index == size_index)
            return static_cast<int>(i);
    }
    return RowCount();
}

int model::GetPttnSizeRow(const CPttn& copy) {
    if (!copy.m_pStylePttn)
        return 0;
    return copy.m_pStylePttn->row_of_size(copy.m_rows.empty() ? 0 : copy.m_rows[0].size_index);
}

namespace {

int count_placed(const CPttn& piece, int row, const std::vector<CPttn*>& list, int plies, bool mirrored) {
    if (row < 0 || row >= piece.RowCount() || piece.m_rows[row].placed == 0)
        return 0;
    const int32_t size = piece.m_rows[row].size_index;
    int sum = 0;
    for (const CPttn* copy : piece.m_arPlacedCopies) {
        if (copy->m_rows.empty() || copy->m_rows[0].size_index != size)
            continue;
        if ((copy->m_bMirrored != 0) != mirrored)
            continue;
        if (std::find(list.begin(), list.end(), copy) == list.end())
            continue;
        sum += copy->m_rows[0].fold_mode != 0 ? plies / 2 : plies;
    }
    return sum;
}

}  // namespace

int CPttn::CountPlacedUnmirrored(int row, const std::vector<CPttn*>& list, int plies) const {
    return count_placed(*this, row, list, plies, false);
}

int CPttn::CountPlacedMirrored(int row, const std::vector<CPttn*>& list, int plies) const {
    return count_placed(*this, row, list, plies, true);
}

bool CPttn::IsQuantityZero() const {
    return std::all_of(m_rows.begin(), m_rows.end(),
                       [](const PttnRow& r) { return int64_t{r.remaining} + r.placed == 0; });
}

CPoint CPttn::GetLabelPoint() const {
    const std::vector<CPoint> ring = outline_points(*this, 0);
    const CRect r = model::PointsBoundRect(ring);
    const CPoint centre(static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
                        static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2));
    if (ring.size() < 3 || geometry::point_in_polygon(ring.data(), ring.size(), centre) == 1)
        return centre;
    // The widest inside run of the scan line through the centre.
    const double y = centre.y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const CPoint& a = ring[i];
        const CPoint& b = ring[j];
        if ((a.y > y) != (b.y > y))
            xs.push_back(a.x + (y - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y));
    }
    std::sort(xs.begin(), xs.end());
    double best = -1.0, best_x = centre.x;
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        if (xs[i + 1] - xs[i] > best) {
            best = xs[i + 1] - xs[i];
            best_x = (xs[i] + xs[i + 1]) / 2;
        }
    }
    return {geometry::RoundToInt(best_x), centre.y};
}

void CPttn::scale_geometry(double factor) {
    const auto scale = [factor](int32_t, int32_t code, int32_t& x, int32_t& y) {
        x = geometry::RoundToInt(x * factor);
        if (!is_direction_code(code))
            y = geometry::RoundToInt(y * factor);
    };
    for (auto* list : {&m_listElements, &m_listOldAid, &m_listInnerRows}) {
        for (auto& e : *list)
            visit_items(e->m_listItems, e->m_nType, scale);
    }
    const size_t rows = std::max({m_rows.size(), m_arOutline.size(), m_arAidLines.size(), m_arTexts.size()});
    for (size_t r = 0; r < rows; ++r)
        visit_row(*this, static_cast<int>(r), true, scale, false);
    if (m_pSourcePttn)
        m_pSourcePttn->scale_geometry(factor);
}

void CPttn::DetachStripeMarks() {
    for (int r = 0; r < RowCount(); ++r) {
        const int32_t size = m_rows[r].size_index;
        if (m_pStyle && size >= 0 && size < static_cast<int>(m_pStyle->m_arStripeMarks.size())) {
            for (auto& mark : m_pStyle->m_arStripeMarks[size]) {
                auto& links = mark->m_plstLinks;
                links.erase(std::remove_if(links.begin(), links.end(),
                                           [this](const CStripeLink& l) { return l.m_pPttn == this; }),
                            links.end());
            }
        }
        for (CPttnElement* e : m_listInternal) {
            if (e->m_nType >= model::kElemDrillHole && e->m_nType <= model::kElemButton &&
                r < static_cast<int>(e->m_arStripeMarkNo.size()))
                e->m_arStripeMarkNo[r] = 0;
        }
    }
}
