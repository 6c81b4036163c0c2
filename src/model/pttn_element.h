#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "model/graded_item.h"
#include "model/item_list.h"

// Type codes of piece elements.
namespace model {
inline constexpr int32_t kElemOutline = 0;       // an outline row
inline constexpr int32_t kElemGrainLine = 1;
inline constexpr int32_t kElemDrillHole = 2;
inline constexpr int32_t kElemButtonhole = 3;     // 30-38 are further buttonhole and mark shapes
inline constexpr int32_t kElemButton = 4;
inline constexpr int32_t kElemSlit = 5;
inline constexpr int32_t kElemPleat = 7;          // 26-29 further pleats
inline constexpr int32_t kElemOldAidLine = 8;     // 8 and 9: auxiliary lines of very old files
inline constexpr int32_t kElemOldAidLine2 = 9;
inline constexpr int32_t kElemOther = 11;         // never numbered
inline constexpr int32_t kElemNotch = 13;
inline constexpr int32_t kElemTwoPointLine = 14;
inline constexpr int32_t kElemNetLine = 15;       // a net-line row
inline constexpr int32_t kElemDartFirst = 20;     // 20-24 darts
inline constexpr int32_t kElemDartLast = 24;
inline constexpr int32_t kElemInnerRow = 100;
inline constexpr int32_t kElemAidLine = 0x200;    // first auxiliary-line list
inline constexpr int32_t kElemAidLine2 = 0x800;   // second auxiliary-line list
inline constexpr int32_t kElemFillRect = 1000;
}  // namespace model

// Drill hole, buttonhole, button position and notch elements (codes 2, 3, 4, 13).
constexpr bool IsMarkElementType(int type) {
    return type == model::kElemDrillHole || type == model::kElemButtonhole || type == model::kElemButton ||
           type == model::kElemNotch;
}

// Drill hole, buttonhole and button position (codes 2, 3, 4): the stripe-mark
// elements a paired copy takes over from its source piece. Not the same rule
// as IsMarkElementType.
constexpr bool IsPairedFlipType(int type) {
    return type == model::kElemDrillHole || type == model::kElemButtonhole || type == model::kElemButton;
}

// A typed piece element (outline row, grain line, notch, drill hole, auxiliary
// line...). Copies own their values; the graded points are shared between
// copies until one of them changes them. Per-size lists
// are indexed by size row and sized by the creator (readers size them to the
// piece's row count).
class CPttnElement {
public:
    CPttnElement() = default;
    explicit CPttnElement(int32_t type) : m_nType(type) {}

    // Data of one size row (all rows for -1); a row past a list's end gives an
    // empty list there.
    CPttnElement Clone(int row) const;

    // Types 2-5, 7, 13, 20-24 and 26-38: the internal elements that are numbered
    // and cut.
    static bool IsCutElementType(int32_t type);
    bool IsCutElement() const { return IsCutElementType(m_nType); }

    // Present in the row: the presence flag is not 0 (a missing entry counts as present).
    bool IsInSize(int row) const;
    // Resizes every per-size list to `rows`, new entries 0 (presence 1).
    void ResizeRows(int rows);

    // The polyline of one size of an element of type 0, 8 or 9 as a new
    // element with one size entry per point (codes and point attributes of
    // that size kept); false for other types. Stored points carry no curve
    // marks, so the flattening step has nothing to act on and points are taken
    // as they are.
    bool FlattenForSize(int size, double step, CPttnElement& out) const;

    CGradedItem* First() { return m_listItems.empty() ? nullptr : &m_listItems.front(); }
    CGradedItem* Last() { return m_listItems.empty() ? nullptr : &m_listItems.back(); }

    int32_t m_nType = 0;
    model::ItemList m_listItems;  // in order; an internal element's last point is its position

    // The ten per-size lists.
    model::RowValues m_arNo;            // number in that row (1, 2, ...), 0 none
    model::RowValues m_arValue;         // second per-size number (cleared with m_arNo)
    model::RowValues m_arInSize;        // non-zero: the element exists in that row
    model::RowValues m_arOnOutline;     // notches: 1 on the cut outline, 0 on the net line
    // Five attribute lists. Notch: [2] depth, [3] width. Auxiliary line (0x200):
    // [2] line kind, [3] 1/2 keeps it out of some outputs, [4] non-zero: second
    // display setting. Lines: [0] dash length, [1] gap length.
    std::array<model::RowValues, 5> m_arRowAttrs;
    model::RowValues m_arStripeMarkNo;  // number of the stripe mark linked in that row, 0 none

    // The three single attributes. A notch of a style file's notch record keeps
    // the record's first value (w1) in the first and, in the second, 1 when it
    // came from the record's cut list, 0 from its other list. The marker file
    // carries only the third, the grain line's.
    int32_t m_single_attr1 = 0;
    int32_t m_single_attr2 = 0;
    int32_t m_bKeepTextSize = 0;  // grain line only: non-zero turns its texts a quarter turn
    int32_t m_line_kind = -1;      // old auxiliary lines (types 8, 9)
    int32_t m_bDone = 0;           // notch already merged into the outline or collected for output

    friend bool operator==(const CPttnElement&, const CPttnElement&) = default;
};
