#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "model/point_array_obj.h"
#include "model/pttn_contour.h"
#include "model/pttn_dart.h"
#include "model/pttn_element.h"
#include "model/pttn_picture.h"
#include "model/pttn_pleat.h"
#include "model/text_item.h"

class CStyle;
class CPttn;
namespace model {
class BufferOutlineBuilder;
}

// Per-size values of a piece. A style piece has one row per size of its style,
// a placed copy exactly one (row 0). Lengths are hundredths of a millimetre.
struct PttnRow {
    int32_t size_index = 0;  // into the style's size names
    std::string name;
    std::string code;
    std::string description;

    int32_t per_set = 1;     // pieces of this kind in one garment
    int32_t remaining = 0;   // still to place (counted in plies)
    int32_t placed = 0;
    int32_t unmirrored = 0;  // of remaining + placed, cut unmirrored ((total + 1) / 2 for a pair)
    int32_t mirrored = 0;

    CRect buffer;               // gap per side: left, top, right, bottom
    int32_t buffer_sides = 15;  // bits 1 left, 2 right, 4 top, 8 bottom
    int32_t rect_buffer = 0;    // non-zero: the buffer is the grown bounding rectangle

    int32_t pair_kind = 0;     // bits 0-1: 0 single, 1 left, 2 right; value 4: cut as a mirrored pair
    int32_t fold_mode = 0;     // 0 none, 1 up, 2 down, 3 left, 4 right
    int32_t rotate_free = 0;   // 0 one way, 1 half turns, 2 quarter turns, 3 any angle
    int32_t flip_allowed = 0;
    int32_t nest_last = 0;     // 1: placed last by automatic nesting
    int32_t locked = 0;
    int32_t size_h = 0;        // carried by the marker file
    double size_value = 0.0;   // split seam; non-zero shows "B" in the piece box

    // Cutting group.
    int32_t symmetric = 0;     // outline is symmetric ("S" in the piece box)
    int32_t cut_sym = 0;       // cut symmetrically
    int32_t cut_start = -1;    // knife start: index into the row's outline points
    int32_t cut_end = -1;      // symmetric end point index
    int32_t cut_dir = 1;       // 1 clockwise, 0 counter-clockwise
    int32_t knife_fixed = 0;   // the start index is kept when the outline changes

    int32_t skip = 0;          // 1: left out of totals and automatic placement (not in files)
    int32_t box_selected = 0;  // size cell selected in the piece box (not in files)
    int32_t grain_arrow = 0;   // arrow style 0-3
    int32_t reversed_outline = 0;
    int32_t sym_axis_on = 0;
    int32_t sym_axis_a = -1;   // outline point indexes of the symmetry axis, -1 none
    int32_t sym_axis_b = -1;

    friend bool operator==(const PttnRow&, const PttnRow&) = default;
};

// The size rows of a piece and its per-size element lists: one entry per
// size row in each.
struct PttnRowLists {
    template <typename T>
    using PerRow = std::vector<std::vector<T>>;  // one list per size row

    std::vector<PttnRow> m_rows;

    // Per-size element lists. Their list counts follow the file and normally
    // equal RowCount(); a net-line list may be shorter.
    std::vector<CPttnElement> m_arOutline;          // type 0, one per row
    std::vector<CPttnElement> m_arNetLine;          // type 15
    PerRow<CPointArrayObj> m_arSeamLines;           // stitch lines, first list
    PerRow<CPointArrayObj> m_arSeamLines2;
    PerRow<CPttnContour> m_arContours;
    PerRow<CPointArrayObj> m_arQuiltLines;
    PerRow<CPttnPicture> m_arPictures;
    PerRow<CTextItem> m_arTexts;
    PerRow<CPttnElement> m_arAidLines;              // type 0x200
    PerRow<CPttnElement> m_arAidLines2;             // temporary auxiliary lines (0x800)
    PerRow<CPttnElement> m_arFillLines;             // filled regions
    PerRow<CPttnDart> m_arDarts;
    PerRow<CPttnPleat> m_arPleats;

    // Calls fn(list of a, same list of b) for the rows and every per-size list,
    // so that a copy of some rows names each list once.
    template <typename A, typename B, typename Fn>
    static void ForEachList(A& a, B& b, Fn&& fn) {
        fn(a.m_rows, b.m_rows);
        fn(a.m_arOutline, b.m_arOutline);
        fn(a.m_arNetLine, b.m_arNetLine);
        fn(a.m_arSeamLines, b.m_arSeamLines);
        fn(a.m_arSeamLines2, b.m_arSeamLines2);
        fn(a.m_arContours, b.m_arContours);
        fn(a.m_arQuiltLines, b.m_arQuiltLines);
        fn(a.m_arPictures, b.m_arPictures);
        fn(a.m_arTexts, b.m_arTexts);
        fn(a.m_arAidLines, b.m_arAidLines);
        fn(a.m_arAidLines2, b.m_arAidLines2);
        fn(a.m_arFillLines, b.m_arFillLines);
        fn(a.m_arDarts, b.m_arDarts);
        fn(a.m_arPleats, b.m_arPleats);
    }

    friend bool operator==(const PttnRowLists&, const PttnRowLists&) = default;
};

// The other plain values of a piece: piece-level fields and the pose and
// placed geometry of a copy. Pointers here only point (style, style piece).
struct PttnFields {
    // Piece level.
    int32_t m_piece_id = 0;            // file integer A
    std::string m_strPttnName;
    std::string m_strCode;
    std::string m_strDescription;
    std::string m_strFabric;           // the marker whose name equals it holds the piece
    std::string m_strFabricKind;       // second fabric text, shown by "&A" after the fabric
    std::string m_strHiddenFabric;     // fabric kept while the style hides its fabric kinds
    std::string m_further_text;
    int32_t m_nOrigOrder = 0;          // index in the style as read (file integer B)
    int32_t m_nPttnNo = 0;             // sequence number in the style from 1
    int32_t m_int_c = 0;
    int32_t m_int_d = 0;
    int32_t m_int_g = 0;
    int32_t m_nPairKind = 0;           // as PttnRow::pair_kind, piece level
    int32_t m_bFlipPermitted = 1;      // 0: per-size flipping cannot be switched on
    int32_t m_bSymmetryAllowed = 1;
    double m_dMaxTilt = 0.0;           // allowed tilt, degrees
    int32_t m_tilt_value = 0;          // integer stored beside the tilt
    double m_style_shrink_x = 0.0;     // fabric shrinkage the style file states, percent
    double m_style_shrink_y = 0.0;
    // Shrinkage compensation, percent: 100 x s / (100 - s); the geometry is
    // enlarged by it. 0 is natural size.
    double m_dZoomX = 0.0;
    double m_dZoomY = 0.0;
    int32_t m_bHasNetLine = 0;
    int32_t m_outline_variant = 1;     // 1: outline from the first contour variant of the style file
    int32_t m_cap_layout = 0;
    int32_t m_nCurRow = 0;             // size row last taken from or shown in the piece box
    int32_t m_nBoxOrder = 0;           // 1-based position in the piece box
    int32_t m_box_number = 0;
    int32_t m_bInUse = 1;              // 0: not used in this marker
    int32_t m_arrange = 1;
    CRect m_box_cell_rect{-1, -1, -1, -1};  // piece box pixels; (-1, -1, -1, -1) hidden
    CRect m_box_label_rect{-1, -1, -1, -1};  // below the cell: where the piece's size list sits

    CStyle* m_pStyle = nullptr;
    // Links of a style piece and of a placed copy.
    CPttn* m_pStylePttn = nullptr;                  // a copy's style piece
    CPttn* m_box_pttn = nullptr;                    // a copy's piece-box piece
    int32_t m_source_row = 0;                       // size row of the style piece the copy came from
    int32_t m_bDetached = 0;                        // its style piece was deleted

    // Pose of a placed copy: where the piece origin lies on the marker and the
    // turn about it (positive turns +x towards +y). The rows of a mirrored copy
    // already hold mirrored geometry.
    double m_offset_x = 0.0;
    double m_offset_y = 0.0;
    double m_dAngle = 0.0;                          // degrees
    int32_t m_bMirrored = 0;
    double m_saved_angle = 0.0;
    int32_t m_saved_mirrored = 0;

    // State of a placed copy.
    int32_t m_iQueue = 0;                           // set number, at least 1 once numbered; -1 fresh copy
    int32_t m_nGroupId = 0;                         // 0 none
    int32_t m_bTied = 0;                            // bound to its group
    int32_t m_bSelected = 0;
    int32_t m_bOverlap = 0;
    int32_t m_bDeleted = 0;
    int32_t m_drawn = 0;
    int32_t m_locked = 0;
    int32_t m_bFixed = 0;                           // kept in place; moves refused unless forced
    int32_t m_bFixedSaved = 0;
    int32_t m_orient_fixed = 0;                     // turns and flips refused unless forced
    int32_t m_bBlockLocked = 0;
    int32_t m_bNestAsRect = 0;
    int32_t m_stripe_match = 0;
    int32_t m_bTablePlaid = 1;
    int32_t m_nFoldSide = 0;                        // push code: 0 none, 1 top, 2 bottom, 3 left, 4 right, 5 mixed
    int32_t m_copy_flag = 0;
    // Position in the cutting and output sequence, 1-based, below 1 none;
    // cutters receive it as the piece number.
    int32_t m_nOutputOrder = 0;
    int32_t m_nLayer = 0;
    int32_t m_set_index = -1;
    int32_t m_section_no = -1;
    int32_t m_aux_mark = -1;
    int32_t m_run_no = 0;
    int32_t m_piece_no = 0;
    int32_t m_strip = 0;
    int32_t m_bTemporary = 0;
    int32_t m_bMirrorStartSet = 0;
    int32_t m_nMirrorStart = 0;

    // Buffers and fusible blocks of a placed copy.
    int32_t m_bFusibleBlock = 0;
    int32_t m_block_kind = 0;
    int32_t m_block_value = 0;
    int32_t m_block_flag = 0;
    int32_t m_block_shape = 0;
    std::vector<std::vector<CPoint>> m_block_outline;
    int32_t m_bBoxBuffer = 0;
    int32_t m_bBufferSet = 0;
    int32_t m_bWholeBuffer = 0;
    CRect m_rcWholeBuffer;
    int32_t m_bUserBuffer = 0;
    int32_t m_bCommonOutline = 0;                  // shares one buffer outline with its group
    CRect m_copy_rect;                              // carried by the marker file
    CRect m_rcSaved;                                // free for the plot run
    std::vector<uint32_t> m_arDefect;               // per ply: 1 cut, 0 to be cut again

    // Placed geometry, marker coordinates.
    std::vector<CPoint> m_ptsOutline;               // closed ring, no repeated end point
    std::vector<CPoint> m_ptsBuffer;                // equals the outline without buffer
    std::vector<CPoint> m_ptsNetLine;
    CRect m_rcOutline;                              // bounds of m_ptsOutline (right/bottom inclusive)
    CRect m_rcBuffer;
    std::vector<CPoint> m_arNotchLiftPts;
    // The builder the buffer outline was last built with (the marker set's,
    // which outlives its pieces); turns, flips and clones rebuild with it.
    const model::BufferOutlineBuilder* m_buffer_builder = nullptr;

    // Scratch of the own nesting.
    int32_t m_instances = 0;
    double m_area = 0.0;
    double m_sort_key1 = 0.0;
    double m_sort_key2 = 0.0;

    friend bool operator==(const PttnFields&, const PttnFields&) = default;
};

// Every value of a piece that copies as a plain value.
struct PttnData : PttnFields, PttnRowLists {};
