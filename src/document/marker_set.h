#pragma once
// The markers of a document in file order, and the version of the file being
// read, which every reader of the marker-file body consults. It also reads
// and writes that body: the set (marker_set.cpp), the piece records
// (marker_pttn.cpp) and the placements (marker_placement.cpp).
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/marker.h"

class CWriteBuffer;
using CReadBuffer = CWriteBuffer;

// What the body writer takes from the document.
struct BodyWriteMode {
    CMarkerDef def;             // the document's working definition
    int32_t active_index = -1;
    bool one_marker = false;    // write only the marker named marker_name
    std::string marker_name;
    bool calc_running = false;  // a lay of a material calculation: plies, order counts, nothing placed
    int32_t calc_plies = 1;
    bool autosave = false;      // keep every marker's length at last save
    int32_t piece_write_mode = 0;
};

// What the body reader fills beside the markers, and the settings it applies.
struct BodyReadState {
    CMarkerDef def;             // the working definition; fields a version lacks keep their value
    int32_t active_index = -1;  // the preview index when reading a preview
    int32_t cut_order_setting = -1;
    double notch_length = 1000.0;  // 0.01 mm
    double notch_width = 100.0;
};

class CMarkerSet {
public:
    CMarkerSet() = default;
    virtual ~CMarkerSet() = default;
    CMarkerSet(CMarkerSet&&) = default;
    CMarkerSet& operator=(CMarkerSet&&) = default;

    int Count() const { return static_cast<int>(m_markers.size()); }
    CMarker* At(int i) { return i >= 0 && i < Count() ? m_markers[i].get() : nullptr; }
    const CMarker* At(int i) const { return i >= 0 && i < Count() ? m_markers[i].get() : nullptr; }
    CMarker* Add(std::unique_ptr<CMarker> marker);
    void RemoveAll() { m_markers.clear(); }

    // The first marker whose name equals the piece's fabric name, exactly.
    CMarker* FindMarkerByFabric(const CPttn& piece);
    // 1 when some marker places the copy, 0 when some marker holds it on its
    // buffer marker (the first list that holds it decides), -1 for neither.
    int IsOnMarker(const CPttn* copy) const;

    // The body of the marker file below the header. The reader appends to the
    // set; it returns false when the data ended early or held counts that do
    // not fit (the set then holds what was read and is to be discarded).
    void Write(CWriteBuffer& out, const BodyWriteMode& mode);
    bool ReadMarkerSet(CReadBuffer& in, int preview, int version, BodyReadState& state);

    void WriteMarkerDef(CWriteBuffer& out, const CMarkerDef& def, const BodyWriteMode& mode) const;
    void ReadMarkerDef(CReadBuffer& in, CMarkerDef& def, const BodyReadState& state) const;
    void WriteGuideLines(CWriteBuffer& out, const CMarker& marker) const;
    void ReadGuideLines(CReadBuffer& in, CMarker& marker) const;
    void WriteMarkerTexts(CWriteBuffer& out, const CMarker& marker) const;
    void ReadMarkerTexts(CReadBuffer& in, CMarker& marker) const;
    void WritePrintBreaks(CWriteBuffer& out, const CMarker& marker) const;
    void ReadPrintBreaks(CReadBuffer& in, CMarker& marker) const;
    void WriteMarkerRects(CWriteBuffer& out, const CMarker& marker) const;
    void ReadMarkerRects(CReadBuffer& in, CMarker& marker) const;
    void WriteMarkerPicture(CWriteBuffer& out, const CMarker& marker) const;
    void ReadMarkerPicture(CReadBuffer& in, CMarker& marker) const;
    void WriteStripeMarks(CWriteBuffer& out, const CStyle& style) const;
    void ReadStripeMarks(CReadBuffer& in, CStyle& style) const;
    void WriteNotchShapes(CWriteBuffer& out, const CStyle& style) const;
    void ReadNotchShapes(CReadBuffer& in, CStyle& style) const;

    // Placement records: one group per style piece and side (1 marker, 0
    // buffer marker).
    void WritePlacedCopies(CWriteBuffer& out, const CPttn& piece, int on_marker, const BodyWriteMode& mode) const;
    void ReadPlacedCopies(CReadBuffer& in, int preview, CPttn& piece, CMarker& marker, int on_marker);

    // The placed copies that files before 2.01 keep inside each piece record.
    void ReadOldPlacedCopies(CReadBuffer& in, CPttn& piece, CMarker& marker);

    // The record of one style piece.
    void WritePttn(CWriteBuffer& out, CPttn& piece, const BodyWriteMode& mode);
    void ReadPttn(CReadBuffer& in, CPttn& piece, CMarker* marker, int old_copies, const BodyReadState& state);
    // 0 when the companion geometry equals the piece's own outline and net-line rows.
    static int IsGeometryCopyChanged(const CPttn& piece);

    std::vector<std::unique_ptr<CMarker>> m_markers;
    int32_t m_version = 362;  // major x 100 + minor of the file being read
    // Builds the buffer outlines of the placed copies this set makes or reads
    // (not owned; it must outlive the set). Null: a copy's buffer outline is
    // its outline. The program sets the one of its buffer library; the
    // document passes it on to every set it reads and to every rebuild.
    const model::BufferOutlineBuilder* m_buffer_builder = nullptr;

private:
    // IsOnMarker of every copy, gathered once while the body is written.
    std::unordered_map<const CPttn*, int> m_sides;
};
