#pragma once
#include <cstdint>

#include "geometry/point.h"

// A point of two doubles: exact crossings, mapped drawing coordinates.
// A default point is (0, 0).
struct CDblPoint {
    double x = 0.0;
    double y = 0.0;

    constexpr CDblPoint() = default;
    constexpr CDblPoint(double px, double py) : x(px), y(py) {}
    constexpr CDblPoint(int32_t px, int32_t py) : x(px), y(py) {}
    constexpr explicit CDblPoint(CPoint p) : x(p.x), y(p.y) {}

    constexpr CDblPoint& operator+=(const CDblPoint& p) { x += p.x; y += p.y; return *this; }
    constexpr CDblPoint& operator-=(const CDblPoint& p) { x -= p.x; y -= p.y; return *this; }
    friend constexpr CDblPoint operator+(CDblPoint a, const CDblPoint& b) { return a += b; }
    friend constexpr CDblPoint operator-(CDblPoint a, const CDblPoint& b) { return a -= b; }
    // Exact comparisons; an integer point is taken as two doubles.
    friend constexpr bool operator==(const CDblPoint&, const CDblPoint&) = default;
    friend constexpr bool operator==(const CDblPoint& a, CPoint b) { return a.x == b.x && a.y == b.y; }
};
