#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/dbl_point.h"
#include "geometry/geom_calc.h"
#include "geometry/point.h"
#include "geometry/point_list.h"
#include "geometry/rect.h"

// The buffer polygon of one piece outline: the closed outline grown by four
// side distances. Everything is in the outline's own units, y growing
// downwards; the outline is expected in the piece orientation (rightwards
// along its top, clockwise on the screen) and closed implicitly.
//
// Made on the stack for one calculation:
//     CPttnBufferCalc calc;
//     calc.m_side_mask = row_sides;
//     auto buffer = calc.Calc(points, distances, scale, right_angle);
class CPttnBufferCalc : public CGeomCalc {
public:
    // Side bits of m_side_mask.
    enum Side : uint32_t { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
    // "RightAngleBuffer": this value picks the square-cornered construction,
    // any other the side-chain one.
    static constexpr int32_t kRightAngle = 1;

    CPttnBufferCalc() = default;
    ~CPttnBufferCalc() override = default;

    // The buffer of `outline`. `buffer` carries the distances in its fields
    // (left, top, right, bottom); 0 or less means none on that side.
    // `unit_scale` is the outline units per millimetre (the side-chain
    // construction's join tolerance is 0.05 of it, its smallest bridged gap
    // one of it). Without a positive distance the outline comes back as
    // doubles, point for point. Empty when no buffer could be built
    // (degenerate outline) or when, with no negative distance, the buffer
    // rounded to integers would not hold the outline; a side-chain buffer
    // that fails so is replaced by the square-cornered one first. The caller
    // keeps the outline on an empty result. The input is not changed; the
    // result is not rounded.
    std::vector<CDblPoint> Calc(std::span<const CPoint> outline, CRect buffer, int32_t unit_scale,
                                int32_t right_angle_pref);

    // The side flags from the mask and the distances: a side takes part when
    // its bit is set and its distance is at least 1.
    void SetSideFlags(int32_t left, int32_t top, int32_t right, int32_t bottom);

    uint32_t m_side_mask = kLeft | kRight | kTop | kBottom;
    // Left, right, top, bottom; set by SetSideFlags.
    int32_t m_side_flags[4] = {0, 0, 0, 0};
    // Indices into the working outline: (min x, min y), (min x, max y),
    // (max x, min y), (max x, max y), (min y, min x), (min y, max x),
    // (max y, min x), (max y, max x); each the first index of its run of equal
    // points. Index 1 starts the right-angle walk.
    int32_t m_extremes[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    // Steps of the two constructions, for the tests that run them one by one.
    // Arrays are the working outline; indices are vertex indices into it.

    // Square-cornered construction.
    std::vector<CDblPoint> CalcRightAngle(std::span<const CPoint> outline, int32_t l, int32_t t, int32_t r,
                                          int32_t b);
    void FindExtremes(const std::vector<CPoint>& w);
    int CleanOutline(std::vector<CPoint>& w, int32_t l, int32_t t, int32_t r, int32_t b);
    int BuildRightAngle(const std::vector<CPoint>& w, int32_t l, int32_t t, int32_t r, int32_t b,
                        std::vector<CDblPoint>& out);
    struct Corner {
        CDblPoint x, q1a, q1b, q2a, q2b;
    };
    int ClassifyCorner(const std::vector<CPoint>& w, int p, int c, int n, int32_t l, int32_t t, int32_t r,
                       int32_t b, Corner& corner) const;
    int IsSideEdge(CPoint u, CPoint v, int32_t l, int32_t t, int32_t r, int32_t b) const;
    void OffsetEdge(CDblPoint u, CDblPoint v, CDblPoint& q1, CDblPoint& q2, int32_t l, int32_t t, int32_t r,
                    int32_t b, bool extend_start, bool extend_end) const;
    static int IsConvexTurn(CPoint p1, CPoint p2, CPoint p3);
    void BevelCorner(const std::vector<CPoint>& w, int p, int c, int n, int32_t l, int32_t t, int32_t r,
                     int32_t b, CDblPoint& first, CDblPoint& second) const;
    static void FillRange(std::vector<CPoint>& w, int from, int to, CPoint point);
    int FixNarrowCorner(std::vector<CPoint>& w, int c);
    int FixDoubleReflex(std::vector<CPoint>& w, int p, int c, int n, int m);
    int FixReflexAtNext(std::vector<CPoint>& w, int p, int c, int n, int m);
    int FixReflexAtCur(std::vector<CPoint>& w, int p, int c, int n, int m);
    static void RemoveLoops(std::vector<CDblPoint>& out);

    // Side-chain construction.
    std::vector<CDblPoint> CalcBySides(std::span<const CPoint> outline, int32_t l, int32_t t, int32_t r,
                                       int32_t b, int32_t unit_scale);
    static void FindCornerVertices(const std::vector<CPoint>& outline, std::vector<bool>& corner);
    static int IsCornerAngle(double a, double b, double c);
    // Chains in walking order with one distance each; `result` is the closed
    // buffer, its first point repeated at the end.
    static void OffsetAndJoinSides(int32_t unit_scale, const std::vector<CPointList>& chains,
                                   const std::vector<int32_t>& distances, bool rounding, CPointList& result);

private:
    int next(const std::vector<CPoint>& w, int i) const;
    int prev(const std::vector<CPoint>& w, int i) const;
    // Distance of a slanted edge with both of its sides on.
    static int32_t slanted_distance(int32_t s1, int32_t s2, double dx, double dy, double len);

    // Changes the clean-up may still make: a pathological outline whose fixes
    // move points back and forth gives up instead of looping.
    int m_fix_budget = 0;
};
