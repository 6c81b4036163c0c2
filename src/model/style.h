#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/point_list.h"
#include "model/pttn.h"

// A piece and the element number it carries a stripe mark on.
struct CStripeLink {
    CPttn* m_pPttn = nullptr;  // the style piece; not owned
    int32_t m_nElemNo = 0;     // the marked element's number in the piece's row
    friend bool operator==(const CStripeLink&, const CStripeLink&) = default;
};

// A stripe or plaid matching mark of one size.
class CStripeMark {
public:
    int32_t m_nNo = 0;        // 1 to 63, unique within the size; elements name it
    std::string m_strName;
    int32_t m_bSetPosH = 0;   // position set, horizontal stripes
    int32_t m_nPosH = 0;      // 0.01 mm
    int32_t m_bMatchH = 0;
    int32_t m_bSetPosV = 0;
    int32_t m_nPosV = 0;
    int32_t m_bMatchV = 0;
    CPoint m_ptOffset;        // offset from its group's first mark, 0.01 mm; derived
    std::vector<CStripeLink> m_plstLinks;  // at most one per piece; derived
};

// Marks of one size matched together.
class CStripeGroup {
public:
    std::vector<CStripeMark*> m_plstMarks;              // not owned
    std::vector<const CStripeLink*> m_plstPttnLinks;    // one per piece, the marks' own links
    int32_t m_bSetPosH = 0;  // OR over the marks
    int32_t m_bSetPosV = 0;
    int32_t m_bMatchH = 0;
    int32_t m_bMatchV = 0;
};

// A template of drill holes or notch shapes: code, polylines, reference points.
struct CDrillShape {
    int32_t code = 0;
    std::vector<CPointList> lines;
    CPoint ref1;
    CPoint ref2;  // direction point
};
using CNotchShape = CDrillShape;

// The order of one fabric: sets per size, and of them the sets cut reversed.
struct CMarkerQuantity {
    std::string fabric;
    std::vector<int32_t> sets;
    std::vector<int32_t> reverse_sets;
};

// A style: header, sizes, order and its pieces. Owns its pieces, stripe marks
// and groups. Piece coordinates are style units: c x 100 / m_nResolution gives
// hundredths of a millimetre.
class CStyle {
public:
    CStyle();
    virtual ~CStyle();
    CStyle(const CStyle&) = delete;
    CStyle& operator=(const CStyle&) = delete;

    // Text slots 0-6 of the style file: customer, order number, style name,
    // style fabric, fifth text, file path, file information.
    std::string& TextSlot(int slot);
    const std::string& TextSlot(int slot) const;

    // Appends a piece, sets its style, and returns it.
    CPttn* AddPttn(std::unique_ptr<CPttn> piece);
    // Size names and order arrays to n sizes.
    void SetSizeCount(int n);
    // Index of the size of that name (exact comparison); -1 when none.
    int find_size_index(const std::string& name) const;
    // The first piece of that name; null when none.
    CPttn* find_pttn(const std::string& name) const;
    // A new style of the drawing import: its sizes and their names.
    void InitForImport(const std::vector<std::string>& size_names);

    // Copies the header of another style: magic, version, header values,
    // modification time, resolution, the seven texts, fabric-hidden flag,
    // sizes with names, sets and reverse sets; order counts are sized to the
    // sizes. Pieces, stripe marks and groups and notch shapes stay.
    void CopyHeader(const CStyle& other);
    // Rescales every piece from the current resolution to the new one and
    // keeps it; nothing when equal or either is not positive.
    void ChangeResolution(int32_t resolution);
    // The first order row of the document style (m_pSourceStyle, else this)
    // for the fabric has a set other than 0 in one of this style's sizes.
    bool HasOrderForFabric(const std::string& fabric) const;
    // The same test on this style's own order rows.
    bool HasFabricQuantity(const std::string& fabric) const;

    // Stripe matching of one size.
    //
    // Deletes the size's groups and re-links its marks from the pieces'
    // elements; a mark number that names no mark is cleared.
    void ResetStripeGroups(int size);
    // Rebuilds the size's groups: a mark joins the group of an earlier mark
    // that shares a piece with it and matches in the same direction, and links
    // two groups into one; offsets follow the marked elements' positions.
    void MergeStripeGroups(int size);

    int32_t m_nMagic = 0;            // first 32-bit value of the style file
    int32_t m_version = 0;
    int32_t m_header_h = 0;
    int32_t m_nResolution = 100;     // style units per millimetre
    int32_t m_nStyleId = 0;          // id in the design system's style database
    int32_t m_style_id_value = 0;
    int32_t m_header_values[2] = {-1, 0};
    int64_t m_modified_time = 0;     // seconds since 1970, local time as stamped; 0 unknown
    // The six calendar fields (year, month, day, hour, minute, second) as a
    // marker file stored them, so that saving writes back what was read, even
    // a date the seconds above cannot express; they stand while
    // m_modified_time is still the time they were read as.
    struct StoredDate {
        std::array<int32_t, 6> fields{};
        int64_t as_seconds = 0;
        bool present = false;
        bool operator==(const StoredDate&) const = default;
    } m_modified_stored;
    std::string m_strCustomer;
    std::string m_strOrderNo;
    std::string m_strName;
    std::string m_strStyleFabric;
    std::string m_fifth_text;
    std::string m_strFilePath;
    std::string m_strInfo;
    std::vector<std::string> m_more_texts;               // six, shared-style files only
    std::vector<std::vector<std::string>> m_text_tables;  // nine, shared-style files only
    int32_t m_bFabricHidden = 0;
    int32_t m_fabric_split = 0;      // every piece goes into every marker
    int32_t m_undo_reset = 0;
    int32_t m_read_scratch = 0;
    int32_t m_bFromDatabase = 0;
    int32_t m_file_flag = 0;

    int32_t m_nSizes = 0;
    std::vector<std::string> m_arSizeNames;
    std::vector<std::string> m_size_texts2;
    std::vector<int32_t> m_arSets;           // garments to cut per size
    std::vector<int32_t> m_arReverseSets;    // of them, cut against the grain
    std::vector<int32_t> m_arLayQuantity;    // written as the sets of a lay file
    std::vector<int32_t> m_preset_size_order;

    std::vector<std::unique_ptr<CPttn>> m_plstPttns;  // in file order
    std::vector<CMarkerQuantity> m_listFabric;
    std::vector<CDrillShape> m_arHoleKinds;
    std::vector<CNotchShape> m_notch_shapes;
    // By size index.
    std::vector<std::vector<std::unique_ptr<CStripeMark>>> m_arStripeMarks;
    std::vector<std::vector<std::unique_ptr<CStripeGroup>>> m_arStripeGroups;

    CStyle* m_pSourceStyle = nullptr;  // a marker's copy: the document style it came from
};

namespace model {
// The version that follows the magic "VXGE" of a style file; -1 for another
// magic or a file that cannot be read.
int32_t GetStyleFileVersion(const std::filesystem::path& path);
}  // namespace model
