#include "document/marker_set.h"

#include <algorithm>

#include "document/marker_io.h"
#include "document/write_buffer.h"

using namespace document;

CMarker::~CMarker() = default;

CMarker* CMarkerSet::Add(std::unique_ptr<CMarker> marker) {
    m_markers.push_back(std::move(marker));
    return m_markers.back().get();
}

CMarker* CMarkerSet::FindMarkerByFabric(const CPttn& piece) {
    for (auto& m : m_markers)
        if (m->m_name == piece.m_strFabric)
            return m.get();
    return nullptr;
}

int CMarkerSet::IsOnMarker(const CPttn* copy) const {
    const auto holds = [copy](const CMarker::PttnList& list) {
        return std::any_of(list.begin(), list.end(), [copy](const auto& p) { return p.get() == copy; });
    };
    for (const auto& m : m_markers) {
        if (holds(m->m_placed))
            return 1;
        if (holds(m->m_buffer))
            return 0;
    }
    return -1;
}

void CMarkerSet::WriteMarkerDef(CWriteBuffer& out, const CMarkerDef& def, const BodyWriteMode& mode) const {
    out.WriteInt(mode.calc_running ? mode.calc_plies : def.m_plies);
    for (int32_t v : {def.m_length, def.m_width, def.m_buffer_width, def.m_margin_left, def.m_margin_right,
                      def.m_margin_top, def.m_margin_bottom, def.m_fabric_mode, def.m_fold_top, def.m_fold_bottom,
                      def.m_fold_left})
        out.WriteInt(v);
    out.WriteDouble(def.m_shrink_x);
    out.WriteDouble(def.m_shrink_y);
    out.WriteString(def.m_description);
    out.WriteDouble(def.m_fabric_weight);
    out.WriteDouble(def.m_max_overlap);
    out.WriteInt(def.m_reserved_index);
    out.WriteInt(def.m_cut_order_index);
}

void CMarkerSet::ReadMarkerDef(CReadBuffer& in, CMarkerDef& def, const BodyReadState& state) const {
    const int v = m_version;
    in.ReadInt(def.m_plies);
    in.ReadInt(def.m_length);
    in.ReadInt(def.m_width);
    if (v >= 356)
        in.ReadInt(def.m_buffer_width);
    else
        def.m_buffer_width = def.m_width;
    for (int32_t* f : {&def.m_margin_left, &def.m_margin_right, &def.m_margin_top, &def.m_margin_bottom,
                       &def.m_fabric_mode, &def.m_fold_top, &def.m_fold_bottom, &def.m_fold_left})
        in.ReadInt(*f);
    in.ReadDouble(def.m_shrink_x);
    in.ReadDouble(def.m_shrink_y);
    in.ReadString(def.m_description);
    if (v >= 321)
        in.ReadDouble(def.m_fabric_weight);
    else
        def.m_fabric_weight = 0.0;
    if (v >= 328)
        in.ReadDouble(def.m_max_overlap);
    if (v >= 331)
        in.ReadInt(def.m_reserved_index);
    if (v >= 334)
        in.ReadInt(def.m_cut_order_index);
    // The stored order was computed for some cutting-order setting; what
    // counts from now on is the current one.
    def.m_cut_order_index = state.cut_order_setting;
}

namespace {

void write_ints(CWriteBuffer& out, const std::vector<int32_t>& values) {
    out.WriteInt(static_cast<int32_t>(values.size()));
    for (int32_t v : values)
        out.WriteInt(v);
}

void read_ints(CReadBuffer& in, std::vector<int32_t>& values) {
    int32_t n = 0;
    values.clear();
    if (!in.ReadCount(n, kIntBytes))
        return;
    values.resize(static_cast<size_t>(n));
    for (int32_t& v : values)
        in.ReadInt(v);
}

void write_block(CWriteBuffer& out, const std::string& bytes) {
    out.WriteInt(static_cast<int32_t>(bytes.size()));
    out.WriteBytes(bytes.data(), bytes.size());
}

void read_block(CReadBuffer& in, std::string& bytes) {
    int32_t n = 0;
    bytes.clear();
    if (!in.ReadCount(n, 1))
        return;
    bytes.resize(static_cast<size_t>(n));
    in.ReadBytes(bytes.data(), bytes.size());
}

// The writer's filter of one-marker mode.
bool written(const CMarker& marker, const BodyWriteMode& mode) {
    return !mode.one_marker || marker.m_name == mode.marker_name;
}

}  // namespace

void CMarkerSet::WriteGuideLines(CWriteBuffer& out, const CMarker& marker) const {
    const MarkerAnnotations& a = marker.m_annotations;
    write_ints(out, a.guide_x);
    write_ints(out, a.guide_y);
    write_ints(out, a.locked_y);
    write_ints(out, a.locked_x);
}

void CMarkerSet::ReadGuideLines(CReadBuffer& in, CMarker& marker) const {
    MarkerAnnotations& a = marker.m_annotations;
    read_ints(in, a.guide_x);
    read_ints(in, a.guide_y);
    if (m_version >= 326) {
        read_ints(in, a.locked_y);
        read_ints(in, a.locked_x);
    }
}

void CMarkerSet::WriteMarkerTexts(CWriteBuffer& out, const CMarker& marker) const {
    const auto& texts = marker.m_annotations.texts;
    out.WriteInt(static_cast<int32_t>(texts.size()));
    for (const CTextItem& t : texts)
        write_text_item(out, t);
}

void CMarkerSet::ReadMarkerTexts(CReadBuffer& in, CMarker& marker) const {
    int32_t n = 0;
    if (!in.ReadCount(n, 80))
        return;
    auto& texts = marker.m_annotations.texts;
    texts.resize(static_cast<size_t>(n));
    for (CTextItem& t : texts)
        read_text_item(in, t);
}

void CMarkerSet::WritePrintBreaks(CWriteBuffer& out, const CMarker& marker) const {
    const MarkerAnnotations& a = marker.m_annotations;
    const size_t n = std::min(a.break_positions.size(), a.break_gaps.size());
    out.WriteInt(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        out.WriteInt(a.break_positions[i]);
        out.WriteInt(a.break_gaps[i]);
    }
}

void CMarkerSet::ReadPrintBreaks(CReadBuffer& in, CMarker& marker) const {
    MarkerAnnotations& a = marker.m_annotations;
    int32_t n = 0;
    if (!in.ReadCount(n, 2 * kIntBytes))
        return;
    a.break_positions.resize(static_cast<size_t>(n));
    a.break_gaps.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        in.ReadInt(a.break_positions[i]);
        in.ReadInt(a.break_gaps[i]);
    }
}

void CMarkerSet::WriteMarkerRects(CWriteBuffer& out, const CMarker& marker) const {
    const auto& rects = marker.m_annotations.rects;
    out.WriteInt(static_cast<int32_t>(rects.size()));
    for (const CRect& r : rects)
        for (int32_t v : {r.top, r.bottom, r.left, r.right})
            out.WriteInt(v);
}

void CMarkerSet::ReadMarkerRects(CReadBuffer& in, CMarker& marker) const {
    int32_t n = 0;
    if (!in.ReadCount(n, 4 * kIntBytes))
        return;
    auto& rects = marker.m_annotations.rects;
    rects.resize(static_cast<size_t>(n));
    for (CRect& r : rects)
        for (int32_t* v : {&r.top, &r.bottom, &r.left, &r.right})
            in.ReadInt(*v);
}

void CMarkerSet::WriteMarkerPicture(CWriteBuffer& out, const CMarker& marker) const {
    const MarkerFigures& f = marker.m_figures;
    for (int32_t v : {f.picture_mode, f.tile_height, f.tile_width, f.picture_x, f.picture_y})
        out.WriteInt(v);
    if (marker.m_picture.IsEmpty()) {
        out.WriteInt(0);
        return;
    }
    out.WriteInt(1);
    write_block(out, marker.m_picture.info);
    write_block(out, marker.m_picture.pixels);
}

void CMarkerSet::ReadMarkerPicture(CReadBuffer& in, CMarker& marker) const {
    MarkerFigures& f = marker.m_figures;
    for (int32_t* v : {&f.picture_mode, &f.tile_height, &f.tile_width, &f.picture_x, &f.picture_y})
        in.ReadInt(*v);
    int32_t present = 0;
    in.ReadInt(present);
    marker.m_picture = {};
    if (present == 0)
        return;
    read_block(in, marker.m_picture.info);
    read_block(in, marker.m_picture.pixels);
}

void CMarkerSet::WriteStripeMarks(CWriteBuffer& out, const CStyle& style) const {
    for (int s = 0; s < style.m_nSizes; ++s) {
        const auto* marks = s < static_cast<int>(style.m_arStripeMarks.size()) ? &style.m_arStripeMarks[s] : nullptr;
        out.WriteInt(marks ? static_cast<int32_t>(marks->size()) : 0);
        if (!marks)
            continue;
        for (const auto& m : *marks) {
            out.WriteInt(m->m_nNo);
            out.WriteString(m->m_strName);
            out.WriteInt(m->m_bMatchH);
            out.WriteInt(m->m_bMatchV);
            for (int32_t v : {m->m_bSetPosH, m->m_nPosH, m->m_bSetPosV, m->m_nPosV})
                out.WriteInt(v);
        }
    }
}

void CMarkerSet::ReadStripeMarks(CReadBuffer& in, CStyle& style) const {
    for (int s = 0; s < style.m_nSizes && !in.failed(); ++s) {
        int32_t n = 0;
        if (!in.ReadCount(n, 8 * kIntBytes))
            return;
        for (int32_t i = 0; i < n; ++i) {
            auto mark = std::make_unique<CStripeMark>();
            in.ReadInt(mark->m_nNo);
            in.ReadString(mark->m_strName);
            in.ReadInt(mark->m_bMatchH);
            in.ReadInt(mark->m_bMatchV);
            for (int32_t* v : {&mark->m_bSetPosH, &mark->m_nPosH, &mark->m_bSetPosV, &mark->m_nPosV})
                in.ReadInt(*v);
            style.m_arStripeMarks[s].push_back(std::move(mark));
        }
    }
}

void CMarkerSet::WriteNotchShapes(CWriteBuffer& out, const CStyle& style) const {
    out.WriteInt(static_cast<int32_t>(style.m_notch_shapes.size()));
    for (const CNotchShape& shape : style.m_notch_shapes) {
        out.WriteInt(shape.code);
        out.WriteInt(static_cast<int32_t>(shape.lines.size()));
        for (const CPointList& line : shape.lines)
            write_point_list(out, line);
        out.WritePoint(shape.ref1);
        out.WritePoint(shape.ref2);
    }
}

void CMarkerSet::ReadNotchShapes(CReadBuffer& in, CStyle& style) const {
    int32_t n = 0;
    if (!in.ReadCount(n, 2 * kIntBytes + 2 * kPointBytes))
        return;
    style.m_notch_shapes.resize(static_cast<size_t>(n));
    for (CNotchShape& shape : style.m_notch_shapes) {
        in.ReadInt(shape.code);
        int32_t lines = 0;
        if (!in.ReadCount(lines, kIntBytes))
            return;
        shape.lines.resize(static_cast<size_t>(lines));
        for (CPointList& line : shape.lines)
            read_point_list(in, line);
        in.ReadPoint(shape.ref1);
        in.ReadPoint(shape.ref2);
    }
}

namespace {

void write_style_header(CWriteBuffer& out, const CStyle& style, const BodyWriteMode& mode) {
    out.WriteInt(style.m_nMagic);
    out.WriteInt(style.m_version);
    out.WriteInt(style.m_header_h);
    out.WriteInt(style.m_header_values[0]);
    out.WriteInt(style.m_header_values[1]);
    const CStyle::StoredDate& stored = style.m_modified_stored;
    if (stored.present && stored.as_seconds == style.m_modified_time)
        for (const int32_t field : stored.fields)
            out.WriteInt(field);
    else
        out.WriteDateTime(date_time_from_seconds(style.m_modified_time));
    out.WriteInt(style.m_nResolution);
    for (const std::string* s : {&style.m_strCustomer, &style.m_strOrderNo, &style.m_strName, &style.m_strStyleFabric,
                                 &style.m_fifth_text, &style.m_strFilePath, &style.m_strInfo})
        out.WriteString(*s);
    out.WriteInt(style.m_bFabricHidden);
    out.WriteInt(style.m_nSizes);
    const auto at = [](const std::vector<int32_t>& v, int i) { return i < static_cast<int>(v.size()) ? v[i] : 0; };
    for (int s = 0; s < style.m_nSizes; ++s) {
        out.WriteString(s < static_cast<int>(style.m_arSizeNames.size()) ? style.m_arSizeNames[s] : std::string());
        if (mode.calc_running) {
            out.WriteInt(at(style.m_arLayQuantity, s));
            out.WriteInt(0);
        } else {
            out.WriteInt(at(style.m_arSets, s));
            out.WriteInt(at(style.m_arReverseSets, s));
        }
    }
}

// Resolution, texts and sizes of a style record; false when the record is unusable.
bool read_style_header(CReadBuffer& in, CStyle& style, int v) {
    in.ReadInt(style.m_nMagic);
    in.ReadInt(style.m_version);
    in.ReadInt(style.m_header_h);
    if (v >= 329) {
        in.ReadInt(style.m_header_values[0]);
        in.ReadInt(style.m_header_values[1]);
    }
    if (v >= 331) {
        CStyle::StoredDate& stored = style.m_modified_stored;
        for (int32_t& field : stored.fields)
            in.ReadInt(field);
        DateTime t;
        t.year = static_cast<int16_t>(stored.fields[0]);
        t.month = static_cast<int16_t>(stored.fields[1]);
        t.day = static_cast<int16_t>(stored.fields[2]);
        t.hour = static_cast<int16_t>(stored.fields[3]);
        t.minute = static_cast<int16_t>(stored.fields[4]);
        t.second = static_cast<int16_t>(stored.fields[5]);
        style.m_modified_time = seconds_from_date_time(t);
        stored.as_seconds = style.m_modified_time;
        stored.present = true;
    }
    in.ReadInt(style.m_nResolution);
    for (std::string* s : {&style.m_strCustomer, &style.m_strOrderNo, &style.m_strName, &style.m_strStyleFabric,
                           &style.m_fifth_text, &style.m_strFilePath})
        in.ReadString(*s);
    if (v >= 209)
        in.ReadString(style.m_strInfo);
    if (v >= 204)
        in.ReadInt(style.m_bFabricHidden);
    int32_t sizes = 0;
    if (!in.ReadCount(sizes, 3 * kIntBytes))
        return false;
    style.SetSizeCount(sizes);
    style.m_arLayQuantity.assign(static_cast<size_t>(sizes), 0);
    style.m_arStripeMarks.clear();
    style.m_arStripeGroups.clear();
    style.m_arStripeMarks.resize(static_cast<size_t>(sizes));
    style.m_arStripeGroups.resize(static_cast<size_t>(sizes));
    for (int32_t s = 0; s < sizes; ++s) {
        in.ReadString(style.m_arSizeNames[s]);
        in.ReadInt(style.m_arSets[s]);
        in.ReadInt(style.m_arReverseSets[s]);
    }
    return !in.failed();
}

// Least bytes of a marker header and of a style record, for count checks.
constexpr size_t kMarkerHeaderBytes = 12 * kIntBytes + 2 * 8 + kIntBytes + kIntBytes + kIntBytes + 8;
constexpr size_t kStyleBytes = 12 * kIntBytes;
constexpr size_t kPttnBytes = 9 * kIntBytes;

}  // namespace

void CMarkerSet::Write(CWriteBuffer& out, const BodyWriteMode& mode) {
    WriteMarkerDef(out, mode.def, mode);
    out.WriteInt(mode.one_marker ? 0 : mode.active_index);
    int32_t count = 0;
    for (const auto& m : m_markers)
        count += written(*m, mode) ? 1 : 0;
    // Two markers of the requested name would make a one-marker file unreadable.
    if (mode.one_marker)
        count = std::min(count, 1);
    out.WriteInt(count);
    out.WriteInt(1);
    out.WriteInt(0);

    // The first list that holds a copy decides its side, as in IsOnMarker.
    m_sides.clear();
    for (const auto& m : m_markers)
        for (const auto& [list, side] : {std::pair{&m->m_placed, 1}, std::pair{&m->m_buffer, 0}})
            for (const auto& p : *list)
                m_sides.emplace(p.get(), side);

    std::vector<CMarker*> markers;
    for (auto& m : m_markers)
        if (written(*m, mode) && static_cast<int32_t>(markers.size()) < count)
            markers.push_back(m.get());

    for (CMarker* m : markers) {
        WriteMarkerDef(out, m->m_def, mode);
        out.WriteString(m->m_name);
        out.WriteInt(m->m_figures.used_length);
        out.WriteDouble(m->m_figures.utilisation);
        if (!mode.autosave)
            m->m_figures.length_at_save = m->m_figures.used_length;
    }
    out.Flush();

    for (CMarker* m : markers) {
        const MarkerFigures& f = m->m_figures;
        for (double d : {f.reserved, f.stripe_x, f.stripe_y, f.stripe_repeat_x, f.stripe_repeat_y, f.stripe_angle_x,
                         f.stripe_angle_y})
            out.WriteDouble(d);
        out.WriteInt(f.stripe_on);
        out.WriteInt(f.left_edge);
        out.WriteInt(f.used_length);
        WriteGuideLines(out, *m);
        WriteMarkerTexts(out, *m);
        WritePrintBreaks(out, *m);
        WriteMarkerRects(out, *m);
        WriteMarkerPicture(out, *m);
        out.WriteInt(static_cast<int32_t>(m->m_styles.size()));
        for (const auto& style : m->m_styles) {
            write_style_header(out, *style, mode);
            WriteStripeMarks(out, *style);
            WriteNotchShapes(out, *style);
            out.WriteInt(static_cast<int32_t>(style->m_plstPttns.size()));
            for (const auto& piece : style->m_plstPttns)
                WritePttn(out, *piece, mode);
        }
    }
    out.Flush();

    for (int on_marker : {1, 0})
        for (CMarker* m : markers) {
            out.WriteInt(static_cast<int32_t>(m->m_styles.size()));
            for (const auto& style : m->m_styles) {
                out.WriteInt(static_cast<int32_t>(style->m_plstPttns.size()));
                for (const auto& piece : style->m_plstPttns)
                    WritePlacedCopies(out, *piece, on_marker, mode);
            }
        }
    m_sides.clear();
}

bool CMarkerSet::ReadMarkerSet(CReadBuffer& in, int preview, int version, BodyReadState& state) {
    m_version = version;
    ReadMarkerDef(in, state.def, state);
    in.ReadInt(state.active_index);
    int32_t count = 0;
    if (!in.ReadCount(count, kMarkerHeaderBytes))
        return false;
    if (version >= 362)
        in.Skip(kIntBytes);
    if (version >= 206)
        in.Skip(kIntBytes);

    const size_t first = m_markers.size();
    for (int32_t i = 0; i < count && !in.failed(); ++i) {
        CMarker* m = Add(std::make_unique<CMarker>());
        ReadMarkerDef(in, m->m_def, state);
        in.ReadString(m->m_name);
        in.ReadInt(m->m_figures.used_length);
        in.ReadDouble(m->m_figures.utilisation);
        m->m_figures.length_at_save = m->m_figures.used_length;
    }

    for (size_t i = first; i < m_markers.size() && !in.failed(); ++i) {
        CMarker& m = *m_markers[i];
        MarkerFigures& f = m.m_figures;
        for (double* d : {&f.reserved, &f.stripe_x, &f.stripe_y, &f.stripe_repeat_x, &f.stripe_repeat_y,
                          &f.stripe_angle_x, &f.stripe_angle_y})
            in.ReadDouble(*d);
        in.ReadInt(f.stripe_on);
        in.ReadInt(f.left_edge);
        in.ReadInt(f.used_length);
        f.length_at_save = f.used_length;
        ReadGuideLines(in, m);
        ReadMarkerTexts(in, m);
        ReadPrintBreaks(in, m);
        ReadMarkerRects(in, m);
        ReadMarkerPicture(in, m);
        int32_t styles = 0;
        if (!in.ReadCount(styles, kStyleBytes))
            return false;
        for (int32_t s = 0; s < styles && !in.failed(); ++s) {
            auto owned = std::make_unique<CStyle>();
            CStyle& style = *owned;
            m.m_styles.push_back(std::move(owned));
            if (!read_style_header(in, style, version))
                return false;
            ReadStripeMarks(in, style);
            if (version >= 357)
                ReadNotchShapes(in, style);
            int32_t pieces = 0;
            if (!in.ReadCount(pieces, kPttnBytes))
                return false;
            for (int32_t p = 0; p < pieces && !in.failed(); ++p) {
                CPttn* piece = style.AddPttn(std::make_unique<CPttn>());
                ReadPttn(in, *piece, &m, 0, state);
            }
            for (int size = 0; size < style.m_nSizes && !in.failed(); ++size) {
                style.ResetStripeGroups(size);
                style.MergeStripeGroups(size);
            }
        }
    }

    // The stored counts do not drive these loops: the groups follow the
    // styles and pieces just read, in their order.
    for (int on_marker : {1, 0}) {
        if (on_marker == 0 && preview)
            break;
        for (size_t i = first; i < m_markers.size() && !in.failed(); ++i) {
            CMarker& m = *m_markers[i];
            in.Skip(kIntBytes);
            for (auto& style : m.m_styles) {
                in.Skip(kIntBytes);
                for (auto& piece : style->m_plstPttns) {
                    if (in.failed())
                        return false;
                    ReadPlacedCopies(in, preview, *piece, m, on_marker);
                }
            }
        }
    }
    return !in.failed();
}
