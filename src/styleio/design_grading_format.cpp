// Design-and-grading style files (magics 0xB5686E9D and 0xE5686E9D): a
// header, then a style block with sizes and pieces whose element records
// come per size row; records shared by all rows build one element each.
#include <algorithm>

#include "appcore/text_util.h"
#include "geometry/rounding.h"
#include "platform/text.h"
#include "styleio/family_readers.h"
#include "styleio/style_finish.h"

namespace styleio::detail {

namespace {

// Puts the values of one record into its element: new graded points in row
// 0, the next entry of the point at the same position in later rows.
class PointSink {
public:
    PointSink(ReadContext& ctx, CPttnElement& element, int row) : m_ctx(ctx), m_element(element), m_row(row) {}

    void add(int32_t code, int32_t x, int32_t y) {
        m_ctx.charge(3);
        if (m_row == 0) {
            CGradedItem item;
            item.AddSize(code, x, y);
            m_element.m_listItems.push_back(std::move(item));
        } else {
            if (m_next >= m_element.m_listItems.size())
                m_ctx.damaged("row " + std::to_string(m_row) + " has more points than row 0");
            m_element.m_listItems[m_next].AddSize(code, x, y);
        }
        ++m_next;
    }
    void point(int32_t code = 0) {
        const CPoint p = m_ctx.in.point();
        add(code, p.x, p.y);
    }
    void finish() const {
        if (m_next != m_element.m_listItems.size())
            m_ctx.damaged("row " + std::to_string(m_row) + " differs from row 0");
    }

private:
    ReadContext& m_ctx;
    CPttnElement& m_element;
    int m_row;
    size_t m_next = 0;
};

int32_t method_bits(int32_t a, int32_t b) {
    return ((a & 15) << 8) | ((b & 15) << 12);
}

// a, b and two values: two value points with the low byte 'o'.
void ab_pair(ReadContext& ctx, PointSink& sink) {
    const int32_t a = ctx.in.i32();
    const int32_t b = ctx.in.i32();
    const int32_t code = 'o' + method_bits(a, b);
    for (int i = 0; i < 2; ++i)
        sink.add(code, ctx.in.i32(), 0);
}

// a, b, c and two values: value points 'h' and 'f' with the shape c in bits 24-26.
void abc_hf_pair(ReadContext& ctx, PointSink& sink) {
    const int32_t a = ctx.in.i32();
    const int32_t b = ctx.in.i32();
    const int32_t c = ctx.in.i32();
    const int32_t code = method_bits(a, b) | ((wrap_add(c, -1) & 7) << 24);
    sink.add(code | 'h', ctx.in.i32(), 0);
    sink.add(code | 'f', ctx.in.i32(), 0);
}

struct SubKind {
    int32_t s;
    int32_t type;
    int points;
};

const SubKind* find_sub_kind(const std::vector<SubKind>& table, int32_t s) {
    for (const SubKind& k : table) {
        if (k.s == s)
            return &k;
    }
    return nullptr;
}

const std::vector<SubKind> kDarts = {{16, 20, 3}, {32, 21, 3}, {128, 22, 4}, {256, 23, 5}, {512, 24, 5}};
const std::vector<SubKind> kCode64 = {{1, 26, 4}, {2, 27, 4}, {16, 28, 6}, {32, 29, 6}};
const std::vector<SubKind> kCode1024 = {{1, 30, 6}, {2, 31, 5}, {4, 32, 9}, {8, 33, 7}, {16, 34, 9},
                                        {32, 35, 8}, {64, 36, 2}, {128, 37, 6}, {256, 38, 3}};

// A sub-kind from `table` and the points it has; other sub-kinds name no element.
const SubKind& sub_kind_points(ReadContext& ctx, PointSink& sink, const std::vector<SubKind>& table,
                               const char* what) {
    const int32_t s = ctx.in.i32();
    const SubKind* kind = find_sub_kind(table, s);
    if (!kind)
        ctx.damaged(std::string(what) + " sub-kind " + std::to_string(s));
    for (int i = 0; i < kind->points; ++i)
        sink.point();
    return *kind;
}

// One shared record's fields after T; returns the element type it settles.
int32_t read_shared_record(ReadContext& ctx, int32_t t, PointSink& sink, int row) {
    ByteCursor& in = ctx.in;
    switch (t) {
    case 2:
        sink.point();
        sink.point();
        return model::kElemGrainLine;
    case 4: {
        const CPoint p = in.point();
        const int32_t a = in.i32();
        const int32_t b = in.i32();
        in.i32();
        const int32_t f1 = in.i32();
        const int32_t f2 = in.i32();
        int32_t direction = in.i32();
        int32_t q1 = ctx.pref_units(ctx.options.notch_width);
        int32_t q2 = ctx.pref_units(ctx.options.notch_length);
        if (ctx.version >= 111) {
            q1 = in.i32();
            q2 = in.i32();
        }
        if (ctx.version >= 112)
            direction = geometry::RoundToInt(in.f64() * 10.0);
        const int32_t code1 = method_bits(a, b) | ((f1 != 0) << 16) | ((f2 != 0) << 17);
        sink.add(code1, p.x, p.y);
        sink.add(row == 0 ? 'x' : (code1 & ~0xFF) | 'x', direction, 0);
        sink.add('o', q1, q2);
        return model::kElemDrillHole;
    }
    case 16: {
        const CPoint p1 = in.point();
        const CPoint p2 = in.point();
        const int32_t n = in.i32();
        const int32_t m = in.coord();
        const int32_t a = in.i32();
        const int32_t b = in.i32();
        in.i32();
        const int32_t f1 = in.i32();
        const int32_t f2 = in.i32();
        sink.add(method_bits(a, b) | ((wrap_add(n, -1) & 7) << 24) | ((f1 != 0) << 16) | ((f2 != 0) << 17), p1.x, p1.y);
        sink.add(1 + (wrap_add(n, -1) & 15) * 256, p2.x, p2.y);
        sink.add('f', rounded_distance(p1.x, p1.y, p2.x, p2.y), 0);
        sink.add('f', m, 0);
        return model::kElemNotch;
    }
    case 32: {
        const SubKind& kind = sub_kind_points(ctx, sink, kDarts, "dart");
        sink.add(0xDE, in.i32(), 0);
        ab_pair(ctx, sink);
        if (kind.s == 16) {
            abc_hf_pair(ctx, sink);
        } else {
            ab_pair(ctx, sink);
            if (kind.s == 256)
                abc_hf_pair(ctx, sink);
            else if (kind.s == 512)
                ab_pair(ctx, sink);
        }
        return kind.type;
    }
    case 64: {
        const SubKind& kind = sub_kind_points(ctx, sink, kCode64, "element");
        abc_hf_pair(ctx, sink);
        return kind.type;
    }
    default:
        return sub_kind_points(ctx, sink, kCode1024, "mark").type;
    }
}

bool is_shared(int32_t t) {
    return t == 2 || t == 4 || t == 16 || t == 32 || t == 64 || t == 1024;
}

CPttnElement aid_element(int32_t type) {
    CPttnElement e(type);
    for (auto& attrs : e.m_arRowAttrs)
        attrs.assign(1, 0);
    return e;
}

void add_plain_points(ReadContext& ctx, CPttnElement& e, int32_t n) {
    ctx.charge(static_cast<size_t>(n) * 3);
    for (int32_t i = 0; i < n; ++i) {
        const CPoint p = ctx.in.point();
        CGradedItem item;
        item.AddSize(0, p.x, p.y);
        e.m_listItems.push_back(std::move(item));
    }
}

void read_piece_elements(ReadContext& ctx, CPttn& piece, int32_t records) {
    ByteCursor& in = ctx.in;
    const int rows = piece.RowCount();
    struct Shared {
        CPttnElement* element;
        int32_t t;
        int32_t type;
    };
    std::vector<Shared> shared;
    std::vector<bool> has_outline(static_cast<size_t>(rows), false);
    piece.m_arOutline.assign(static_cast<size_t>(rows), CPttnElement(model::kElemOutline));
    for (int r = 0; r < rows; ++r) {
        size_t cursor = 0;
        for (int32_t k = 0; k < records; ++k) {
            const int32_t t = in.i32();
            const size_t row = static_cast<size_t>(r);
            if (t == 8) {
                const CPoint at = in.point();
                std::string text = in.int_text();
                LogFont font = read_log_font_fields(in);
                font.lfFaceName = appcore::truncate_utf8(in.int_text(), platform::kFaceNameBytes);
                ctx.charge(32);
                piece.m_arTexts[row].push_back(text_in_hundredths(ctx, at, std::move(text), std::move(font)));
            } else if (t == 128) {
                CPttnElement e = aid_element(kElemAidPoint);
                add_plain_points(ctx, e, 1);
                piece.m_arAidLines[row].push_back(std::move(e));
            } else if (t == 256 || t == 512) {
                CPttnElement e = aid_element(in.i32());
                add_plain_points(ctx, e, t == 256 ? 2 : in.count(8));
                piece.m_arAidLines[row].push_back(std::move(e));
            } else if (t == 1) {
                CPttnElement e(model::kElemOutline);
                add_plain_points(ctx, e, in.count(8));
                piece.m_arOutline[row] = std::move(e);
                has_outline[row] = true;
            } else if (is_shared(t)) {
                CPttnElement* element = nullptr;
                if (r == 0) {
                    ctx.charge(10 * static_cast<size_t>(rows));
                    piece.m_listElements.push_back(std::make_unique<CPttnElement>());
                    element = piece.m_listElements.back().get();
                } else {
                    if (cursor >= shared.size() || shared[cursor].t != t)
                        ctx.damaged("row " + std::to_string(r) + " differs from row 0");
                    element = shared[cursor].element;
                }
                PointSink sink(ctx, *element, r);
                const int32_t type = read_shared_record(ctx, t, sink, r);
                if (r == 0) {
                    element->m_nType = type;
                    shared.push_back({element, t, type});
                    if (t == 2)
                        piece.m_pGrainLine = element;
                    else
                        piece.m_listInternal.push_back(element);
                } else {
                    if (shared[cursor].type != type)
                        ctx.damaged("row " + std::to_string(r) + " differs from row 0");
                    sink.finish();
                }
                ++cursor;
            }
        }
        if (r > 0 && cursor != shared.size())
            ctx.damaged("row " + std::to_string(r) + " differs from row 0");
    }
    if (std::find(has_outline.begin(), has_outline.end(), false) != has_outline.end())
        ctx.damaged("a size row without outline");
    for (const Shared& s : shared) {
        s.element->m_arNo.assign(static_cast<size_t>(rows), 0);
        s.element->m_arValue.assign(static_cast<size_t>(rows), 0);
        if (s.type == model::kElemNotch)
            s.element->m_arOnOutline.assign(static_cast<size_t>(rows), 1);
    }
    piece.NumberInternalElements(0);
}

}  // namespace

CTextItem text_in_hundredths(ReadContext& ctx, CPoint at, std::string text, LogFont font) {
    CTextItem item;
    item.m_x = at.x;
    item.m_y = at.y;
    item.m_text = std::move(text);
    font.lfHeight = geometry::RoundToInt(static_cast<double>(font.lfHeight) / ctx.style.m_nResolution * 100.0);
    font.lfWidth = 0;
    item.m_angle = font.lfEscapement;
    item.m_font = std::move(font);
    return item;
}

int32_t ReadDesignGradingPiece(ReadContext& ctx, CPttn*& piece) {
    ByteCursor& in = ctx.in;
    CStyle& style = ctx.style;
    const int rows = ctx.sizes();
    ctx.charge_rows(static_cast<size_t>(rows));
    piece = style.AddPttn(std::make_unique<CPttn>());
    piece->SetRowCount(rows);
    piece->m_strPttnName = in.int_text();
    piece->m_strDescription = in.int_text();
    piece->m_strCode = in.int_text();
    int32_t count = in.i32();
    piece->m_strFabric = std::string(platform::trim_blanks(in.int_text()));
    if (!keeps_plan_counts(ctx.options, piece->m_strFabric))
        count = 0;
    piece->m_style_shrink_x = in.f64();
    piece->m_style_shrink_y = in.f64();
    piece->m_dZoomX = shrink_compensation(piece->m_style_shrink_x);
    piece->m_dZoomY = shrink_compensation(piece->m_style_shrink_y);
    in.i32();
    // Codes past "any angle" have no freedom of their own; they mean any angle.
    const int32_t freedom = in.i32();
    const int32_t rotate = freedom < 1 || freedom > 4 ? 3 : freedom - 1;
    const int32_t flip = in.i32();
    int32_t pair = in.i32();
    if (count & 1)
        pair &= 3;
    piece->m_nPairKind = pair;
    piece->m_dMaxTilt = in.f64();
    piece->m_tilt_value = in.i32();
    piece->m_int_g = 0;
    const int32_t records = in.count(0);

    for (int r = 0; r < rows; ++r) {
        PttnRow& row = piece->m_rows[static_cast<size_t>(r)];
        row.size_index = r;
        row.name = piece->m_strPttnName;
        row.code = piece->m_strCode;
        row.description = piece->m_strDescription;
        row.per_set = count;
        row.remaining = wrap_mul(style.m_arSets[static_cast<size_t>(r)], count);
        row.pair_kind = pair;
        row.rotate_free = rotate;
        row.flip_allowed = flip;
        row.cut_start = -1;
        row.cut_end = -1;
        row.cut_dir = 1;
    }
    init_row_lists(*piece, rows);
    return records;
}

void ReadDesignGradingFormat(ReadContext& ctx) {
    ByteCursor& in = ctx.in;
    CStyle& style = ctx.style;
    const bool e_layout = style.m_nMagic == kMagicDesignE;
    in.seek(4);
    style.m_version = ctx.version = in.i32();
    if (e_layout)
        in.i32();
    style.m_header_h = in.i32();
    if (e_layout) {
        in.seek(in.size() < 4 ? 0 : in.size() - 4);
        const uint32_t block = in.u32();
        in.seek(block);
    } else {
        in.skip(70);
        in.i32();
    }
    read_resolution(ctx);
    read_int_texts(ctx);
    const int32_t sizes = in.count(8);
    init_sizes(ctx, sizes);
    for (int32_t s = 0; s < sizes; ++s) {
        style.m_arSizeNames.push_back(in.int_text());
        in.i32();
    }
    in.i32();
    const int32_t pieces = in.count(60);
    for (int32_t i = 0; i < pieces; ++i) {
        CPttn* piece = nullptr;
        const int32_t records = ReadDesignGradingPiece(ctx, piece);
        if (piece->RowCount() > 0)
            in.check_count(records, static_cast<size_t>(piece->RowCount()) * 4);
        read_piece_elements(ctx, *piece, records);
    }
    AlignRowsToGrain(style);
    FinishPieces(style, true);
}

}  // namespace styleio::detail
