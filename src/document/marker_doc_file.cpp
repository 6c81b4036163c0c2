// The marker file as a whole: header, body dispatch, and the entry points
// that read and write files.
#include <string_view>

#include "document/marker_doc.h"
#include "document/marker_io.h"
#include "document/write_buffer.h"
#include "geometry/polyline.h"
#include "model/pttn_transform.h"
#include "platform/files.h"
#include "platform/string_table.h"

using namespace document;

namespace {

constexpr int kMsgFileOpenError = 20095;
constexpr int kMsgVersionIncompatible = 20097;
constexpr int kMsgNotValidDocument = 20103;

constexpr int32_t kMarkerFileCapacity = 100'000'000;
constexpr int32_t kOutlineRecordCapacity = 10'000'000;

// Everything a file gives the document, gathered apart so that a file refused
// half-way leaves the open document untouched.
struct FileContent {
    std::string magic;
    int16_t major = 0;
    int16_t minor = 0;
    int32_t version = 0;
    int32_t carried = 0;
    int32_t calc_mode = 0;
    int32_t database_id = -1;
    bool has_cut_plan_state = false;
    int32_t cut_plan_state = -1;
    bool has_nest_block = false;
    NestBlock nest_block;
    BodyReadState body;
    CMarkerSet set;
};

void read_nest_block(CReadBuffer& in, int v, NestBlock& b) {
    in.ReadInt(b.NestTime);
    in.ReadDouble(b.NestEfficiency);
    in.ReadInt(b.SetEfficiency);
    in.ReadInt(b.NestOperation);
    if (v > 343)
        in.ReadInt(b.ColorDiffType);
    if (v > 346)
        in.ReadInt(b.NestSectionH);
    if (v > 358)
        in.ReadInt(b.NestSectionV);
    if (v > 350)
        in.ReadInt(b.SetPttnsGapType);
    for (int32_t* f : {&b.ColorDiff, &b.Gradient, &b.AllowOverlap, &b.SizeOrderByUpToDown})
        in.ReadInt(*f);
    if (v > 344)
        in.ReadInt(b.NestKeepLeft);
    if (v > 345)
        in.ReadInt(b.NestSection);
    if (v > 350)
        in.ReadInt(b.SetPttnsGap);
    for (int32_t* f : {&b.SectionAberration, &b.NestJustMarkerPieces, &b.NestWithDeleteAllPiecesBufferMarker,
                       &b.NotLimitMarkerLength})
        in.ReadInt(*f);
    in.ReadDouble(b.OverlapDis);
    if (v > 350) {
        in.ReadDouble(b.SetPttnsOverlapValue);
        in.ReadDouble(b.SetPttnsBufferValue);
    }
    if (v > 359)
        in.ReadInt(b.VerticalSetsInMaxColor);
}

void write_nest_block(CWriteBuffer& out, const NestBlock& b) {
    out.WriteInt(b.NestTime);
    out.WriteDouble(b.NestEfficiency);
    for (int32_t v : {b.SetEfficiency, b.NestOperation, b.ColorDiffType, b.NestSectionH, b.NestSectionV,
                      b.SetPttnsGapType, b.ColorDiff, b.Gradient, b.AllowOverlap, b.SizeOrderByUpToDown,
                      b.NestKeepLeft, b.NestSection, b.SetPttnsGap, b.SectionAberration, b.NestJustMarkerPieces,
                      b.NestWithDeleteAllPiecesBufferMarker, b.NotLimitMarkerLength})
        out.WriteInt(v);
    out.WriteDouble(b.OverlapDis);
    out.WriteDouble(b.SetPttnsOverlapValue);
    out.WriteDouble(b.SetPttnsBufferValue);
    out.WriteInt(b.VerticalSetsInMaxColor);
}

// The stored order was computed for a cutting-order setting; a marker with
// an unordered placed piece has no complete order.
void check_cut_orders(CMarkerSet& set, int v, CMarkerDef* working) {
    if (v <= 333) {
        for (auto& m : set.m_markers)
            m->m_def.m_cut_order_index = -1;
        if (working)
            working->m_cut_order_index = -1;
        return;
    }
    for (auto& m : set.m_markers)
        for (const auto& p : m->m_placed)
            if (p->m_nOutputOrder < 1) {
                m->m_def.m_cut_order_index = -1;
                return;
            }
}

}  // namespace

void CMarkerDoc::show_file_message(int message_id, const std::filesystem::path& path) {
    std::string text = platform::strings().get(message_id);
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path.string());
    // The path as given: names differ by case here, so a capitalised path
    // would name another file.
    m_prompt.message(message_id, text, platform::Buttons::Ok, platform::Icon::Warning);
}

bool CMarkerDoc::ReadMarkerFileByPath(const std::filesystem::path& path, bool show_error) {
    auto image = platform::read_file(path);
    if (!image) {
        if (show_error)
            show_file_message(kMsgFileOpenError, path);
        return false;
    }
    if (!ReadMarkerFile(std::move(image.value()), path, false))
        return false;
    m_has_marker = true;
    return true;
}

bool CMarkerDoc::ReadMarkerFile(std::string image, const std::filesystem::path& path, bool do_not_activate) {
    CReadBuffer in(std::move(image));
    FileContent file;
    file.set.m_buffer_builder = m_set.m_buffer_builder;
    char magic[4] = {};
    in.ReadBytes(magic, 4);
    file.magic.assign(magic, 4);
    in.ReadShort(file.major);
    in.ReadShort(file.minor);
    const int v = file.version = file.major * 100 + file.minor;
    in.ReadInt(file.carried);
    in.ReadInt(file.calc_mode);
    if (v > 361)
        in.Skip(4);
    if (v > 205)
        in.Skip(4);
    if (v > 329)
        in.ReadInt(file.database_id);
    const bool magic_ok = file.magic == "VXMF" || (v > 116 && file.magic == "KQMF");
    if (in.failed() || !magic_ok) {
        show_file_message(kMsgNotValidDocument, path);
        return false;
    }
    // Only majors 1 to 3 were ever written; any other would open as an empty
    // document, the file's content silently gone.
    if (v > m_newest_version || file.major < 1 || file.major > 3) {
        show_file_message(kMsgVersionIncompatible, path);
        return false;
    }

    if (v > 342) {
        file.has_cut_plan_state = true;
        in.ReadInt(file.cut_plan_state);
        if (v == 343)
            file.cut_plan_state = -1;
        if (file.cut_plan_state == 0) {
            file.has_nest_block = true;
            file.nest_block = m_nest_block;
            read_nest_block(in, v, file.nest_block);
        }
    } else if (v == 342) {
        int32_t state = 0;
        in.ReadInt(state);
        if (state == 0)
            in.Skip(4 + 8 + 10 * 4 + 8);
    }

    file.body.def = m_def;
    file.body.cut_order_setting = m_cut_order_setting;
    file.body.notch_length = m_notch_length;
    file.body.notch_width = m_notch_width;
    // Files of one marker, shared-style files and bodies before 2.03 have
    // layouts of their own that this reader does not take yet.
    if (file.major == 1 || file.magic == "KQMF" || v < 203) {
        show_file_message(kMsgVersionIncompatible, path);
        return false;
    }
    // The body ends the file: bytes left over mean a count read wrong and
    // content lost, which must not open as if the file were whole.
    if (!file.set.ReadMarkerSet(in, 0, v, file.body) || in.remaining() != 0) {
        show_file_message(kMsgNotValidDocument, path);
        return false;
    }
    check_cut_orders(file.set, v, &file.body.def);

    m_magic = file.magic;
    m_major_read = file.major;
    m_minor_read = file.minor;
    m_version_read = v;
    m_carried = file.carried;
    m_calc_mode = file.calc_mode;
    if (v > 329)
        m_database_id = file.database_id;
    if (file.has_cut_plan_state)
        m_cut_plan_state = file.cut_plan_state;
    if (file.has_nest_block)
        m_nest_block = file.nest_block;
    DeleteContents();
    m_set = std::move(file.set);
    m_def = file.body.def;
    if (v <= 317)
        UpdateOutlineSideFlags();
    if (do_not_activate) {
        m_iActiveMarker = file.body.active_index;
        return true;
    }
    ActivateMarker(file.body.active_index);
    LoadMarkerStyles(m_iActiveMarker);
    // The opened file is the step undo stops at.
    RecordUndo(0);
    return true;
}

bool CMarkerDoc::SaveMarkerFile(const std::filesystem::path& path) {
    if (m_iActiveMarker >= 0)
        StoreActiveMarker(m_iActiveMarker);
    MemoryFile bytes;
    const Status written = WriteMarkerToFile(bytes);
    if (!written) {
        m_prompt.message(0, written.detail(), platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    // The old file stays whole until the new one is complete beside it.
    if (!platform::write_file_atomically(path, bytes.bytes())) {
        m_prompt.message(0, "Can not open file!(-1)", platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    if (!m_autosave) {
        m_modified = false;
        m_figures.length_at_save = m_figures.used_length;
        if (CMarker* m = ActiveMarker())
            m->m_figures.length_at_save = m_figures.used_length;
    }
    return true;
}

Status CMarkerDoc::WriteMarkerToFile(OutputFile& file) {
    CWriteBuffer out;
    if (Status opened = out.Open(&file, kMarkerFileCapacity); !opened)
        return opened;
    WriteMarkerHeader(out);
    if (!out.Flush())
        return Status::error("Can not write the marker file");
    return {};
}

void CMarkerDoc::WriteMarkerHeader(CWriteBuffer& out) {
    m_magic = "VXMF";
    out.WriteBytes(m_magic.data(), 4);
    out.WriteShort(m_major_written);
    out.WriteShort(m_minor_written);
    out.WriteInt(m_carried);
    out.WriteInt(m_calc_mode);
    out.WriteInt(1);
    out.WriteInt(0);
    out.WriteInt(m_database_id);
    out.WriteInt(m_cut_plan_state);
    if (m_cut_plan_state == 0)
        write_nest_block(out, m_nest_block);

    BodyWriteMode mode;
    mode.def = m_def;
    mode.active_index = m_iActiveMarker;
    mode.one_marker = m_save_one_marker;
    mode.marker_name = m_save_marker_name;
    mode.calc_running = m_calc_running;
    mode.calc_plies = m_calc_plies;
    mode.autosave = m_autosave;
    mode.piece_write_mode = m_piece_write_mode;
    m_set.Write(out, mode);
}

namespace {

// A row's line as a closed point list (entry 0 of each point).
CPointList closed_row(const std::vector<CPttnElement>& rows, int row) {
    CPointList list;
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return list;
    for (const CGradedItem& p : rows[row].m_listItems)
        list.AddTail(CPoint(CGradedItem::At(p.m_arX, 0), CGradedItem::At(p.m_arY, 0)));
    if (list.GetCount() > 1 && list.GetHead() != list.GetTail())
        list.AddTail(list.GetHead());
    return list;
}

}  // namespace

bool CMarkerDoc::IsPointOnOutlineSide(const CPttn& piece, int32_t x, int32_t y, int row) const {
    if (!piece.m_bHasNetLine || piece.m_arNetLine.empty())
        return true;
    const CPointList net = closed_row(piece.m_arNetLine, row);
    if (net.IsEmpty())
        return true;
    const CPointList outline = closed_row(piece.m_arOutline, row);
    constexpr double kMissing = 2147483647.0;
    const double to_outline = outline.IsEmpty() ? kMissing : geometry::DistPointToPolyline(CPoint(x, y), outline);
    const double to_net = geometry::DistPointToPolyline(CPoint(x, y), net);
    return !(to_net < to_outline);
}

void CMarkerDoc::UpdateOutlineSideFlags() {
    const auto update = [this](CPttn& piece, int rows) {
        for (const auto& e : piece.m_listElements) {
            if (e->m_nType != model::kElemNotch || e->m_listItems.empty())
                continue;
            const CGradedItem& last = e->m_listItems.back();
            if (static_cast<int>(e->m_arOnOutline.size()) < rows)
                e->m_arOnOutline.resize(static_cast<size_t>(rows), 0);
            for (int r = 0; r < rows; ++r)
                e->m_arOnOutline[r] =
                    IsPointOnOutlineSide(piece, CGradedItem::At(last.m_arX, r), CGradedItem::At(last.m_arY, r), r) ? 1 : 0;
        }
    };
    for (auto& m : m_set.m_markers) {
        for (auto& style : m->m_styles)
            for (auto& piece : style->m_plstPttns)
                update(*piece, piece->RowCount());
        for (auto* list : {&m->m_placed, &m->m_buffer})
            for (auto& copy : *list)
                update(*copy, 1);
    }
}

Status CMarkerDoc::WriteOutlinesToFile(OutputFile& file, const CMarker& marker) {
    CWriteBuffer out;
    if (Status opened = out.Open(&file, kOutlineRecordCapacity); !opened)
        return opened;
    WritePlacedOutlines(out, marker);
    if (!out.Flush())
        return Status::error("Can not write the outline record");
    return {};
}

void CMarkerDoc::WritePlacedOutlines(CWriteBuffer& out, const CMarker& marker) {
    out.WriteInt(static_cast<int32_t>(marker.m_placed.size()));
    for (const auto& p : marker.m_placed) {
        const CStyle* style = p->m_pStyle;
        const int32_t size_index = p->m_rows.empty() ? -1 : p->m_rows[0].size_index;
        out.WriteInt(style ? style->m_nStyleId : 0);
        out.WriteInt(p->m_piece_id);
        out.WriteString(p->m_strPttnName);
        out.WriteString(style && size_index >= 0 && size_index < static_cast<int>(style->m_arSizeNames.size())
                            ? style->m_arSizeNames[size_index]
                            : std::string());
        const CPttnElement* outline = p->m_arOutline.empty() ? nullptr : &p->m_arOutline[0];
        out.WriteInt(outline ? static_cast<int32_t>(outline->m_listItems.size()) : 0);
        if (!outline)
            continue;
        for (const CGradedItem& item : outline->m_listItems) {
            const CPoint q = model::PttnPointToMarker(*p, CGradedItem::At(item.m_arX, 0), CGradedItem::At(item.m_arY, 0));
            // Millimetres, truncated toward zero.
            out.WritePoint(CPoint(q.x / 100, q.y / 100));
        }
    }
}
