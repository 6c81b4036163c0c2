#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/dbl_point.h"
#include "geometry/point.h"
#include "geometry/rect.h"
#include "geometry/size.h"

// The stripe and plaid repeat of a fabric: two families of parallel stripes
// (horizontal and vertical) with their slants, a common origin and a repeat
// length each. Lengths are hundredths of a millimetre, angles degrees; a
// positive angle turns its stripes counter-clockwise on the screen (y grows
// downwards). A repeat of 0 means the fabric has no stripes of that family.
//
// A point's phase has two members: across the horizontal stripes (periodic
// with repeat_y) and along them (periodic with repeat_x). Moving by the
// lattice vectors LatticeU() or LatticeV() keeps the phase.
struct FabricRepeat {
    int32_t match_on = 0;   // non-zero: pieces are matched to the stripes
    double angle_v = 0.0;   // beta, slant of the vertical stripes
    double angle_h = 0.0;   // alpha, slant of the horizontal stripes
    double start_x = 0.0;
    double start_y = 0.0;
    double repeat_x = 0.0;  // distance between vertical stripes
    double repeat_y = 0.0;  // distance between horizontal stripes

    // O = (cos alpha * start_x, cos beta * start_y).
    CDblPoint Origin() const;
    // dy/dx of each family in marker coordinates.
    double SlopeH() const;
    double SlopeV() const;
    // u runs along the horizontal stripes by one repeat_x, v along the
    // vertical stripes by one repeat_y.
    CDblPoint LatticeU() const;
    CDblPoint LatticeV() const;
    // The repeats rounded with RoundToInt; 0 when the family has no stripes.
    int32_t RepeatX() const;
    int32_t RepeatY() const;

    // (across, along): across in [0, RepeatY()), along in [0, RepeatX());
    // a member whose repeat is 0 is not reduced.
    CPoint GetPosInFabricRepeat(int32_t x, int32_t y) const;
    // How many repeats, plus two, the rectangle spans across the horizontal
    // stripes (across_h) and across the vertical ones (across_v). An output
    // whose repeat is 0 is left as it was.
    void StripeRepeatCount(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t& across_h,
                           int32_t& across_v) const;
    // The lattice points i * u + j * v inside the rectangle (edges included),
    // (0, 0) left out, farthest from (0, 0) first; equal distances keep the
    // order i outer, j inner. A family without stripes adds no steps.
    std::vector<CPoint> ListRepeatLatticePoints(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // The axis-parallel repeat cell that holds the point. A repeat below
    // 0.0001 is replaced by the marker's width (or height). A point on a cell
    // edge right of (below) the start belongs to the cell before it, left of
    // (above) the start to the cell after it.
    CRect GetRepeatCellAt(int32_t x, int32_t y, CSize marker) const;
    // The marker move that changes the phase by d_across across the
    // horizontal stripes and d_along along them: d_across in the direction of
    // v, d_along in the direction of u. Not rounded.
    CDblPoint MoveForPhase(double d_across, double d_along) const;
    // The stripe lattice as drawn: line n of the horizontal family (or of the
    // vertical one) runs at n family spacings from line 0, which passes the
    // origin. Its points on the rectangle's edges (edges included, RoundToInt),
    // in the order left, right, top, bottom edge (left and right only for a
    // level horizontal line, top and bottom only for an upright vertical one),
    // appended to `out`; the count appended. Nothing without a family spacing.
    size_t GetStripeLinePoints(bool horizontal, int64_t n, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, std::vector<CPoint>& out) const;
    // The indices of the lines of the family that can meet the rectangle,
    // from the corners' distances to line 0 over the family spacing, one
    // more on each side for the rounding. False when the family has no lines.
    bool GetStripeLineRange(bool horizontal, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int64_t& first, int64_t& last) const;
    // Spacing of the family's lines: |R sin(90 + beta - alpha)|.
    double StripeSpacing(bool horizontal) const;
    // A phase brought into [0, |r|); with r = 0 only saturated to 32 bits.
    static int32_t ReducePhase(int64_t value, int32_t r);

    friend bool operator==(const FabricRepeat&, const FabricRepeat&) = default;
};
