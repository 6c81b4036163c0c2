#pragma once
#include <cstdint>
#include <vector>

#include "geometry/rect.h"

class CPttn;

// Records shared by the own nesting's strategies. Marker coordinates,
// hundredths of a millimetre; x along the marker, y across it. A piece's box
// is its buffer rectangle.
namespace nesting {

// The six values that describe a nesting level.
struct NestLevelParams {
    int32_t sort_mode = 1;       // queue key (see the queue ordering)
    int32_t candidates = 1;      // queued pieces looked at together
    double key_ratio = 0.85;     // share of the largest key a candidate must reach
    double depth_factor = 0.5;   // pocket depth as a share of a box width
    int32_t profile_bands = 1;   // bands sampled for a piece's side gaps
    double pass_factor = 0.6;    // probe factor of the gap-filling passes
};

// Fills the six values for level 0 (fast), 1 (normal) or 2 (fine); any other
// level writes nothing and the caller's values stay.
void GetNestLevelParams(int32_t level, int32_t& sort_mode, int32_t& candidates, double& key_ratio,
                        double& depth_factor, int32_t& profile_bands, double& pass_factor);
void GetNestLevelParams(int32_t level, NestLevelParams& params);

}  // namespace nesting

// One run of a side profile: the boundary lies at x for y0 <= y <= y1.
struct CSideRun {
    int32_t x = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
    friend bool operator==(const CSideRun&, const CSideRun&) = default;
};

// One run of an edge profile: the boundary lies at y for x0 <= x <= x1.
struct CEdgeRun {
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y = 0;
    friend bool operator==(const CEdgeRun&, const CEdgeRun&) = default;
};

// A side profile: runs ordered by y, consecutive, covering the usable
// rectangle's height. An edge profile is the same with x and y exchanged.
using CSideRunArray = std::vector<CSideRun>;
using CEdgeRunArray = std::vector<CEdgeRun>;

// What a strategy knows of one piece's shape inside its box. The strategy
// owns the record; the piece only is pointed to.
struct CPttnSideGaps {
    CPttn* m_pttn = nullptr;  // not owned
    // Empty area between the box and the outline on each side, square
    // hundredths of a millimetre.
    double m_left = 0.0;
    double m_right = 0.0;
    double m_top = 0.0;
    double m_bottom = 0.0;
    std::vector<CRect> m_y_bands;  // solid extent per horizontal band, top to bottom
    std::vector<CRect> m_x_bands;  // per vertical band, left to right
};

// One column-stacking choice of the fine level: the piece, its orientation
// code (0-7) and where its box corner was put.
struct CNestCandidate {
    CPttn* m_pttn = nullptr;  // not owned
    int32_t m_orientation = 0;
    int32_t x = 0;
    int32_t y = 0;
};
