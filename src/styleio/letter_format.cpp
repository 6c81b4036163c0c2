// Letter-magic ("VXSE", "VXGE", "VXAE", "VXAF", "VXAP") and formula ("VXFE")
// style files: a header block at offset 12, a piece block behind a mark whose
// offset the trailer gives, and the element records of element_records.h.
#include <cmath>

#include "styleio/element_records.h"
#include "styleio/family_readers.h"
#include "styleio/style_finish.h"

namespace styleio::detail {

namespace {

constexpr uint32_t kPieceBlockMark = 0xD395EBDCu;
constexpr uint32_t kEndMark = 0xAA456E64u;

struct Family {
    bool formula = false;
};

void skip_pairs(ByteCursor& in) {
    const int32_t m = in.count(8);
    in.skip(static_cast<size_t>(m) * 8);
}

void read_header_block(ReadContext& ctx, Family family) {
    ByteCursor& in = ctx.in;
    CStyle& style = ctx.style;
    const int32_t v = ctx.version;
    read_resolution(ctx);
    style.m_strOrderNo = in.archive_string();
    style.m_strName = in.archive_string();
    style.m_strCustomer = in.archive_string();
    style.m_fifth_text = in.archive_string();
    in.archive_string();
    if (family.formula && v >= 123) {
        const int32_t n = in.count(4);
        for (int32_t i = 0; i < n; ++i) {
            in.archive_string();
            in.archive_string();
            in.archive_string();
            const int32_t m = in.count(1);
            for (int32_t k = 0; k < m; ++k)
                in.archive_string();
        }
    }
    if (v >= 102) {
        in.u32();
        const int32_t n = in.count(16);
        for (int32_t i = 0; i < n; ++i) {
            in.u32();
            in.i32();
            in.i32();
            skip_pairs(in);
        }
    } else {
        const int32_t n = in.count(4);
        for (int32_t i = 0; i < n; ++i)
            skip_pairs(in);
    }
    const int32_t named = in.count(5);
    for (int32_t i = 0; i < named; ++i) {
        in.archive_string();
        in.i32();
    }
    const int32_t sizes = in.count(14);
    init_sizes(ctx, sizes);
    for (int32_t s = 0; s < sizes; ++s) {
        std::string name = in.archive_string();
        in.i32();
        in.i32();
        std::string second = in.archive_string();
        in.i32();
        if (!family.formula && !ctx.options.preset_size_order.empty()) {
            int32_t sets = 0;
            for (const PresetSize& preset : ctx.options.preset_size_order) {
                if (preset.name == name) {
                    sets = preset.sets;
                    break;
                }
            }
            style.m_arSets[static_cast<size_t>(s)] = sets;
        }
        style.m_arSizeNames.push_back(std::move(name));
        style.m_size_texts2.push_back(std::move(second));
    }
    in.i32();
    if (v >= (family.formula ? 101 : 116)) {
        style.m_header_values[0] = static_cast<int32_t>(in.u32());
        style.m_header_values[1] = static_cast<int32_t>(in.u32());
    }
}

std::vector<int32_t> read_counts(ByteCursor& in, bool keep) {
    const int32_t k = in.count(4);
    std::vector<int32_t> counts(static_cast<size_t>(k), 0);
    for (int32_t& c : counts) {
        const int32_t value = in.i32();
        c = keep ? value : 0;
    }
    return counts;
}

void read_element(ReadContext& ctx, CPttn& piece, int row, int group, PieceReadState& state, Family family) {
    ByteCursor& in = ctx.in;
    const int32_t kind = in.i32();
    if (!family.formula) {
        switch (kind) {
        case kKindOutline: ReadOutlineRecord(ctx, piece, row); return;
        case kKindContour: ReadContourRecord(ctx, piece, row, group); return;
        case kKindGrain: ReadGrainRecord(ctx, piece, row, state); return;
        case kKindDrill: ReadDrillRecord(ctx, piece, row); return;
        case kKindText: ReadTextRecord(ctx, piece, row); return;
        case kKindNotch: ReadNotchRecord(ctx, piece, row); return;
        case kKindDart: ReadDartRecord(ctx, piece, row); return;
        case kKindPleat: {
            const PleatHeader header = ReadPleatHeader(ctx);
            ReadPleatKind(ctx, piece, row, header, header.h[0]);
            return;
        }
        case kKindAidPoint: ReadAidPointRecord(ctx, piece, row); return;
        case kKindAidLine: ReadAidLineRecord(ctx, piece, row, group); return;
        case kKindShapedMark: ReadShapedMarkRecord(ctx, piece, row); return;
        case kKindAidLine2: ReadAidLine2Record(ctx, piece, row); return;
        case kKindQuiltLine: ReadQuiltLineRecord(ctx, piece, row); return;
        case kKindPicture: ReadPictureRecord(ctx, piece, row); return;
        default: break;
        }
    } else {
        switch (kind) {
        case 1: ReadOutlineRecord(ctx, piece, row); return;
        case 2: ReadGrainRecord(ctx, piece, row, state); return;
        case 4: ReadDrillRecord(ctx, piece, row); return;
        case 8: ReadTextRecord(ctx, piece, row); return;
        case 16: ReadNotchRecord(ctx, piece, row); return;
        case 32: ReadFormulaDart(ctx, piece, row); return;
        case 64: ReadFormulaPleat(ctx, piece, row); return;
        case 128: ReadAidPointRecord(ctx, piece, row); return;
        case 512: ReadAidLineRecord(ctx, piece, row, group); return;
        case 1024: ReadShapedMarkRecord(ctx, piece, row); return;
        case 2048: ReadContourRecord(ctx, piece, row, group); return;
        // Formula files carry no record behind a kind they do not define.
        default: return;
        }
    }
    // The record's layout is unknown, so nothing after it can be read in step.
    ctx.damaged("element kind " + std::to_string(kind));
}

void init_rows(ReadContext& ctx, CPttn& piece, int32_t rotate, int32_t flip, int32_t pair, Family family) {
    const int rows = ctx.sizes();
    int32_t buffer = 0;
    if (!family.formula && ctx.options.load_last_buffer)
        buffer = static_cast<int32_t>(std::trunc(ctx.options.last_buffer));
    for (int r = 0; r < rows; ++r) {
        PttnRow& row = piece.m_rows[static_cast<size_t>(r)];
        row.size_index = r;
        row.name = piece.m_strPttnName;
        row.description = piece.m_strDescription;
        row.code = piece.m_strCode;
        row.per_set = 1;
        row.pair_kind = pair;
        row.rotate_free = rotate;
        row.flip_allowed = flip;
        row.buffer = CRect(buffer, buffer, buffer, buffer);
        row.buffer_sides = 15;
        row.cut_start = 0;
        row.cut_end = 0;
        row.cut_dir = 1;
    }
    init_row_lists(piece, rows);
}

void read_piece(ReadContext& ctx, Family family) {
    ByteCursor& in = ctx.in;
    CStyle& style = ctx.style;
    const int32_t v = ctx.version;
    PieceReadState state;
    const int rows = ctx.sizes();
    ctx.charge_rows(static_cast<size_t>(rows));
    CPttn* piece = style.AddPttn(std::make_unique<CPttn>());
    piece->SetRowCount(rows);

    if (v >= 114)
        piece->m_piece_id = in.i32();
    piece->m_strPttnName = in.archive_string();
    piece->m_strDescription = in.archive_string();
    piece->m_strCode = in.archive_string();
    piece->m_style_shrink_x = in.f64() * 100.0;
    piece->m_style_shrink_y = in.f64() * 100.0;
    piece->m_dZoomX = shrink_compensation(piece->m_style_shrink_x);
    piece->m_dZoomY = shrink_compensation(piece->m_style_shrink_y);
    in.i32();
    const int32_t freedom = in.i32();
    const int32_t rotate = freedom < 1 ? 3 : freedom - 1;
    const int32_t flip = in.i32();
    const int32_t pair = in.i32();
    piece->m_nPairKind = pair;
    piece->m_dMaxTilt = in.f64();
    piece->m_tilt_value = in.i32();
    in.i32();

    const int32_t fabric_count = in.i32();
    std::vector<FabricRecord> fabrics;
    if (fabric_count == 0) {
        fabrics.push_back({std::string(), std::vector<int32_t>(static_cast<size_t>(rows), 0),
                           std::vector<int32_t>(static_cast<size_t>(rows), 0)});
    } else if (fabric_count < 0) {
        throw Refusal{0, "No set of pieces!"};
    }
    in.check_count(fabric_count, 5);
    for (int32_t f = 0; f < fabric_count; ++f) {
        FabricRecord record;
        record.name = in.archive_string();
        const bool keep = keeps_plan_counts(ctx.options, record.name);
        record.counts = read_counts(in, family.formula ? keep : true);
        if (v >= 117)
            record.left_counts = read_counts(in, keep);
        ctx.charge(record.counts.size() + record.left_counts.size());
        fabrics.push_back(std::move(record));
    }

    init_rows(ctx, *piece, rotate, flip, pair, family);

    const int32_t groups = in.count(static_cast<size_t>(rows) * 4);
    if (groups > 0)
        style.m_undo_reset = 1;
    for (int32_t g = 0; g < groups && rows > 0; ++g) {
        style.m_undo_reset = 1;
        for (int r = 0; r < rows; ++r) {
            if (in.i32() != 0)
                read_element(ctx, *piece, r, g, state, family);
        }
    }

    // The grain line first, the second line next, then the rest as read.
    std::vector<std::unique_ptr<CPttnElement>> head;
    for (CPttnElement* e : state.grain) {
        for (auto it = piece->m_listElements.begin(); it != piece->m_listElements.end(); ++it) {
            if (it->get() == e) {
                head.push_back(std::move(*it));
                piece->m_listElements.erase(it);
                break;
            }
        }
    }
    if (!head.empty()) {
        piece->m_pGrainLine = head.front().get();
        if (head.size() > 1 && head[1]->m_nType == model::kElemTwoPointLine)
            piece->m_pTwoPointLine = head[1].get();
        piece->m_listElements.insert(piece->m_listElements.begin(), std::make_move_iterator(head.begin()),
                                     std::make_move_iterator(head.end()));
    }
    if (piece->m_bHasNetLine == 0)
        piece->m_arNetLine.clear();
    // A row that carried no outline record gets an empty outline, as its companion does.
    piece->m_arOutline.resize(static_cast<size_t>(rows), CPttnElement(model::kElemOutline));
    for (auto& e : piece->m_listElements) {
        e->m_arNo.resize(static_cast<size_t>(rows), 0);
        e->m_arValue.assign(static_cast<size_t>(rows), 0);
    }
    piece->NumberInternalElements(8);
    piece->m_pSourcePttn = std::make_unique<CPttn>();
    piece->RebuildRowElements(-1, 1);
    DistributeOverFabrics(ctx, piece, fabrics);
}

bool read_body(ReadContext& ctx, Family family) {
    ByteCursor& in = ctx.in;
    if (in.size() < 20)
        throw Refusal{kMsgIncomplete, "file shorter than its trailer"};
    in.seek(in.size() - 8);
    const uint32_t piece_block = in.u32();
    if (in.u32() != kEndMark)
        throw Refusal{kMsgIncomplete, {}};
    if (piece_block > in.size() - 4)
        throw Refusal{kMsgBadSectionMark, {}};
    in.seek(piece_block);
    if (in.u32() != kPieceBlockMark)
        throw Refusal{kMsgBadSectionMark, {}};
    const size_t pieces_at = in.pos();
    in.seek(12);
    read_header_block(ctx, family);
    in.seek(pieces_at);
    ctx.style.m_read_scratch = 0;
    const int32_t pieces = in.count(40);
    for (int32_t i = 0; i < pieces; ++i)
        read_piece(ctx, family);
    return true;
}

void read_letter_family(ReadContext& ctx, const std::filesystem::path& path, Family family) {
    ByteCursor& in = ctx.in;
    CStyle& style = ctx.style;
    in.seek(4);
    style.m_version = ctx.version = in.i32();
    if (!family.formula && ctx.version >= 200)
        throw Refusal{kMsgCannotOpen, {}};
    in.i32();
    const int32_t m = style.m_nMagic;
    const bool accepted = family.formula ? m == kMagicVXFE
                                         : (m == kMagicVXSE || m == kMagicVXGE || m == kMagicVXAE ||
                                            m == kMagicVXAF || m == kMagicVXAP);
    if (!accepted)
        throw Refusal{kMsgNotStyleFile, path.string()};
    read_body(ctx, family);
    CutNotchesIntoOutlines(style);
    if (ctx.options.stamp_file_time && !path.empty())
        StampFileTime(style, path);
    AlignRowsToGrain(style);
    FinishPieces(style, false);
}

}  // namespace

void ReadFormulaDart(ReadContext& ctx, CPttn& piece, int row) {
    const int32_t sub_kind = ctx.in.i32();
    int32_t kind = 0;
    switch (sub_kind) {
    case 1: case 4: case 16: case 64: kind = 1; break;
    case 2: case 8: case 32: kind = 2; break;
    case 256: kind = 4; break;
    case 512: kind = 8; break;
    case 128: kind = 16; break;
    default: return;
    }
    ReadDartKind(ctx, piece, row, kind);
}

void ReadFormulaPleat(ReadContext& ctx, CPttn& piece, int row) {
    const PleatHeader header = ReadPleatHeader(ctx);
    const int32_t type = header.h[0];
    const int32_t kind = type == 1 || type == 2 ? 1 : type == 4 || type == 8 ? 2 : 0;
    ReadPleatKind(ctx, piece, row, header, kind);
}

void ReadLetterFormat(ReadContext& ctx, const std::filesystem::path& path) {
    read_letter_family(ctx, path, Family{false});
}

void ReadFormulaFormat(ReadContext& ctx, const std::filesystem::path& path) {
    read_letter_family(ctx, path, Family{true});
}

}  // namespace styleio::detail
