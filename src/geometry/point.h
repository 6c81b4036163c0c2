#pragma once
#include <cstdint>

#include "geometry/size.h"

// An integer point; x and y in the caller's units (hundredths of a millimetre
// for marker coordinates). Unlike the class library's, a default point is (0, 0).
struct CPoint {
    int32_t x = 0;
    int32_t y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}

    constexpr void Offset(int32_t dx, int32_t dy) { x += dx; y += dy; }
    constexpr void Offset(CPoint p) { Offset(p.x, p.y); }
    constexpr void Offset(CSize s) { Offset(s.cx, s.cy); }
    constexpr void SetPoint(int32_t px, int32_t py) { x = px; y = py; }

    constexpr CPoint& operator+=(CPoint p) { Offset(p); return *this; }
    constexpr CPoint& operator-=(CPoint p) { x -= p.x; y -= p.y; return *this; }
    constexpr CPoint& operator+=(CSize s) { Offset(s); return *this; }
    constexpr CPoint& operator-=(CSize s) { x -= s.cx; y -= s.cy; return *this; }
    constexpr CPoint operator-() const { return {-x, -y}; }

    friend constexpr CPoint operator+(CPoint a, CPoint b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr CPoint operator-(CPoint a, CPoint b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr CPoint operator+(CPoint a, CSize s) { return {a.x + s.cx, a.y + s.cy}; }
    friend constexpr CPoint operator-(CPoint a, CSize s) { return {a.x - s.cx, a.y - s.cy}; }
    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};
