#include "styleio/element_records.h"

#include <algorithm>
#include <cmath>

#include "appcore/text_util.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"
#include "styleio/picture_block.h"

namespace styleio::detail {

namespace {

constexpr int32_t kSubLineKind = 131;
constexpr int32_t kLineKindWithSubLines = 130;

struct PointsWithCodes {
    std::vector<CPoint> points;
    std::vector<int32_t> codes;
};

PointsWithCodes read_points_with_codes(ReadContext& ctx) {
    const bool with_codes = ctx.version >= 216;
    const int32_t n = ctx.in.count(with_codes ? 12 : 8);
    ctx.charge(static_cast<size_t>(n) * 4);
    PointsWithCodes out;
    out.points.reserve(static_cast<size_t>(n));
    out.codes.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        out.points.push_back(ctx.in.point());
        out.codes.push_back(with_codes ? ctx.in.i32() : -1);
    }
    return out;
}

std::vector<CPoint> read_points(ReadContext& ctx) {
    const int32_t n = ctx.in.count(8);
    ctx.charge(static_cast<size_t>(n) * 2);
    std::vector<CPoint> points;
    points.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        points.push_back(ctx.in.point());
    return points;
}

CPointList read_point_list(ReadContext& ctx) {
    return CPointList(read_points(ctx));
}

std::vector<CPttnPleat::Segment> read_segments(ReadContext& ctx) {
    const int32_t n = ctx.in.count(16);
    ctx.charge(static_cast<size_t>(n) * 4);
    std::vector<CPttnPleat::Segment> out;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const CPoint a = ctx.in.point();
        const CPoint b = ctx.in.point();
        out.emplace_back(a, b);
    }
    return out;
}

std::vector<CPointArrayObj> read_tagged_arrays(ReadContext& ctx) {
    const int32_t n = ctx.in.count(8);
    std::vector<CPointArrayObj> out;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        CPointArrayObj a;
        a.m_nTag = ctx.in.i32();
        a.m_points = read_points(ctx);
        out.push_back(std::move(a));
    }
    return out;
}

// An element whose graded points each hold one entry: code 0, x, y and the code.
CPttnElement appended_element(int32_t type, const PointsWithCodes& v) {
    CPttnElement e(type);
    e.m_listItems.reserve(v.points.size());
    for (size_t i = 0; i < v.points.size(); ++i) {
        CGradedItem item;
        item.AddSize(0, v.points[i].x, v.points[i].y);
        item.m_arPointId.push_back(v.codes[i]);
        e.m_listItems.push_back(std::move(item));
    }
    return e;
}

double area_of(const std::vector<CPoint>& points) {
    return std::fabs(geometry::PolygonArea(points));
}

template <typename T>
std::vector<T>& row_list(std::vector<std::vector<T>>& lists, int row) {
    if (row >= static_cast<int>(lists.size()))
        lists.resize(static_cast<size_t>(row) + 1);
    return lists[static_cast<size_t>(row)];
}

void set_row_element(std::vector<CPttnElement>& list, int row, CPttnElement e, int32_t filler_type) {
    if (row >= static_cast<int>(list.size()))
        list.resize(static_cast<size_t>(row) + 1, CPttnElement(filler_type));
    list[static_cast<size_t>(row)] = std::move(e);
}

CPttnElement* add_internal(CPttn& piece, std::unique_ptr<CPttnElement> e) {
    CPttnElement* raw = e.get();
    piece.m_listElements.push_back(std::move(e));
    piece.m_listInternal.push_back(raw);
    return raw;
}

// A per-row line element with one entry in each attribute list.
CPttnElement row_line(int32_t type, const std::array<int32_t, 5>& attrs, int32_t number) {
    CPttnElement e(type);
    for (size_t i = 0; i < attrs.size(); ++i)
        e.m_arRowAttrs[i].assign(1, attrs[i]);
    e.m_arNo.assign(1, number);
    e.m_arValue.assign(1, 0);
    e.m_arInSize.assign(1, 1);
    return e;
}

void append_points(CPttnElement& e, const std::vector<CPoint>& points, int32_t code_attr) {
    for (const CPoint& p : points) {
        CGradedItem item;
        item.AddSize(0, p.x, p.y);
        item.m_arPointId.push_back(code_attr);
        e.m_listItems.push_back(std::move(item));
    }
}

bool is_corner(CPoint prev, CPoint p, CPoint next) {
    const double a = geometry::round_half_away(std::hypot(double(p.x) - prev.x, double(p.y) - prev.y));
    const double b = geometry::round_half_away(std::hypot(double(p.x) - next.x, double(p.y) - next.y));
    const double c = geometry::round_half_away(std::hypot(double(prev.x) - next.x, double(prev.y) - next.y));
    if (a == 0.0 || b == 0.0)
        return false;
    const double cosine = (a * a + b * b - c * c) / (2.0 * a * b);
    return cosine > -0.707106781 && cosine < 1.0;
}

}  // namespace

void restart_at_start_corner(std::vector<CPoint>& points, std::vector<int32_t>& codes) {
    const size_t n = points.size();
    if (n == 0)
        return;
    CPointList corners;
    for (size_t i = 0; i < n; ++i) {
        if (is_corner(points[(i + n - 1) % n], points[i], points[(i + 1) % n]))
            corners.AddTail(points[i]);
    }
    if (corners.IsEmpty())
        return;
    int32_t distance = 0;
    const CPoint start = geometry::NearestVertex(points.front(), corners, distance);
    const auto it = std::find(points.begin(), points.end(), start);
    const auto shift = it - points.begin();
    std::rotate(points.begin(), it, points.end());
    if (codes.size() == n)
        std::rotate(codes.begin(), codes.begin() + shift, codes.end());
}

void ReadOutlineRecord(ReadContext& ctx, CPttn& piece, int row) {
    ByteCursor& in = ctx.in;
    int32_t symmetric = 0;
    CPoint a, b;
    if (ctx.version >= 111) {
        symmetric = in.i32();
        if (symmetric != 0) {
            a = in.point();
            b = in.point();
        }
    }
    const int32_t net_flag = in.i32();
    PointsWithCodes v1;
    if (net_flag != 0)
        v1 = read_points_with_codes(ctx);
    PointsWithCodes v0 = read_points_with_codes(ctx);
    for (CPointArrayObj& line : read_tagged_arrays(ctx))
        row_list(piece.m_arSeamLines, row).push_back(std::move(line));

    restart_at_start_corner(v1.points, v1.codes);
    restart_at_start_corner(v0.points, v0.codes);
    if (net_flag == 0)
        v1 = v0;
    CPttnElement e0 = appended_element(model::kElemOutline, v0);
    CPttnElement e1 = appended_element(model::kElemOutline, v1);
    bool first_is_outline = true;
    if (net_flag == 0) {
        piece.m_bHasNetLine = 0;
    } else {
        piece.m_bHasNetLine = 1;
        first_is_outline = area_of(v1.points) <= area_of(v0.points);
        piece.m_outline_variant = first_is_outline ? 1 : 0;
    }
    CPttnElement& outline = first_is_outline ? e0 : e1;
    CPttnElement& net = first_is_outline ? e1 : e0;
    outline.m_nType = model::kElemOutline;
    net.m_nType = model::kElemNetLine;
    set_row_element(piece.m_arOutline, row, std::move(outline), model::kElemOutline);
    set_row_element(piece.m_arNetLine, row, std::move(net), model::kElemNetLine);

    PttnRow& r = piece.m_rows[static_cast<size_t>(row)];
    r.symmetric = r.cut_sym = r.cut_start = r.cut_end = 0;
    if (ctx.version < 111 || symmetric == 0)
        return;
    const auto& items = piece.m_arOutline[static_cast<size_t>(row)].m_listItems;
    const auto find = [&items](CPoint p) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].m_arX[0] == p.x && items[i].m_arY[0] == p.y)
                return static_cast<int32_t>(i);
        }
        return int32_t{-1};
    };
    const int32_t at_a = find(a);
    if (at_a < 0)
        return;
    const int32_t at_b = find(b);
    r.symmetric = symmetric;
    r.cut_start = at_a;
    r.cut_end = at_b < 0 ? static_cast<int32_t>(items.size()) : at_b;
    r.cut_sym = ctx.options.symmetric_cut ? symmetric : 0;
}

void ReadContourRecord(ReadContext& ctx, CPttn& piece, int row, int group) {
    CPttnContour contour;
    contour.m_second_variant = ctx.in.i32();
    PointsWithCodes v0 = read_points_with_codes(ctx);
    PointsWithCodes v1;
    if (contour.m_second_variant != 0)
        v1 = read_points_with_codes(ctx);
    for (CPointArrayObj& line : read_tagged_arrays(ctx))
        row_list(piece.m_arSeamLines2, row).push_back(std::move(line));
    contour.m_group = group;
    contour.m_current = contour.m_second_variant != 0 && area_of(v1.points) <= area_of(v0.points) ? 1 : 0;
    contour.m_variants[0] = {std::move(v0.points), std::move(v0.codes)};
    contour.m_variants[1] = {std::move(v1.points), std::move(v1.codes)};
    row_list(piece.m_arContours, row).push_back(std::move(contour));
}

void ReadGrainRecord(ReadContext& ctx, CPttn& piece, int row, PieceReadState& state) {
    ByteCursor& in = ctx.in;
    const int32_t n = in.i32();
    if (n != 2 && n != 4)
        ctx.damaged("grain line of " + std::to_string(n) + " points");
    if (state.grain.empty()) {
        for (int32_t k = 0; k < n / 2; ++k) {
            auto e = row_element(ctx, model::kElemGrainLine, row);
            e->m_listItems.resize(2);
            state.grain.push_back(e.get());
            piece.m_listElements.push_back(std::move(e));
        }
    } else {
        for (CPttnElement* e : state.grain) {
            if (row < static_cast<int>(e->m_arInSize.size()))
                e->m_arInSize[static_cast<size_t>(row)] = 1;
        }
    }
    ctx.charge(12);
    CPttnElement& grain = *state.grain.front();
    const CPoint g1 = in.point();
    const CPoint g2 = in.point();
    grain.m_listItems[0].AddSize(0, g1.x, g1.y);
    grain.m_listItems[1].AddSize(0, g2.x, g2.y);
    if (n == 4) {
        const CPoint s1 = in.point();
        const CPoint s2 = in.point();
        if (state.grain.size() > 1) {
            CPttnElement& second = *state.grain[1];
            second.m_nType = model::kElemTwoPointLine;
            second.m_listItems[0].AddSize(0, s1.x, s1.y);
            second.m_listItems[1].AddSize(0, s2.x, s2.y);
        }
    } else if (state.grain.size() == 2) {
        state.grain[1]->m_listItems[0].AddSize(0, g1.x, g1.y);
        state.grain[1]->m_listItems[1].AddSize(0, g2.x, g2.y);
    }
    grain.m_bKeepTextSize = in.i32();
}

void ReadDrillRecord(ReadContext& ctx, CPttn& piece, int row) {
    ByteCursor& in = ctx.in;
    const bool with_end = ctx.version >= 216;
    const int32_t n = in.count(with_end ? 36 : 28);
    for (int32_t i = 0; i < n; ++i) {
        CPoint c, d;
        int32_t kind = 0, radius = 0;
        if (!with_end) {
            c = in.point();
            kind = in.i32();
            radius = in.i32();
        } else {
            kind = in.i32();
            radius = in.i32();
            c = in.point();
            d = in.point();
        }
        in.i32();
        const int32_t flag_a = in.i32();
        const int32_t flag_b = in.i32();
        auto e = row_element(ctx, model::kElemDrillHole, row);
        const int32_t code = ((kind & 15) << 8) | ((flag_a & 1) << 16) | ((flag_b & 1) << 17);
        e->m_listItems.push_back(per_row_item(ctx, row, code, c.x, c.y));
        e->m_listItems.push_back(per_row_item(ctx, row, 'x', radius, 0));
        e->m_listItems.push_back(per_row_item(ctx, row, 'o', ctx.pref_units(ctx.options.notch_width),
                                              ctx.pref_units(ctx.options.notch_length)));
        if (with_end)
            e->m_listItems.push_back(per_row_item(ctx, row, 0, d.x, d.y));
        add_internal(piece, std::move(e));
    }
}

void ReadTextRecord(ReadContext& ctx, CPttn& piece, int row) {
    ByteCursor& in = ctx.in;
    CTextItem text;
    const CPoint p = in.point();
    text.m_x = p.x;
    text.m_y = p.y;
    text.m_text = in.archive_string();
    text.m_font = read_log_font_fields(in);
    text.m_font.lfFaceName = appcore::truncate_utf8(in.archive_string(), platform::kFaceNameBytes);
    // Fonts come in whole millimetres: the remainder of the division is dropped.
    const int64_t resolution = ctx.style.m_nResolution;
    text.m_font.lfHeight = static_cast<int32_t>(text.m_font.lfHeight / resolution * 100);
    text.m_font.lfWidth = static_cast<int32_t>(text.m_font.lfWidth / resolution * 100);
    text.m_angle = text.m_font.lfEscapement;
    ctx.charge(32);
    row_list(piece.m_arTexts, row).push_back(std::move(text));
}

void ReadNotchRecord(ReadContext& ctx, CPttn& piece, int row) {
    ByteCursor& in = ctx.in;
    int32_t w[8] = {};
    for (int i = 1; i <= 7; ++i)
        w[i] = i == 3 ? in.coord() : in.i32();
    for (int list = 0; list < 2; ++list) {
        const bool cut = list == 0;
        const int32_t n = in.count(16);
        for (int32_t i = 0; i < n; ++i) {
            const CPoint p = in.point();
            const CPoint q = in.point();
            if (p == q)
                continue;
            auto e = row_element(ctx, model::kElemNotch, row);
            if (row < static_cast<int>(e->m_arOnOutline.size()))
                e->m_arOnOutline[static_cast<size_t>(row)] = cut ? 1 : 0;
            e->m_single_attr1 = w[1];
            e->m_single_attr2 = cut ? 1 : 0;
            const int32_t code1 = ((wrap_add(w[2], -1) & 7) << 24) | ((w[4] & 15) << 8) | ((w[6] != 0) << 16) |
                                  ((w[7] != 0) << 17) | ((w[5] & 63) << 18);
            e->m_listItems.push_back(per_row_item(ctx, row, code1, p.x, p.y));
            e->m_listItems.push_back(per_row_item(ctx, row, 1 | ((wrap_add(w[2], -1) & 15) << 8), q.x, q.y));
            e->m_listItems.push_back(per_row_item(ctx, row, 'f', rounded_distance(p.x, p.y, q.x, q.y), 0));
            e->m_listItems.push_back(per_row_item(ctx, row, 'f', w[3], 0));
            add_internal(piece, std::move(e));
        }
    }
}

void ReadDartRecord(ReadContext& ctx, CPttn& piece, int row) {
    const int32_t kind = ctx.in.i32();
    if (CPttnDart::IsKnownKind(kind))
        ReadDartKind(ctx, piece, row, kind);
}

void ReadDartKind(ReadContext& ctx, CPttn& piece, int row, int32_t kind) {
    ByteCursor& in = ctx.in;
    CPttnDart dart(kind);
    auto& v = dart.m_values;
    auto& pts = dart.m_points;
    auto& lists = dart.m_lists;
    const auto read_ints = [&in, &v](size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i)
            v[from + i] = in.i32();
    };
    const auto read_points_into = [&in, &pts](size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i)
            pts[from + i] = in.point();
    };
    const auto read_lists_into = [&ctx, &lists](size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i)
            lists[from + i] = read_point_list(ctx);
    };
    // Kinds 1 and 4 hold two halves, each present or not; the dart keeps the
    // two flags after its last value and is dropped when neither half is there.
    const auto halves = [&](size_t points_per_half, size_t lists_per_half, size_t flags_at) {
        for (size_t half = 0; half < 2; ++half) {
            const int32_t present = ctx.version >= 104 ? in.i32() : 1;
            if (present != 0) {
                read_points_into(half * points_per_half, points_per_half);
                read_lists_into(half * lists_per_half, lists_per_half);
            }
            v[flags_at + half] = present;
        }
        return v[flags_at] != 0 || v[flags_at + 1] != 0;
    };
    bool keep = true;
    switch (kind) {
    case 1:
        read_ints(0, 9);
        v[5] = wrap_add(v[5], -1);
        keep = halves(3, 2, 10);
        v[9] = in.i32();
        break;
    case 2:
        read_ints(0, 3);
        read_points_into(0, 3);
        read_lists_into(0, 2);
        read_ints(3, 2);
        break;
    case 4:
        read_ints(0, 4);
        read_ints(5, 5);
        v[6] = wrap_add(v[6], -1);
        keep = halves(5, 4, 12);
        read_ints(10, 2);
        break;
    case 8:
        read_ints(0, 3);
        read_points_into(0, 5);
        read_lists_into(0, 4);
        read_ints(3, 3);
        break;
    case 16:
        read_ints(0, 3);
        read_points_into(0, 4);
        read_lists_into(0, 4);
        read_ints(3, 2);
        break;
    default:
        return;
    }
    ctx.charge(64);
    if (keep)
        row_list(piece.m_arDarts, row).push_back(std::move(dart));
}

PleatHeader ReadPleatHeader(ReadContext& ctx) {
    PleatHeader header;
    for (int32_t& h : header.h)
        h = ctx.in.i32();
    if (header.h[1] == 0)
        ctx.in.i32();
    return header;
}

// Values of a pleat: h2 to h9 (h4 one lower), the side, then A and B of kind
// 1 or B of kind 2.
void ReadPleatKind(ReadContext& ctx, CPttn& piece, int row, const PleatHeader& header, int32_t pleat_kind) {
    if (!CPttnPleat::IsKnownKind(pleat_kind))
        return;
    ByteCursor& in = ctx.in;
    int32_t a = 0, b = 0;
    if (pleat_kind == 1)
        a = in.i32();
    b = in.i32();
    const size_t point_count = pleat_kind == 1 ? 6 : 14;
    const size_t list_count = point_count / 2;
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t present = ctx.version >= 104 ? in.i32() : 1;
        if (present == 0)
            continue;
        CPttnPleat pleat(pleat_kind);
        const int32_t* h = header.h;
        const int32_t values[] = {h[1], h[2], wrap_add(h[3], -1), h[4], h[5], h[6], h[7], h[8], side};
        std::copy(std::begin(values), std::end(values), pleat.m_values.begin());
        if (pleat_kind == 1) {
            pleat.m_values[9] = a;
            pleat.m_values[10] = b;
        } else {
            pleat.m_values[9] = b;
        }
        for (size_t i = 0; i < point_count; ++i)
            pleat.m_points[i] = in.point();
        for (size_t i = 0; i < list_count; ++i) {
            if (ctx.version >= 103)
                pleat.m_lists[i] = read_point_list(ctx);
            else
                pleat.m_lists[i] = CPointList{pleat.m_points[2 * i], pleat.m_points[2 * i + 1]};
        }
        for (auto& segments : pleat.m_segments)
            segments = read_segments(ctx);
        ctx.charge(64);
        row_list(piece.m_arPleats, row).push_back(std::move(pleat));
    }
}

void ReadAidPointRecord(ReadContext& ctx, CPttn& piece, int row) {
    ByteCursor& in = ctx.in;
    std::vector<CPoint> points{in.point()};
    if (in.i32() != 0)
        points.push_back(in.point());
    for (const CPoint& p : points) {
        CPttnElement e = row_line(kElemAidPoint, {0, 0, 0, 0, 0}, 0);
        CGradedItem item;
        item.AddSize(0, p.x, p.y);
        item.m_arSegCode.push_back(0);
        e.m_listItems.push_back(std::move(item));
        ctx.charge(16);
        row_list(piece.m_arAidLines, row).push_back(std::move(e));
    }
}

void ReadAidLineRecord(ReadContext& ctx, CPttn& piece, int row, int group) {
    ByteCursor& in = ctx.in;
    std::vector<CPttnElement>& list = row_list(piece.m_arAidLines, row);
    int32_t a[7] = {};  // a[1] to a[6]
    const auto read_a = [&] {
        a[1] = in.i32();
        a[2] = in.i32();
        a[3] = in.i32();
        a[4] = in.i32();
        if (ctx.version >= 116) {
            a[5] = in.i32();
            a[6] = in.i32();
        }
    };
    int32_t last_code = -1;
    const auto read_line_points = [&] {
        PointsWithCodes v = read_points_with_codes(ctx);
        if (!v.codes.empty())
            last_code = v.codes.back();
        return v;
    };
    const auto read_sub_lines = [&](int32_t kind, int32_t number) {
        const int32_t k = in.count(4);
        for (int32_t i = 0; i < k; ++i) {
            CPttnElement sub = row_line(model::kElemAidLine, {a[5], a[6], kind, a[3], 0}, number);
            append_points(sub, read_points(ctx), last_code);
            ctx.charge(16);
            list.push_back(std::move(sub));
        }
    };

    read_a();
    const bool step2 = ctx.version >= 118 && a[1] == kLineKindWithSubLines;
    const PointsWithCodes first_points = read_line_points();
    const int32_t first_sub_position = static_cast<int32_t>(list.size()) + 2;
    CPttnElement first = row_line(model::kElemAidLine, {a[5], a[6], a[1], a[3], a[4]}, step2 ? first_sub_position : 0);
    for (size_t i = 0; i < first_points.points.size(); ++i)
        append_points(first, {first_points.points[i]}, first_points.codes[i]);
    ctx.charge(16);
    list.push_back(std::move(first));
    if (step2)
        read_sub_lines(kSubLineKind, group + 1);

    if (in.i32() != 0) {
        if (step2)
            read_a();
        const PointsWithCodes points = read_line_points();
        const bool step3_subs = ctx.version >= 118 && a[1] == kLineKindWithSubLines;
        CPttnElement second =
            row_line(model::kElemAidLine, {a[5], a[6], a[1], a[3], 0}, step2 && step3_subs ? first_sub_position : 0);
        for (size_t i = 0; i < points.points.size(); ++i)
            append_points(second, {points.points[i]}, points.codes[i]);
        ctx.charge(16);
        list.push_back(std::move(second));
        if (step3_subs)
            read_sub_lines(step2 ? kSubLineKind : a[1], group + 1001);
    }

    if (ctx.version < 105)
        return;
    int32_t t[6] = {};
    for (int i = 0; i < 5; ++i)
        t[i] = i == 2 || i == 3 ? in.coord() : in.i32();
    const auto end_notch = [&](bool present) {
        if (!present)
            return;
        CPoint p[6];
        for (CPoint& q : p)
            q = in.point();
        auto e = row_element(ctx, model::kElemNotch, row);
        if (row < static_cast<int>(e->m_arOnOutline.size()))
            e->m_arOnOutline[static_cast<size_t>(row)] = 1;
        e->m_listItems.push_back(per_row_item(ctx, row, ((wrap_add(t[1], -1) & 7) << 24) | ((t[0] & 15) << 8), p[0].x, p[0].y));
        e->m_listItems.push_back(per_row_item(ctx, row, 1 | ((t[0] & 15) << 8), p[1].x, p[1].y));
        e->m_listItems.push_back(per_row_item(ctx, row, 'f', t[2], 0));
        e->m_listItems.push_back(per_row_item(ctx, row, 'f', t[3], 0));
        add_internal(piece, std::move(e));
    };
    end_notch(t[4] != 0);
    t[5] = in.i32();
    end_notch(t[5] != 0);
}

void ReadShapedMarkRecord(ReadContext& ctx, CPttn& piece, int row) {
    static const std::vector<int> kOrder[9] = {
        {1, 4, 0, 2, 3, 5},          {0, 4, 3, 2, 1},       {0, 4, 3, 2, 6, 5, 8, 7, 1},
        {0, 4, 3, 2, 1, 5, 7},       {0, 1, 4, 3, 6, 2, 7, 5, 8}, {0, 1, 5, 4, 3, 2, 7, 6},
        {0, 1},                      {0, 1, 2, 4, 3, 5},    {0, 1, 2},
    };
    ByteCursor& in = ctx.in;
    const int32_t n = in.i32();
    if (n <= 0)
        return;
    const int32_t shape = in.i32();
    in.check_count(n, 72);
    for (int32_t i = 0; i < n; ++i) {
        CPoint p[9];
        for (CPoint& q : p)
            q = in.point();
        // A shape outside the table names no element; its points are stepped over.
        if (shape < 0 || shape > 8)
            continue;
        auto e = row_element(ctx, 30 + shape, row);
        for (int k : kOrder[shape])
            e->m_listItems.push_back(per_row_item(ctx, row, 0, p[k].x, p[k].y));
        add_internal(piece, std::move(e));
    }
}

void ReadAidLine2Record(ReadContext& ctx, CPttn& piece, int row) {
    ByteCursor& in = ctx.in;
    const auto read_lines = [&] {
        const int32_t n = in.count(16);
        for (int32_t i = 0; i < n; ++i) {
            in.i32();
            const int32_t value = in.i32();
            in.i32();
            CPttnElement e = row_line(model::kElemAidLine2, {0, 0, value, 0, 0}, 0);
            for (const CPoint& p : read_points(ctx)) {
                CGradedItem item;
                item.AddSize(0, p.x, p.y);
                e.m_listItems.push_back(std::move(item));
            }
            ctx.charge(16);
            row_list(piece.m_arAidLines2, row).push_back(std::move(e));
        }
    };
    read_lines();
    if (in.i32() != 0)
        read_lines();
}

void ReadQuiltLineRecord(ReadContext& ctx, CPttn& piece, int row) {
    for (CPointArrayObj& line : read_tagged_arrays(ctx))
        row_list(piece.m_arQuiltLines, row).push_back(std::move(line));
}

void ReadPictureRecord(ReadContext& ctx, CPttn& piece, int row) {
    ByteCursor& in = ctx.in;
    CPttnPicture picture;
    for (CPoint& corner : picture.m_corners)
        corner = in.point();
    picture.m_value = in.i32();
    picture.m_colour = in.u32();
    const int32_t offset = in.i32();
    if (!ctx.options.read_pictures)
        return;
    const size_t resume = in.pos();
    if (offset < 0)
        ctx.damaged("picture block before the start of the file");
    in.seek(static_cast<size_t>(offset));
    read_picture_block(ctx, picture);
    in.seek(resume);
    row_list(piece.m_arPictures, row).push_back(std::move(picture));
}

}  // namespace styleio::detail
