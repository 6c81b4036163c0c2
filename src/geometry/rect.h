#pragma once
#include <cstdint>
#include <utility>

#include "geometry/point.h"
#include "geometry/size.h"

// An integer rectangle with the class library's rules: right and bottom lie
// outside (PtInRect is half-open), a rectangle with width or height <= 0 is
// empty, and nothing normalises itself unless NormalizeRect is called.
// A default rectangle is (0, 0, 0, 0).
struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(CPoint top_left, CPoint bottom_right)
        : left(top_left.x), top(top_left.y), right(bottom_right.x), bottom(bottom_right.y) {}
    constexpr CRect(CPoint top_left, CSize size)
        : left(top_left.x), top(top_left.y), right(top_left.x + size.cx), bottom(top_left.y + size.cy) {}

    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // Halves truncate toward zero, as the class library's integer division does;
    // the sum is taken in 64 bits so far-apart edges cannot overflow.
    constexpr CPoint CenterPoint() const {
        return {static_cast<int32_t>((int64_t{left} + right) / 2),
                static_cast<int32_t>((int64_t{top} + bottom) / 2)};
    }

    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Left and top edges belong to the rectangle, right and bottom do not.
    constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr bool EqualRect(const CRect& r) const { return *this == r; }

    constexpr void SetRect(int32_t l, int32_t t, int32_t r, int32_t b) { *this = CRect(l, t, r, b); }
    constexpr void SetRectEmpty() { *this = CRect(); }
    constexpr void CopyRect(const CRect& r) { *this = r; }
    constexpr void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    constexpr void OffsetRect(int32_t dx, int32_t dy) { left += dx; right += dx; top += dy; bottom += dy; }
    constexpr void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    constexpr void OffsetRect(CSize s) { OffsetRect(s.cx, s.cy); }
    constexpr void MoveToXY(int32_t x, int32_t y) { OffsetRect(x - left, y - top); }
    constexpr void MoveToXY(CPoint p) { MoveToXY(p.x, p.y); }
    constexpr void InflateRect(int32_t dx, int32_t dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    constexpr void InflateRect(int32_t l, int32_t t, int32_t r, int32_t b) { left -= l; top -= t; right += r; bottom += b; }
    constexpr void DeflateRect(int32_t dx, int32_t dy) { InflateRect(-dx, -dy); }
    constexpr void DeflateRect(int32_t l, int32_t t, int32_t r, int32_t b) { InflateRect(-l, -t, -r, -b); }

    // Both take non-empty inputs as given (not normalised). An empty intersection
    // leaves (0, 0, 0, 0) and returns false; a union of two empty rectangles too.
    constexpr bool IntersectRect(const CRect& a, const CRect& b) {
        CRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = r;
        return true;
    }
    constexpr bool UnionRect(const CRect& a, const CRect& b) {
        if (a.IsRectEmpty() && b.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        if (a.IsRectEmpty()) { *this = b; return true; }
        if (b.IsRectEmpty()) { *this = a; return true; }
        *this = CRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                      a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
        return true;
    }

    constexpr CRect& operator+=(CPoint p) { OffsetRect(p); return *this; }
    constexpr CRect& operator-=(CPoint p) { OffsetRect(-p.x, -p.y); return *this; }
    constexpr CRect& operator&=(const CRect& r) { IntersectRect(*this, r); return *this; }
    constexpr CRect& operator|=(const CRect& r) { UnionRect(*this, r); return *this; }
    friend constexpr CRect operator+(CRect r, CPoint p) { return r += p; }
    friend constexpr CRect operator-(CRect r, CPoint p) { return r -= p; }
    friend constexpr CRect operator&(CRect a, const CRect& b) { return a &= b; }
    friend constexpr CRect operator|(CRect a, const CRect& b) { return a |= b; }
    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

// 1 when left <= x <= right and top <= y <= bottom: unlike PtInRect, the
// right and bottom edges belong to the rectangle. The one point-in-rectangle
// test of the stripe lattice and the drawing code.
constexpr int IsPointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}
