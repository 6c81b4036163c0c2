#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "model/pttn_data.h"

class COverlapCheck;
struct FabricRepeat;
class CStyle;
class CPttn;

namespace model {
// Index of a piece in a list of pieces, -1 when absent.
int FindPttn(const std::vector<CPttn*>& list, const CPttn* piece);

// The row of a placed copy's style piece that holds the copy's size: the
// first whose size index is that of the copy's row 0; the style piece's row
// count when none, 0 for a copy without a style piece.
int GetPttnSizeRow(const CPttn& copy);

// Builds the buffer outline that follows a placed piece's outline. The model
// cannot build one itself; the library that owns buffer construction
// implements this, and whoever holds the pieces (the marker set) passes it to
// the calls that rebuild placed geometry. Without a builder a piece's buffer
// outline is its outline.
class BufferOutlineBuilder {
public:
    virtual ~BufferOutlineBuilder() = default;
    // Gets the distances per side (hundredths of a millimetre, 0 on sides
    // switched off or covered by the fold) and the side bits (1 left, 2 right,
    // 4 top, 8 bottom) of a piece whose placed outline (m_ptsOutline) is
    // built; fills `out` in marker coordinates. False (or fewer than three
    // points) leaves the outline itself as the buffer.
    virtual bool BuildBuffer(const CPttn& piece, const CRect& distances, int32_t sides,
                             std::vector<CPoint>& out) const = 0;
};

// Whether a placed outline counts as lying inside a contour (both in marker
// coordinates). Empty: the model's own test, which asks for the outline's
// bounds inside the contour's, every vertex inside or on the contour and no
// edge crossing it. The nesting library passes its own with the marker's
// overlap allowance.
using ContourTest = std::function<bool(const std::vector<CPoint>& outline, const std::vector<CPoint>& contour)>;

// Where and how placed pieces are tested against each other.
struct OverlapArea {
    CRect marker;                // (0, 0, length, width) of the marker or buffer marker
    int32_t allowance = 21;      // geometry::overlap_allowance of the marker definition
    bool nest_border = false;    // "ShowOverlapByNestBorder": contours hold buffer outlines
    ContourTest contour_test;    // empty: the model's own
};

// Loads the overlap measurer with a placed piece and the other pieces of its
// list (the piece itself skipped): buffer outlines with `area.nest_border`,
// else outlines, and `area.marker` as the marker rectangle. The geometry
// library's class cannot see a piece, so the loading lives here.
void SetPttn(COverlapCheck& check, const CPttn& piece, const std::vector<CPttn*>& others,
             const OverlapArea& area);
}  // namespace model

// A pattern piece. One class serves as the piece of a style (one size row per
// size, owned by the style's m_plstPttns) and as a placed copy of one size row
// on a marker or buffer marker (owned by the marker). Piece geometry is stored
// in style units (c x 100 / style resolution = hundredths of a millimetre);
// placed geometry (m_ptsOutline, m_ptsBuffer, rectangles) is in marker
// coordinates, hundredths of a millimetre, y growing downwards.
//
// Ownership: the piece owns its elements and its companion; m_pStyle,
// m_pStylePttn, m_box_pttn, m_arPlacedCopies and the element slots
// (m_pGrainLine, m_pTwoPointLine, m_listInternal) only point.
class CPttn : public PttnData {
public:
    using ElementPtr = std::unique_ptr<CPttnElement>;

    CPttn() = default;
    // Marks every placed copy and every copy made by Clone or CloneRows that
    // still points here orphaned (m_bDetached, style link cleared) and takes
    // this copy out of its style piece's lists.
    ~CPttn();
    CPttn(const CPttn&) = delete;
    CPttn& operator=(const CPttn&) = delete;

    // Full deep copy: rows, elements, pose, placed geometry, companion. The copy
    // keeps m_pStyle and m_pStylePttn but is entered in no list of copies and
    // has no placed copies of its own; its style link is cleared should the
    // style piece go first. The caller owns it.
    std::unique_ptr<CPttn> Clone() const;
    // A copy of one size row (all rows for -1) as its row 0: texts, per-size
    // values and every element list. A copied row's remaining is remaining +
    // placed, its placed 0. With `placed_copy` set the copy's style piece is
    // this piece, its pose is 0 and unmirrored, fold side 0, set number -1 (not
    // numbered yet), it has no companion and its placed outline is built from
    // row 0; otherwise it gets its own companion. The caller owns it and enters it in m_arPlacedCopies.
    std::unique_ptr<CPttn> CloneRows(int row, bool placed_copy,
                                     const model::BufferOutlineBuilder* buffers = nullptr) const;
    // CloneRows(row, true) without building the placed outline, for a reader
    // that sets the pose first: the placed geometry is the style piece's until
    // the caller's Rebuild(), after which the copy equals one made by
    // CloneRows(row, true) and posed the same way. Nothing may use the copy
    // before that Rebuild().
    std::unique_ptr<CPttn> clone_placed_unbuilt(int row) const;

    // Frees every element, per-size list and placed point array and the
    // companion; pose and the other values stay.
    void FreeContents();

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // Sizes the per-row values to n rows (new rows default).
    void SetRowCount(int n);

    // Takes an element into m_listElements and files it by type: the grain line
    // and the two-point line fill their slots, internal types join
    // m_listInternal. Types 8 and 9 go to m_listOldAid instead. Returns it.
    CPttnElement* AddElement(ElementPtr element);
    // Removes an element from every list and slot and deletes it.
    void RemoveElement(const CPttnElement* element);

    // Size-row geometry, in style units. Element points of the piece's own
    // element lists use the entry of the row; the row's own lists (outline,
    // net line, contours, lines, pictures, darts, pleats, texts) are the
    // row's. A point is "held" in a row when its letter code is 'x' (a
    // direction value) or marks it absent in that size.
    //
    // Bounds of the row's outline points; (0, 0, 0, 0) without any.
    CRect GetRowRect(int row) const;
    // Area in square hundredths of a millimetre and perimeter in hundredths.
    double GetArea(int row) const;
    double GetPerimeter(int row) const;
    // Extent along x and along y, in hundredths of a millimetre, of the row's
    // outline rescaled to the compensation percentages (x_pct, y_pct) as
    // ApplyShrinkage would and then turned by the piece's angle; the piece's
    // own m_dZoomX, m_dZoomY give its present size. 0 without an outline.
    int32_t GetRotatedWidth(int row, double x_pct, double y_pct) const;
    int32_t GetRotatedHeight(int row, double x_pct, double y_pct) const;
    // Radians of the row's grain line (second point minus first); 0 unless it
    // has exactly two points.
    double GetGrainAngle(int row) const;
    // Moves the row so its outline bounds start at (0, 0); nothing without an outline.
    void MoveRowToOrigin(int row);
    // Mirrors the row across its outline bounds: axis 0 in x, 1 in y. Type-11
    // elements, held points and texts stay.
    void MirrorRow(int row, int axis);
    // MirrorRow for one row or all (-1); axis 0 also swaps fold modes 3/4 and
    // the two grain-line points, axis 1 swaps fold modes 1/2. The style's
    // stripe groups of the sizes concerned are then rebuilt.
    void FlipRows(int row, int axis);
    // Turns every point of one row or all (-1) about the origin by the angle
    // (degrees, brought into (-180, 180]); 'x' points get the turn added to
    // their direction, points absent in the size stay; texts turn too.
    void RotateRows(int row, double angle_deg);
    // Turn one kind of the row's lists about the origin (radians); nothing at 0.
    void RotateRowAidLines(int row, double angle);
    void RotateRowAidLines2(int row, double angle);
    void RotateRowFillLines(int row, double angle);
    void RotateRowDarts(int row, double angle);
    void RotateRowPleats(int row, double angle);
    // Positions turn; escapement and orientation drop by the angle in tenths of a degree.
    void RotateRowTexts(int row, double angle);
    // An element of type 100 with the row's outline points whose code is not '~'.
    CPttnElement BuildInnerRow(int row) const;
    // Empties every per-size element list (one new list per row) and turns the
    // old auxiliary lines into one type-0x200 line per row.
    void FreeRowLists();
    // Empty per-size lists, one per row, for a piece whose file lacks them.
    void CreateContourLists() { m_arContours.assign(m_rows.size(), {}); }
    void CreateQuiltLineLists() { m_arQuiltLines.assign(m_rows.size(), {}); }
    void CreateSeamLineLists() { m_arSeamLines.assign(m_rows.size(), {}); }
    void CreateSeamLineLists2() { m_arSeamLines2.assign(m_rows.size(), {}); }
    void CreatePictureLists() { m_arPictures.assign(m_rows.size(), {}); }
    void CreateTempAidLineLists() { m_arAidLines2.assign(m_rows.size(), {}); }
    void CreateFillLineLists() { m_arFillLines.assign(m_rows.size(), {}); }
    void CreateDartLists() { m_arDarts.assign(m_rows.size(), {}); }
    void CreatePleatLists() { m_arPleats.assign(m_rows.size(), {}); }
    // Numbers internal elements (never type 11): mode < 8 one number per element
    // in list order for every row; mode >= 8 per row, present elements only.
    void NumberInternalElements(int mode);
    // Rescales all row geometry (and the companion) from m_dZoomX/Y to the new
    // compensation percentages along each row's grain; nothing when unchanged.
    // A placed copy's marker outline, buffer outline and rectangles are then
    // rebuilt from its pose.
    void ApplyShrinkage(double zoom_x, double zoom_y, const model::BufferOutlineBuilder* buffers = nullptr);
    // The same change on every placed copy, which is then rebuilt.
    void ApplyShrinkageToCopies(double zoom_x, double zoom_y, const model::BufferOutlineBuilder* buffers = nullptr);
    // Restores a folded row from a row of the unfolded piece: outline, net line
    // and grain-line points, elements shifted back; clears the fold. Nothing
    // when the row is not folded.
    void CopyGrainLine(int row, const CPttn& unfolded, int unfolded_row);
    // While two non-adjacent edges cross, the points of the smaller loop move
    // onto the crossing (the count stays). Fewer than three points: nothing.
    void RemoveOutlineLoops(int row);
    // Refreshes the companion (m_pSourcePttn): mode 1 appends copies of the
    // rows' outlines and net lines, mode 0 replaces them; both then copy the
    // grain line and two-point line.
    void RebuildRowElements(int row, int mode);

    // Folding of symmetric pieces. Fold modes: 1 up, 2 down, 3 left, 4 right;
    // the fold line runs through the middle of the row's outline bounds and
    // becomes that edge of the half that is kept (mode 1 keeps the lower half
    // with the fold line on top). The half comes from the unfolded outline of
    // the companion (this piece's, else its style piece's) and the row is
    // moved to the origin afterwards.
    //
    // Builds the folded geometry of the row; false for the side opposite the
    // current fold, an unknown side or a half of fewer than three points.
    // `use_style_row` takes the style piece's companion row of this copy's size.
    bool MakeFoldCopy(bool use_style_row, int row, int side);
    // Folds an unfolded row; nothing when it is folded already.
    void Fold(int row, int side);
    // A placed copy: unfolds when folded, folds row 0 to `mode` and puts the
    // half at angle 0 on the top-left of the previous outline bounds. The style
    // piece's placed quantity of the size drops by what the copy stops
    // counting, (plies + 1) / 2, and its remaining grows by the same.
    void ChangeFold(int mode, int plies);
    // A placed copy: clears the fold side; a folded row 0 gets its unfolded
    // geometry back and (plies + 1) / 2 moves from the style piece's remaining
    // to its placed quantity of the size.
    void Unfold(int plies);
    // Cuts one size row at a line (piece units) and keeps one side: left x <=
    // line, right x >= line, upper y <= line, lower y >= line. The outline and
    // net line are cut; the row's other lists keep what reaches the kept side.
    // A seam of at least one unit moves the ends of the cut edge out by its
    // width: straight across the line when flat, else along the neighbouring
    // edges. The row is then moved to the origin.
    void CutRowLeftPart(int row, int32_t x, int32_t seam, bool flat) { cut_row(row, true, x, false, seam, flat); }
    void CutRowRightPart(int row, int32_t x, int32_t seam, bool flat) { cut_row(row, true, x, true, seam, flat); }
    void CutRowUpperPart(int row, int32_t y, int32_t seam, bool flat) { cut_row(row, false, y, false, seam, flat); }
    void CutRowLowerPart(int row, int32_t y, int32_t seam, bool flat) { cut_row(row, false, y, true, seam, flat); }

    // Marker edge of the fold line from row 0's fold mode and the angle in
    // quarter turns: 1 top, 2 bottom, 3 left; 0 unfolded or at the right end.
    int IsFoldOrientationValid() const;

    // Multiplies every coordinate of every row, element and the companion by
    // the factor (a direction's angle excepted); for a change of style units.
    void scale_geometry(double factor);
    // Takes this piece out of the links of its style's stripe marks and clears
    // the mark numbers of its drill holes, buttonholes and button positions.
    void DetachStripeMarks();

    // Piece label templates ("UpText", "DownText"): the piece's field codes
    // replaced in the order &B, &O, &M, &A, &T, &D, &Q, &N, &S, &C, &U, &I, &H,
    // &P, &E; other codes stay. A piece carries the back mark when it is a
    // mirrored copy of a paired piece and the options ask for the mark; then
    // &P is followed by " @", and with `back_mark_at_end` a template without
    // &P gets " @" at its end.
    struct LabelOptions {
        std::string reverse_mark;    // what &B stands for on a mirrored piece
        bool plot_back_flag = true;  // mark the back pieces of pairs
        std::string date;            // &E; today as "y.m.d" when empty
    };
    std::string FormatDescription(const std::string& text, bool back_mark_at_end,
                                  const LabelOptions& options) const;

    // Quantities.
    // The row holding a size of the style; RowCount() when none.
    int row_of_size(int32_t size_index) const;
    // Over this style piece's copies of the row's size that are in `list`:
    // plies each (half, rounded down, for a folded copy); 0 when nothing of
    // the row is placed.
    int CountPlacedUnmirrored(int row, const std::vector<CPttn*>& list, int plies) const;
    int CountPlacedMirrored(int row, const std::vector<CPttn*>& list, int plies) const;
    // Remaining plus placed is 0 in every row.
    bool IsQuantityZero() const;
    // A point inside the row-0 outline for the label (piece units).
    CPoint GetLabelPoint() const;

    // Point tests on the placed copy, marker coordinates.
    // The placed outline: 1 inside, 0 on an edge or vertex, -1 outside.
    int HitTest(int32_t x, int32_t y) const;
    // 1 when the point lies strictly inside an active contour of row 0.
    int PtInContours(int32_t x, int32_t y) const;

    // Overlap of a placed copy. With `bounds` it is true when the test outline's
    // bounds go more than 21 units past the area's marker. Then against
    // `single` or, without it, every other piece of the list whose rectangle
    // meets this one's: the test outlines (buffer outlines with `buffers`;
    // placed outlines for two block-buffered pieces of one group) overlap by
    // more than the allowance, unless one lies in a contour of the other.
    bool CheckOverlap(bool bounds, bool buffers, const std::vector<CPttn*>& list, const CPttn* single,
                      const model::OverlapArea& area) const;
    // This piece's outline (buffer outline with `nest_border`) lies inside an
    // active contour of the other piece's row 0, by `test` (empty: the model's own).
    bool TouchesContours(const CPttn& other, bool nest_border, const model::ContourTest& test = {}) const;

    // The buffer outline overlaps, by more than `allowance` (see
    // geometry::overlap_allowance), that of `single` or, without one, of any
    // other piece of the list. No contour or group rule applies.
    bool BufferCollides(const std::vector<CPttn*>& list, const CPttn* single, int32_t allowance) const;

    // Placed geometry from the pose. Row geometry is read in style units,
    // placed geometry written in marker coordinates.
    //
    // The marker outline from the row's outline points (entry 0) by the pose,
    // as a ring clockwise on the screen starting at its left-most point; then
    // the net line, the buffer outline (by `buffers`, see BuildBufferOutline)
    // and both rectangles.
    void RebuildOutline(int row, const model::BufferOutlineBuilder* buffers = nullptr);
    void Rebuild(const model::BufferOutlineBuilder* buffers = nullptr) { RebuildOutline(0, buffers); }
    // m_ptsNetLine from the row-0 net-line element; empty without one.
    void RebuildNetOutline();
    // m_ptsBuffer from m_ptsOutline and row 0's buffer: no buffer on a side
    // switched off or covered by the fold; a rectangular buffer is the row's
    // outline bounds grown by the distances on the piece's own sides, placed
    // by the pose; otherwise what `buffers` builds or, without a builder, a
    // copy of the outline. Null `buffers` takes the builder the piece was last
    // built with (m_buffer_builder), so a turn keeps the piece's buffer.
    void BuildBufferOutline(const model::BufferOutlineBuilder* buffers = nullptr);
    CRect UpdateOutlineRect();
    // Empty when the buffer outline has fewer than three points.
    CRect UpdateBufferRect();

    // Pose changes of a placed copy. Each refuses (returns false) while the
    // piece is held unless forced: MoveBy while fixed or locked; turns and
    // flips also while its orientation is fixed, it is a fusible block or it is
    // bound to a group.
    bool MoveBy(int32_t dx, int32_t dy, bool force);
    // Turns about (cx, cy) in marker units; positive turns +x towards +y
    // (clockwise on the screen). The angle is kept in [0, 360).
    bool RotateAbout(double cx, double cy, double angle_deg, bool force);
    // The offsets the pose would have after RotateAbout, rounded; changes nothing.
    void CalcRotatePose(double cx, double cy, double angle_deg, int32_t& x, int32_t& y) const;
    // About the centre of the buffer rectangle; 90 is clockwise on the screen.
    void Rotate90() { rotate_about_box(90.0); }
    void Rotate180() { rotate_about_box(180.0); }
    void Rotate270() { rotate_about_box(270.0); }
    // Mirrors the placed copy about the centre line of `about` (the buffer
    // rectangle when null): axis 0 left-right (angle becomes -angle), axis 1
    // top-bottom (angle becomes 180 - angle). Row 0 is mirrored in x, the
    // mirrored flag toggles, and on axis 1 fold side 1 and 2 swap.
    bool Flip(int axis, const CRect* about, bool force);
    // Unmirrors, sets offsets and angle to 0 and rebuilds.
    void ResetPose();
    // Pose, fold side, row-0 fold mode, placed points and rectangles of another copy.
    void CopyPoseFrom(const CPttn& other);
    // 0 unchanged, 1 half turn, 2 flip top-bottom, 3 flip then half turn,
    // 4 +90, 5 +270, 6 flip then +90, 7 flip then +270; about the box centre.
    void ReflectAboutBoxCentre(int orientation);

    // Stripe and plaid matching of a placed copy (pttn_stripes.cpp). The
    // piece's match marks are its row-0 elements of a match type
    // (IsMarkElementType) that carry a mark number; marks and groups are its
    // style's of row 0's size. A group binds the piece in one direction when
    // one of its marks sets the position there (the target follows from that
    // mark's position), or when it matches there and another piece of the
    // list of the same style, size and set carries a mark of the group (the
    // target follows from where that mark lies). Offsets between marks are
    // turned with the piece's grain line (model::GetGrainLineTurn). The
    // horizontal direction is the phase across the horizontal stripes (first
    // member of FabricRepeat::GetPosInFabricRepeat), the vertical one the
    // phase along them.
    struct StripeMatch {
        int32_t found_h = 0;
        int32_t found_v = 0;
        int32_t phase_h = 0;  // target phase of the key_h mark, [0, repeat_y)
        int32_t phase_v = 0;  // target phase of the key_v mark, [0, repeat_x)
        int32_t key_h = 0;    // mark numbers
        int32_t key_v = 0;
    };
    // Bits 1 (horizontal) and 2 (vertical) as found. 0 and `out` untouched
    // when matching is off or the piece carries no mark of a group that
    // matches or sets a position; otherwise both found flags are written. A
    // repeat that rounds to 0 gives no target in its direction. Pieces of
    // `group` (and this piece) never serve as references.
    int CalcStripeMatch(const std::vector<CPttn*>& pieces, const std::vector<CPttn*>* group,
                        const FabricRepeat& grid, StripeMatch& out) const;
    // The phases the top-left of the buffer rectangle moved by `offset` must
    // have for the mark `key` to lie at (phase_h, phase_v); each reduced into
    // its repeat unless that rounds to 0. A key the piece lacks counts as
    // lying on that corner.
    CPoint CalcStripeShift(int32_t phase_h, int32_t phase_v, int32_t key, CPoint offset,
                           const FabricRepeat& grid) const;
    // Moves the piece (not forced) by the shortest lattice move that puts its
    // marks on their targets and keeps its buffer rectangle inside `area`.
    // False, nothing moved, for a folded piece, without a target, or when no
    // such move exists.
    bool AlignToStripes(const std::vector<CPttn*>& pieces, const CRect& area, const FabricRepeat& grid,
                        const std::vector<CPttn*>* group = nullptr);
    // The group placement's single-piece snap: AlignToStripes with every
    // listed piece as a reference.
    bool SnapToStripesInArea(const std::vector<CPttn*>& pieces, const CRect& area, const FabricRepeat& grid) {
        return AlignToStripes(pieces, area, grid, nullptr);
    }
    // 1 when matching binds the piece in either direction, else 0.
    int ApplyStripeShift(const std::vector<CPttn*>& pieces, const FabricRepeat& grid) const;
    // 1 and the marker point of the mark that binds the piece (the horizontal
    // one when both do); 0 and `out` untouched otherwise.
    int GetStripeMatchPoint(const std::vector<CPttn*>& placed, const FabricRepeat& grid, CPoint& out) const;
    // Marker position of the element carrying mark `key`; false when none.
    bool GetStripePoint(int32_t key, CPoint& out) const;
    // For a nesting run: the marks that would bind the piece when the other
    // pieces of the run carry the rest of their groups (no positions needed).
    struct StripeMatchRecord {
        int32_t point_h = 0;  // mark numbers, 0 none
        int32_t point_v = 0;
        int32_t value_h = 0;  // y of point_h's offset from its group's first mark, turned with the piece
        int32_t value_v = 0;  // x of point_v's offset likewise
    };
    // 0 none, 1 along y (horizontal stripes), 2 along x, 3 both; the record
    // is written only for a match.
    int MatchStripes(const std::vector<CPttn*>& run_pieces, const FabricRepeat& grid, StripeMatchRecord& out) const;

    std::vector<ElementPtr> m_listElements;     // every element except types 0, 8, 9, in order
    std::vector<CPttnElement*> m_listInternal;  // internal elements, also in m_listElements
    std::vector<ElementPtr> m_listOldAid;       // types 8 and 9 of very old files
    std::vector<ElementPtr> m_listInnerRows;    // inner rows of old files (type 100)
    CPttnElement* m_pGrainLine = nullptr;       // type 1; usable with exactly two points
    CPttnElement* m_pTwoPointLine = nullptr;    // type 14

    // Companion geometry: the unfolded outline and net-line rows, grain line and
    // two-point line as read; folding and unfolding restore from it.
    std::unique_ptr<CPttn> m_pSourcePttn;

    std::vector<CPttn*> m_arPlacedCopies;       // copies on markers and buffer markers, placing order
    std::vector<CPttn*> m_listTestedPttn;       // pieces compared in the current overlap pass

private:
    void copy_from(const CPttn& other, int row, bool with_companion);
    // CloneRows up to, not including, building its geometry.
    std::unique_ptr<CPttn> clone_rows_unbuilt(int row, bool placed_copy) const;
    // ApplyShrinkage without the rebuild; false when nothing changed.
    bool rescale_rows(double zoom_x, double zoom_y);
    // Points m_pStylePttn at the piece and has the piece clear it when it goes.
    void link_to_style_piece(CPttn* piece);
    void rotate_about_box(double angle_deg);
    void cut_row(int row, bool vertical, int32_t at, bool keep_greater, int32_t seam, bool flat);
    // The seam along the cut edge of the row's outline (see CutRowLeftPart).
    void AddCutSeamAllowance(int row, bool vertical, int32_t at, bool keep_greater, int32_t width, bool flat);
    bool pose_held() const;

    // Copies made by Clone or CloneRows that were given this piece as their
    // style piece, and the piece whose list holds this copy. Kept apart from
    // m_arPlacedCopies, which the owner of the copies fills.
    std::vector<CPttn*> m_linked_copies;
    CPttn* m_linked_to = nullptr;
};

namespace model {
// Two pieces whose buffers do not count against each other: one non-zero
// group, and both share the group's buffer outline or both are bound to it.
bool IsOneBlockPair(const CPttn& a, const CPttn& b);
// The pair rule of every overlap pass: the test outlines (buffer outlines
// with `buffers`, placed outlines for a one-block pair) overlap by more than
// area.allowance and neither piece lies in a contour of the other. The
// pieces' rectangles must be up to date: disjoint ones are not compared.
bool PttnsOverlap(const CPttn& a, const CPttn& b, bool buffers, const OverlapArea& area);
}  // namespace model

