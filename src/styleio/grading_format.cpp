// Grading style files (magic 0xAAAAAAAA): every element stored once with the
// values of all sizes; the outline is one graded element from which each
// size's outline is built.
#include <map>

#include "appcore/text_util.h"
#include "geometry/rounding.h"
#include "platform/codepage.h"
#include "styleio/family_readers.h"
#include "styleio/style_finish.h"

namespace styleio::detail {

namespace {

constexpr int32_t kContinuation = '@';

int32_t distance_in_size(const CGradedItem& a, const CGradedItem& b, size_t i) {
    return rounded_distance(a.m_arX[i], a.m_arY[i], b.m_arX[i], b.m_arY[i]);
}

CGradedItem uniform_item(ReadContext& ctx, int32_t code, int32_t x, int32_t y) {
    const size_t n = static_cast<size_t>(ctx.sizes());
    ctx.charge(3 * n);
    CGradedItem item;
    item.m_arCode.assign(n, code);
    item.m_arX.assign(n, x);
    item.m_arY.assign(n, y);
    return item;
}

// A value point whose x differs per size.
template <typename Fn>
CGradedItem per_size_item(ReadContext& ctx, int32_t code, Fn&& x_of_size) {
    CGradedItem item = uniform_item(ctx, code, 0, 0);
    for (size_t i = 0; i < item.m_arX.size(); ++i)
        item.m_arX[i] = x_of_size(i);
    return item;
}

void read_points(ReadContext& ctx, CPttnElement& e, int32_t type) {
    ByteCursor& in = ctx.in;
    const int32_t n = in.count(12);
    const size_t sizes = static_cast<size_t>(ctx.sizes());
    size_t next_size = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t code = in.i32();
        const int32_t x = in.coord();
        const int32_t y = in.coord();
        if ((code & 0xFF) == kContinuation) {
            if (e.m_listItems.empty() || next_size >= sizes)
                ctx.damaged("continuation record without a point");
            CGradedItem& item = e.m_listItems.back();
            item.m_arX[next_size] = x;
            item.m_arY[next_size] = y;
            if (ctx.version >= 156 && type == model::kElemNotch)
                item.m_arCode[next_size] = code;
            ++next_size;
        } else {
            e.m_listItems.push_back(uniform_item(ctx, code, x, y));
            next_size = 1;
        }
    }
}

void need_points(ReadContext& ctx, const CPttnElement& e, size_t n) {
    if (e.m_listItems.size() < n)
        ctx.damaged("element of type " + std::to_string(e.m_nType) + " with too few points");
}

void make_dart(ReadContext& ctx, CPttnElement& e, int32_t radius) {
    need_points(ctx, e, 4);
    std::vector<CGradedItem> old = std::move(e.m_listItems);
    const CGradedItem& p3 = old[3];
    const int32_t c0 = CGradedItem::At(old[0].m_arCode, 0);
    e.m_nType = model::kElemDartFirst;
    e.m_listItems = {old[0], old[2], old[1]};
    e.m_listItems.push_back(uniform_item(ctx, 0xDE, 0, 0));
    const int32_t value_code = 'o' | (c0 & 0xFF00);
    e.m_listItems.push_back(per_size_item(ctx, value_code, [&p3](size_t i) { return p3.m_arX[i]; }));
    e.m_listItems.push_back(uniform_item(ctx, value_code, radius, 0));
    const int32_t split_code = 0x16F | (c0 & 0xF000);
    e.m_listItems.push_back(per_size_item(ctx, split_code, [&p3](size_t i) { return p3.m_arY[i] & 0xFFFF; }));
    e.m_listItems.push_back(per_size_item(ctx, split_code, [&p3](size_t i) {
        return static_cast<int32_t>(static_cast<uint32_t>(p3.m_arY[i]) >> 16);
    }));
}

void make_notch(ReadContext& ctx, CPttnElement& e) {
    need_points(ctx, e, 2);
    CGradedItem& p0 = e.m_listItems[0];
    const CGradedItem& p1 = e.m_listItems[1];
    for (size_t i = 0; i < p0.m_arCode.size(); ++i) {
        const int32_t c = ctx.version >= 156 ? p1.m_arCode[i] : p1.m_arCode[0];
        const int32_t shape = (((c >> 8) & 7) - 1) & 7;
        p0.m_arCode[i] = (p0.m_arCode[i] & ~(7 << 24)) | (shape << 24);
    }
    CGradedItem length =
        per_size_item(ctx, 'o', [&e](size_t i) { return distance_in_size(e.m_listItems[0], e.m_listItems[1], i); });
    e.m_listItems.insert(e.m_listItems.end() - 1, std::move(length));
}

void complete(ReadContext& ctx, CPttnElement& e) {
    const int32_t r = ctx.pref_units(ctx.options.button_radius);
    const int32_t w = ctx.pref_units(ctx.options.notch_width);
    const int32_t l = ctx.pref_units(ctx.options.notch_length);
    const auto add_distance = [&] {
        need_points(ctx, e, 2);
        e.m_listItems.push_back(per_size_item(
            ctx, 'o', [&e](size_t i) { return distance_in_size(e.m_listItems[0], e.m_listItems[1], i); }));
    };
    switch (e.m_nType) {
    case model::kElemDrillHole:
        if (ctx.version < 111) {
            e.m_listItems.push_back(uniform_item(ctx, 'x', r, 0));
            e.m_listItems.push_back(uniform_item(ctx, 'o', w, l));
        } else {
            need_points(ctx, e, 2);
            CGradedItem& second = e.m_listItems[1];
            std::fill(second.m_arCode.begin(), second.m_arCode.end(), 'x');
            std::fill(second.m_arX.begin(), second.m_arX.end(), r);
        }
        break;
    case model::kElemButton:
        if (ctx.version < 111)
            e.m_listItems.push_back(uniform_item(ctx, 'o', w, l));
        break;
    case model::kElemButtonhole:
        if (ctx.version < 118)
            add_distance();
        break;
    case model::kElemSlit:
        add_distance();
        break;
    case 6:
        make_dart(ctx, e, r);
        break;
    case model::kElemPleat:
        e.m_listItems.insert(e.m_listItems.begin(), uniform_item(ctx, 0x16F, w, 0));
        e.m_listItems.insert(e.m_listItems.begin(), uniform_item(ctx, 0x16F, l, 0));
        break;
    case model::kElemNotch:
        make_notch(ctx, e);
        break;
    default:
        break;
    }
}

int32_t buttonhole_type(int32_t sub_kind) {
    for (int32_t bit = 0, type = 30; bit <= 8; ++bit, ++type) {
        if (sub_kind == (1 << bit))
            return type;
    }
    return model::kElemButtonhole;
}

void read_element(ReadContext& ctx, CPttn& piece, std::map<const CPttn*, CPttnElement*>& outlines,
                  std::vector<std::unique_ptr<CPttnElement>>& outline_store) {
    ByteCursor& in = ctx.in;
    const int32_t t = in.i32();
    const int rows = piece.RowCount();
    if (t == 11) {
        const CPoint at = in.point();
        std::string text = in.int_text();
        LogFont font = read_log_font_fields(in);
        const std::string_view face = in.take(32);
        font.lfFaceName = appcore::truncate_utf8(platform::gbk_to_utf8(face.substr(0, face.find('\0'))),
                                                 platform::kFaceNameBytes);
        ctx.charge(32 * static_cast<size_t>(rows));
        const CTextItem item = text_in_hundredths(ctx, at, std::move(text), std::move(font));
        for (int r = 0; r < rows; ++r)
            piece.m_arTexts[static_cast<size_t>(r)].push_back(item);
        return;
    }
    if (!((t >= 0 && t <= 9) || t == 13)) {
        const int32_t n = in.count(12);
        in.skip(static_cast<size_t>(n) * 12);
        return;
    }
    auto e = std::make_unique<CPttnElement>(t);
    if ((t == 8 || t == 9))
        e->m_line_kind = ctx.version >= 115 ? in.i32() : 3;
    if (t == 3 && ctx.version >= 118)
        e->m_nType = buttonhole_type(in.i32());
    ctx.charge(10 * static_cast<size_t>(rows));
    read_points(ctx, *e, e->m_nType);
    complete(ctx, *e);
    if (t == 0) {
        outline_store.push_back(std::move(e));
        outlines[&piece] = outline_store.back().get();
        return;
    }
    if (t == 13)
        e->m_arOnOutline.assign(static_cast<size_t>(rows), 1);
    CPttnElement* raw = e.get();
    if (t == 8 || t == 9) {
        piece.m_listOldAid.push_back(std::move(e));
        return;
    }
    piece.m_listElements.push_back(std::move(e));
    if (t == 1)
        piece.m_pGrainLine = raw;
    else
        piece.m_listInternal.push_back(raw);
}

}  // namespace

void ReadGradingFormat(ReadContext& ctx) {
    ByteCursor& in = ctx.in;
    CStyle& style = ctx.style;
    in.seek(4);
    const int32_t v = style.m_version = ctx.version = in.i32();
    if (v >= 122 && v <= 149)
        in.i32();
    if (v >= 158)
        in.i32();
    style.m_header_h = in.i32();
    if (style.m_nMagic == kMagicGradingUnsaved) {
        style.m_nResolution = in.i32();
        throw Refusal{kMsgGradingUnsaved, {}};
    }
    read_resolution(ctx);

    in.skip(70);
    in.i32();
    read_int_texts(ctx);
    const int32_t pieces = in.count(60);
    const int32_t sizes = in.count(24);
    init_sizes(ctx, sizes);
    for (int32_t s = 0; s < sizes; ++s) {
        style.m_arSizeNames.push_back(in.int_text());
        in.f64();
        in.f64();
        in.i32();
    }

    std::map<const CPttn*, CPttnElement*> outlines;
    std::vector<std::unique_ptr<CPttnElement>> outline_store;
    for (int32_t i = 0; i < pieces; ++i) {
        CPttn* piece = nullptr;
        // The element records belong to the piece, not to a size row.
        const int32_t records = in.check_count(ReadDesignGradingPiece(ctx, piece), 8);
        for (int32_t k = 0; k < records; ++k)
            read_element(ctx, *piece, outlines, outline_store);
        const int rows = piece->RowCount();
        for (auto& e : piece->m_listElements) {
            e->m_arNo.assign(static_cast<size_t>(rows), 0);
            e->m_arValue.assign(static_cast<size_t>(rows), 0);
            e->m_arInSize.resize(static_cast<size_t>(rows));
            for (int r = 0; r < rows; ++r)
                e->m_arInSize[static_cast<size_t>(r)] = r + 1;
        }
        piece->NumberInternalElements(0);
    }

    for (auto& piece : style.m_plstPttns)
        piece->FreeRowLists();
    AlignRowsToGrain(style, outlines);
    const double step = style.m_nResolution * 0.1;
    for (auto& piece : style.m_plstPttns) {
        const auto it = outlines.find(piece.get());
        if (it == outlines.end())
            ctx.damaged("a piece without outline");
        piece->m_arOutline.assign(static_cast<size_t>(piece->RowCount()), CPttnElement(model::kElemOutline));
        for (int r = 0; r < piece->RowCount(); ++r)
            it->second->FlattenForSize(r, step, piece->m_arOutline[static_cast<size_t>(r)]);
    }
    FinishPieces(style, true);
}

}  // namespace styleio::detail
