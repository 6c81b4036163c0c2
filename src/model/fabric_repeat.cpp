#include "model/fabric_repeat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "geometry/rounding.h"

namespace {

// The stripe settings turn degrees into radians directly, without bringing
// the angle into one turn first.
double rad(double deg) {
    return deg * geometry::kPi / 180.0;
}

// Spread of the signed distances of the rectangle's corners to the line
// y = k x + c, in the form each family uses.
double corner_spread(int32_t left, int32_t top, int32_t right, int32_t bottom, double k, double c, bool negate) {
    double lo = 0.0, hi = 0.0;
    bool first = true;
    for (const CPoint p : {CPoint(left, top), CPoint(left, bottom), CPoint(right, top), CPoint(right, bottom)}) {
        double d = k == 0.0 ? (k * p.x - p.y + c) / std::sqrt(k * k + 1.0)
                            : (c / k - p.y / k + p.x) / std::sqrt(1.0 / (k * k) + 1.0);
        if (negate)
            d = -d;
        lo = first ? d : std::min(lo, d);
        hi = first ? d : std::max(hi, d);
        first = false;
    }
    return hi - lo;
}

// The cell [left, right] of one axis that holds v: cells of width r start at
// o; an edge right of o belongs to the cell before it, one left of o to the
// cell after it.
void cell_edges(int32_t v, double o, double r, int32_t& low, int32_t& high) {
    if (!(r > 0.0) || !std::isfinite(r) || !std::isfinite(o)) {
        // No usable width: a cell of no extent at the point.
        low = high = v;
        return;
    }
    // The quotient is off by at most one step; a start so far out that a step
    // no longer changes g must not keep the search going.
    constexpr int kMaxSteps = 3;
    if (v >= o) {
        double g = std::max(0.0, std::ceil((v - o) / r));
        for (int k = 0; k < kMaxSteps && g > 0.0 && v <= o + r * (g - 1.0); ++k)
            g -= 1.0;
        for (int k = 0; k < kMaxSteps && v > o + r * g; ++k)
            g += 1.0;
        low = geometry::TruncToIntSat(o + r * (g - 1.0));
        high = geometry::TruncToIntSat(o + r * g);
    } else {
        double g = std::max(0.0, std::ceil((o - v) / r));
        for (int k = 0; k < kMaxSteps && g > 0.0 && o - r * (g - 1.0) <= v; ++k)
            g -= 1.0;
        for (int k = 0; k < kMaxSteps && o - r * g > v; ++k)
            g += 1.0;
        low = geometry::TruncToIntSat(o - r * g);
        high = geometry::TruncToIntSat(o - r * (g - 1.0));
    }
}

}  // namespace

CDblPoint FabricRepeat::Origin() const {
    return {std::cos(rad(angle_h)) * start_x, std::cos(rad(angle_v)) * start_y};
}

double FabricRepeat::SlopeH() const {
    return -std::tan(rad(angle_h));
}

double FabricRepeat::SlopeV() const {
    return -std::tan(rad(angle_v + 90.0));
}

CDblPoint FabricRepeat::LatticeU() const {
    return {std::cos(rad(angle_h)) * repeat_x, -std::sin(rad(angle_h)) * repeat_x};
}

CDblPoint FabricRepeat::LatticeV() const {
    return {std::sin(rad(angle_v)) * repeat_y, std::cos(rad(angle_v)) * repeat_y};
}

int32_t FabricRepeat::RepeatX() const {
    return geometry::RoundToInt(repeat_x);
}

int32_t FabricRepeat::RepeatY() const {
    return geometry::RoundToInt(repeat_y);
}

CPoint FabricRepeat::GetPosInFabricRepeat(int32_t x, int32_t y) const {
    const CDblPoint o = Origin();
    const double kh = SlopeH();
    const double kv = SlopeV();
    // Where the stripe of the other family through the point meets each base line.
    const double bx = (y - o.y + kh * o.x - x * kv) / (kh - kv);
    const double by = (kh * kv * (o.x - x) + kv * y - kh * o.y) / (kv - kh);
    const double s = geometry::RoundToInt(bx - o.x) / std::cos(rad(angle_h));
    const double t = (by - o.y) / std::sin(rad(angle_v + 90.0));
    return {ReducePhase(geometry::RoundToInt(t), RepeatY()), ReducePhase(geometry::RoundToInt(s), RepeatX())};
}

void FabricRepeat::StripeRepeatCount(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t& across_h,
                                     int32_t& across_v) const {
    const CDblPoint o = Origin();
    // A repeat that rounds to 0 has nothing to count in (and must not divide).
    if (repeat_y != 0.0 && RepeatY() != 0) {
        const double k = SlopeH();
        const double spread = corner_spread(left, top, right, bottom, k, o.y - k * o.x, true);
        across_h = geometry::RoundToInt(spread) / RepeatY() + 2;
    }
    if (repeat_x != 0.0 && RepeatX() != 0) {
        const double k = SlopeV();
        const double spread = corner_spread(left, top, right, bottom, k, o.y - k * o.x, false);
        across_v = geometry::RoundToInt(spread) / RepeatX() + 2;
    }
}

std::vector<CPoint> FabricRepeat::ListRepeatLatticePoints(int32_t left, int32_t top, int32_t right,
                                                          int32_t bottom) const {
    int32_t n_h = 0, n_v = 0;
    StripeRepeatCount(left, top, right, bottom, n_h, n_v);
    const CDblPoint u = LatticeU();
    const CDblPoint v = LatticeV();
    std::vector<CPoint> points;
    for (int64_t i = -int64_t{n_v}; i <= n_v; ++i) {
        for (int64_t j = -int64_t{n_h}; j <= n_h; ++j) {
            const CPoint p(geometry::RoundToInt(i * u.x + j * v.x), geometry::RoundToInt(i * u.y + j * v.y));
            if (p.x >= left && p.x <= right && p.y >= top && p.y <= bottom && p != CPoint())
                points.push_back(p);
        }
    }
    const auto length2 = [](CPoint p) { return static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y; };
    std::stable_sort(points.begin(), points.end(),
                     [&](CPoint a, CPoint b) { return length2(a) > length2(b); });
    return points;
}

CRect FabricRepeat::GetRepeatCellAt(int32_t x, int32_t y, CSize marker) const {
    CRect cell;
    cell_edges(x, start_x, repeat_x < 0.0001 ? marker.cx : repeat_x, cell.left, cell.right);
    cell_edges(y, start_y, repeat_y < 0.0001 ? marker.cy : repeat_y, cell.top, cell.bottom);
    return cell;
}

int32_t FabricRepeat::ReducePhase(int64_t value, int32_t r) {
    if (r == 0)
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    int64_t v = value % r;
    if (v < 0)
        v += r < 0 ? -int64_t{r} : r;
    return static_cast<int32_t>(v);
}

CDblPoint FabricRepeat::MoveForPhase(double d_across, double d_along) const {
    const double a = rad(angle_h);
    const double b = rad(angle_v);
    return {std::cos(a) * d_along + std::sin(b) * d_across, std::cos(b) * d_across - std::sin(a) * d_along};
}

double FabricRepeat::StripeSpacing(bool horizontal) const {
    const double r = horizontal ? repeat_y : repeat_x;
    return std::fabs(r * std::sin(rad(90.0 + angle_v - angle_h)));
}

size_t FabricRepeat::GetStripeLinePoints(bool horizontal, int64_t n, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom, std::vector<CPoint>& out) const {
    const double spacing = StripeSpacing(horizontal);
    if (spacing == 0.0)
        return 0;
    const CDblPoint o = Origin();
    const double own = horizontal ? angle_h : angle_v;
    const double nd = static_cast<double>(n);
    // A coordinate far outside the rectangle is dropped before rounding: the
    // rounding keeps only the low 32 bits of what does not fit.
    auto near = [](double v, int32_t lo, int32_t hi) { return v >= lo - 1.0 && v <= hi + 1.0; };
    const size_t before = out.size();
    auto keep = [&](double x, double y) {
        if (!near(x, left, right) || !near(y, top, bottom))
            return;
        const CPoint p(geometry::RoundToInt(x), geometry::RoundToInt(y));
        if (IsPointInRect(p.x, p.y, left, top, right, bottom))
            out.push_back(p);
    };
    if (own == 0.0) {
        if (horizontal) {
            const double y = o.y + nd * std::fabs(repeat_y * std::cos(rad(angle_v)));
            keep(left, y);
            keep(right, y);
        } else {
            const double x = o.x + nd * std::fabs(repeat_x * std::cos(rad(angle_h)));
            keep(x, top);
            keep(x, bottom);
        }
        return out.size() - before;
    }
    const double theta = rad(horizontal ? angle_h : 90.0 + angle_v);
    const double tn = std::tan(theta);
    const double ky = spacing / std::cos(theta);
    const double kx = spacing / std::sin(theta);
    keep(left, o.y - (left - o.x) * tn + nd * ky);
    keep(right, o.y - (right - o.x) * tn + nd * ky);
    keep(o.x - (top - o.y) / tn + nd * kx, top);
    keep(o.x - (bottom - o.y) / tn + nd * kx, bottom);
    return out.size() - before;
}

bool FabricRepeat::GetStripeLineRange(bool horizontal, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      int64_t& first, int64_t& last) const {
    const double spacing = StripeSpacing(horizontal);
    if ((horizontal ? repeat_y : repeat_x) == 0.0 || spacing == 0.0)
        return false;
    const CDblPoint o = Origin();
    const double theta = rad(horizontal ? angle_h : 90.0 + angle_v);
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    // Line n holds the points with (x - X0) sin(theta) + (y - Y0) cos(theta) = n * spacing.
    double lo = 0.0, hi = 0.0;
    bool any = false;
    for (const auto& [x, y] : {std::pair{left, top}, std::pair{right, top}, std::pair{left, bottom},
                               std::pair{right, bottom}}) {
        const double n = ((x - o.x) * s + (y - o.y) * c) / spacing;
        lo = any ? std::min(lo, n) : n;
        hi = any ? std::max(hi, n) : n;
        any = true;
    }
    constexpr double kLimit = 4e18;
    if (!(lo > -kLimit && hi < kLimit))
        return false;
    first = static_cast<int64_t>(std::floor(lo)) - 1;
    last = static_cast<int64_t>(std::ceil(hi)) + 1;
    return true;
}
