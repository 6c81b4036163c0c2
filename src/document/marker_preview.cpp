#include "document/marker_preview.h"

#include <system_error>

#include "document/marker_doc.h"
#include "document/marker_header.h"
#include "document/marker_io.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace document {

bool ReadSingleMarkerBody(CReadBuffer& in, CMarkerSet& set) {
    auto owned = std::make_unique<CMarker>();
    CMarker& m = *owned;
    CMarkerDef& def = m.m_def;
    std::string skipped;
    for (int i = 0; i < 4; ++i)
        in.ReadString(skipped);
    in.ReadString(def.m_description);
    for (int32_t* f : {&def.m_plies, &def.m_length, &def.m_width, &def.m_margin_left, &def.m_margin_right,
                       &def.m_margin_top, &def.m_margin_bottom, &def.m_fabric_mode, &def.m_fold_top,
                       &def.m_fold_bottom, &def.m_fold_left})
        in.ReadInt(*f);
    in.Skip(kIntBytes);
    in.ReadInt(m.m_figures.used_length);
    in.ReadDouble(m.m_figures.utilisation);
    m.m_figures.length_at_save = m.m_figures.used_length;
    // A piece record holds at least its name length, three integers and no point.
    int32_t pieces = 0;
    if (!in.ReadCount(pieces, 4 * kIntBytes))
        return false;
    m.m_placed.reserve(static_cast<size_t>(pieces));
    for (int32_t p = 0; p < pieces && !in.failed(); ++p) {
        auto copy = std::make_unique<CPttn>();
        in.ReadString(copy->m_strCode);
        in.ReadInt(copy->m_iQueue);
        in.ReadInt(copy->m_bOverlap);
        int32_t points = 0;
        if (!in.ReadCount(points, kPointBytes))
            return false;
        copy->m_ptsOutline.resize(static_cast<size_t>(points));
        for (CPoint& pt : copy->m_ptsOutline) {
            uint32_t x = 0;
            uint32_t y = 0;
            in.ReadUInt(x);
            in.ReadUInt(y);
            pt = CPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
        m.m_placed.push_back(std::move(copy));
    }
    if (in.failed())
        return false;
    set.Add(std::move(owned));
    return true;
}

}  // namespace document

bool CPreviewMarkerFile::LoadPreview() {
    std::error_code ec;
    if (m_path.empty()) {
        Clear();
        return false;
    }
    CacheKey key{m_path, fs::file_size(m_path, ec), {}};
    const bool sized = !ec;
    key.time = fs::last_write_time(m_path, ec);
    if (sized && !ec && m_cached && *m_cached == key) {
        if (m_cached_result && m_set.m_version >= 200)
            m_doc.m_preview_index = m_cached_active;
        return m_cached_result;
    }
    Clear();
    auto image = platform::read_file(m_path);
    if (!image)
        return true;
    m_cached_result = read_image(std::move(image.value()));
    if (sized && !ec)
        m_cached = key;
    return m_cached_result;
}

bool CPreviewMarkerFile::LoadPreviewImage(std::string image) {
    Clear();
    return read_image(std::move(image));
}

bool CPreviewMarkerFile::read_image(std::string image) {
    using namespace document;
    CReadBuffer in(std::move(image));
    MarkerFileHeader head;
    if (ReadMarkerHeader(in, m_doc.m_newest_version, head) != HeaderCheck::Ok || head.version <= 110)
        return false;
    const int v = head.version;
    m_set.m_version = v;
    if (v < 200) {
        if (ReadSingleMarkerBody(in, m_set))
            return true;
        m_set.RemoveAll();
        return false;
    }
    // Shared-style files and the bodies of 2.00 to 2.02 have readers of their
    // own that this program does not have yet: nothing to show.
    if (head.magic == "KQMF" || v < 203)
        return false;
    // The reader works on definitions and settings of the preview's own, so
    // the document's stay as they are whatever the file holds.
    BodyReadState state;
    state.def = m_doc.m_def;
    state.cut_order_setting = m_doc.m_cut_order_setting;
    state.notch_length = m_doc.m_notch_length;
    state.notch_width = m_doc.m_notch_width;
    m_set.m_buffer_builder = m_doc.m_set.m_buffer_builder;
    if (!m_set.ReadMarkerSet(in, 1, v, state)) {
        m_set.RemoveAll();
        return false;
    }
    m_cached_active = state.active_index;
    m_doc.m_preview_index = state.active_index;
    return true;
}

void CPreviewMarkerFile::Clear() {
    m_set.RemoveAll();
    m_cached.reset();
    m_cached_result = false;
    m_cached_active = -1;
}

int CPreviewMarkerFile::ShownIndex() {
    if (m_path.empty() || m_set.Count() == 0)
        return -1;
    if (m_set.m_version < 200)
        return 0;
    if (m_doc.m_preview_index < 0 || m_doc.m_preview_index >= m_set.Count())
        m_doc.m_preview_index = 0;
    return m_doc.m_preview_index;
}

void CPreviewMarkerFile::SetPreviewIndex(int index) { m_doc.m_preview_index = index; }

CMarker* CPreviewMarkerFile::ShownMarker() { return m_set.At(ShownIndex()); }

std::vector<std::string> CPreviewMarkerFile::MarkerNames() const {
    std::vector<std::string> names;
    for (const auto& m : m_set.m_markers)
        names.push_back(m->m_name);
    return names;
}
