#include "engine/geometry/line_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace qlk {

double fit_line_step(line_fit_t& fit) {
    line_fit_sums_t& s = fit.sums;
    const double total = s.total_length;
    s = line_fit_sums_t{};
    s.total_length = total;
    for (const line_fit_point_t& p : fit.points) {
        const double x = p.point->x, y = p.point->y;
        s.n += 1;
        s.t += p.t;
        s.tt += p.t * p.t;
        s.x += x;
        s.xt += x * p.t;
        s.y += y;
        s.yt += y * p.t;
    }
    s.t_copy = s.t;
    const double d = s.tt * s.n - s.t * s.t_copy;
    if (!(std::fabs(d) >= 0.001))  // also a NaN from a caller's bad weights
        return -1.0;
    fit.x0 = (s.x * s.tt - s.xt * s.t) / d;
    double dx = (s.xt * s.n - s.x * s.t) / d;
    fit.y0 = (s.y * s.tt - s.yt * s.t) / d;
    double dy = (s.yt * s.n - s.y * s.t) / d;
    const double l = std::sqrt(dx * dx + dy * dy);
    // Points that all coincide regress to no direction at all.
    if (!(l > 0))
        return -1.0;
    dx /= l;
    dy /= l;
    fit.dx = dx;
    fit.dy = dy;
    double largest = -1.0;
    for (line_fit_point_t& p : fit.points) {
        const double x = p.point->x, y = p.point->y;
        p.t = ((x - fit.x0) * dx + (y - fit.y0) * dy) / l;
        largest = std::max(largest, std::fabs((fit.x0 - x) * dy - (fit.y0 - y) * dx));
    }
    return largest;
}

double fit_line(line_fit_t& fit) {
    const size_t n = fit.points.size();
    if (n == 0)
        return DBL_MAX;
    const double total = fit.sums.total_length;
    double run = 0;
    for (size_t i = 0; i < n; ++i) {
        // Without a length to share, the inner points sit at the start.
        fit.points[i].t = total > 0 ? run / total : 0.0;
        run += fit.points[i].length;
    }
    fit.points.front().t = 0;
    fit.points.back().t = 1;
    double value = -1.0;
    for (int32_t k = 0; k < fit.iterations; ++k) {
        value = fit_line_step(fit);
        if (value < 0)
            return DBL_MAX;
    }
    fit.t_min = 2147483647.0;
    fit.t_max = -2147483648.0;
    for (const line_fit_point_t& p : fit.points) {
        fit.t_min = std::min(fit.t_min, p.t);
        fit.t_max = std::max(fit.t_max, p.t);
    }
    return value;
}

double fit_point_chain(point_chain_t& chain) {
    line_fit_t& fit = chain.fit;
    const size_t n = chain.points.size();
    fit.points.resize(n);
    for (size_t i = 0; i < n; ++i) {
        fit.points[i].point = &chain.points[i];
        fit.points[i].length = i < chain.weights.size() ? chain.weights[i] : 0.0;
        fit.points[i].t = 0;
    }
    fit.sums.total_length = chain.weight_sum;
    const double value = fit_line(fit);
    chain.tangent_x = fit.dx;
    chain.tangent_y = fit.dy;
    return value;
}

double corner_threshold(double alpha_degrees) {
    return std::numbers::pi + alpha_degrees * std::numbers::pi / 180.0;
}

namespace {

int32_t chain_index(const corner_detector_t& d, int32_t j) {
    const int32_t n = static_cast<int32_t>(d.outline.size());
    if (j < 0)
        return d.closed ? (j % n + n) % n : 0;
    if (j >= n)
        return d.closed ? j % n : n - 1;
    return j;
}

double point_weight(const corner_detector_t& d, int32_t j, int32_t next) {
    if (d.weight_table) {
        size_t w = static_cast<size_t>(j);
        if (d.weight_index) {
            if (w >= d.weight_index->size())
                return 0;
            w = static_cast<size_t>((*d.weight_index)[w]);
        }
        return w < d.weight_table->size() ? (*d.weight_table)[w] : 0.0;
    }
    const point_t a = d.outline[static_cast<size_t>(j)], b = d.outline[static_cast<size_t>(next)];
    return std::sqrt(static_cast<double>(distance2(a, b)));
}

// Fits the chain from vertex i - step (k - 1) to vertex i; the tangent
// points towards i. A chain that fits no line counts as straight.
bool fit_side(corner_detector_t& d, int32_t i, int32_t step, double& tx, double& ty) {
    point_chain_t& c = d.chain;
    const int32_t k = d.window;
    c.points.clear();
    c.weights.clear();
    c.weight_sum = 0;
    c.fit.iterations = d.iterations;
    std::vector<int32_t>& index = d.chain_indices;
    index.clear();
    for (int32_t m = k - 1; m >= 0; --m)
        index.push_back(chain_index(d, i - step * m));
    for (size_t m = 0; m < index.size(); ++m) {
        c.points.push_back(d.outline[static_cast<size_t>(index[m])]);
        double w = 0;
        if (m + 1 < index.size())
            w = point_weight(d, index[m], index[m + 1]);
        c.weights.push_back(w);
        c.weight_sum += w;
    }
    const double value = fit_point_chain(c);
    tx = c.tangent_x;
    ty = c.tangent_y;
    return value <= 500;
}

}  // namespace

double corner_bend(corner_detector_t& d, int32_t i) {
    if (!fit_side(d, i, 1, d.backward_x, d.backward_y))
        return std::numbers::pi;
    if (!fit_side(d, i, -1, d.forward_x, d.forward_y))
        return std::numbers::pi;
    const double x = d.backward_x * d.forward_x + d.backward_y * d.forward_y;
    if (x > 1 || std::fabs(x - 1) < 1e-5)
        return 0;
    if (x < -1 || std::fabs(x + 1) < 1e-5)
        return std::numbers::pi;
    return 2 * std::numbers::pi - std::acos(x);
}

void detect_corners(corner_detector_t& d) {
    const int32_t n = static_cast<int32_t>(d.outline.size());
    const int32_t k = d.window;
    d.bend.assign(static_cast<size_t>(n), std::numbers::pi);
    d.corner.assign(static_cast<size_t>(n), 0);
    if (k < 1 || n < 2 * k + 1)
        return;
    if (d.indices) {
        for (int32_t i : *d.indices)
            if (i >= 0 && i < n)
                d.bend[static_cast<size_t>(i)] = corner_bend(d, i);
    } else {
        for (int32_t i = 0; i < n; ++i)
            d.bend[static_cast<size_t>(i)] = corner_bend(d, i);
    }
    mark_corners(d);
}

void mark_corners(corner_detector_t& d) {
    const int32_t n = static_cast<int32_t>(d.bend.size());
    const int32_t k = d.window;
    d.corner.assign(static_cast<size_t>(n), 0);
    if (k < 1 || n < 2 * k + 1)
        return;
    for (int32_t i = 0; i < n; ++i) {
        const double b = d.bend[static_cast<size_t>(i)];
        if (b < d.threshold)
            continue;
        bool marked = true;
        for (int32_t j = i - k; j <= i + k && marked; ++j) {
            if (j == i)
                continue;
            int32_t at = j;
            if (j < 0) {
                if (!d.closed)
                    continue;
                at = j + n;
            } else if (j >= n) {
                if (!d.closed)
                    break;  // the open end reached: i stands
                at = j - n;
            }
            if (d.bend[static_cast<size_t>(at)] >= b)
                marked = false;
        }
        d.corner[static_cast<size_t>(i)] = marked ? 1 : 0;
    }
}

}  // namespace qlk
