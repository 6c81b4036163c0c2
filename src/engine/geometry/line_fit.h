#pragma once
// Least-squares line through a chain of outline points, and the bend
// measure built on it that marks the corners of an outline.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

struct line_fit_point_t {
    const point_t* point = nullptr;
    double length = 0;  // from this point to the next; the caller's weight
    double t = 0;
};

struct line_fit_sums_t {
    double total_length = 0;  // set by the caller before the fit
    double tt = 0, t = 0, t_copy = 0, n = 0;
    double xt = 0, x = 0, yt = 0, y = 0;
};

struct line_fit_t {
    std::vector<line_fit_point_t> points;
    line_fit_sums_t sums;
    double dx = 0, dy = 0;  // unit length after an iteration
    double x0 = 0, y0 = 0;
    double t_min = 0, t_max = 0;
    int32_t iterations = 5;
};

// The largest distance of a point from the fitted line; the largest finite
// double when the chain does not determine a line. A fit above 500 is "not
// straight" to every caller.
double fit_line(line_fit_t& fit);
// One regression of x and y on t followed by re-projection of t; -1 when
// the normal equations are singular.
double fit_line_step(line_fit_t& fit);

// A chain of weighted points; each weight is the share of the parameter
// between the point and the next one.
struct point_chain_t {
    std::vector<point_t> points;
    std::vector<double> weights;  // one per point; the last one is not read
    double weight_sum = 0;
    double tangent_x = 0, tangent_y = 0;  // the fitted direction, towards the chain's last point
    line_fit_t fit;
};

// Fits the chain (parameter = cumulative weight share) and writes its end
// tangent; returns the fit value.
double fit_point_chain(point_chain_t& chain);

// Corner marks of an outline. The bend at a vertex is 2 pi - the angle
// between the end tangents of the k points before and the k points after it:
// pi on a straight run, larger where the outline turns.
struct corner_detector_t {
    int32_t window = 15;
    double threshold = 0;  // radians; corner_threshold(alpha)
    std::span<const point_t> outline;
    int32_t closed = 1;
    // When set, only these vertices are measured; the others keep bend pi.
    const std::vector<int32_t>* indices = nullptr;
    // Optional point weights (through the index map when that is given);
    // without them a point weighs its distance to the next point of the chain.
    const std::vector<double>* weight_table = nullptr;
    const std::vector<int32_t>* weight_index = nullptr;
    std::vector<double> bend;
    std::vector<int32_t> corner;
    point_chain_t chain;
    std::vector<int32_t> chain_indices;
    double backward_x = 0, backward_y = 0, forward_x = 0, forward_y = 0;
    int32_t iterations = 5;
};

// pi + alpha degrees, in radians.
double corner_threshold(double alpha_degrees);
double corner_bend(corner_detector_t& d, int32_t i);
// Fills d.bend and d.corner; an outline of fewer than 2k + 1 vertices gets
// no measurement and no marks.
void detect_corners(corner_detector_t& d);
// The marking step on the bends as they stand: strict maxima at or above
// the threshold within k vertices either side.
void mark_corners(corner_detector_t& d);

}  // namespace qlk
