#pragma once
// The interpreter of the stroke fonts' glyph programs: byte codes moving a
// pen over a grid of font units in sixteen fixed directions, by free
// displacements and by arcs (octant, fractional and bulge arcs).
#include <cstdint>

#include "geometry/point.h"
#include "output/pen_path.h"

namespace output {

// Where and how big one glyph is drawn.
struct GlyphFrame {
    int x0 = 0;  // top-left of the text cell, input coordinates
    int y0 = 0;
    double sin_t = 0.0;  // text rotation
    double cos_t = 1.0;
    int cell = 0;       // H: full cell height in font units
    double k = 1.0;     // font units per device unit
    int m = 1;          // multiplier of every length read
    int start_x = 0;    // pen offset in font units
};

CPoint GlyphPoint(double u, double v, int H, int x0, int y0, double sin_t, double cos_t, double k);
CPoint ShapeDirection(int d, int L, int x, int y);
// 0 when two points coincide or the three lie on one line.
int CircleThroughPoints(double ax, double ay, double bx, double by, double cx, double cy, double* centre_x,
                        double* centre_y, double* radius);

// Draws one glyph program; nothing is read past `length`. The Thai variant
// passes codes 5, 6, 7 and 13 over as single bytes.
void DrawShapeGlyph(const GlyphFrame& frame, const uint8_t* bytes, int length, bool thai, PenPath& out);

}  // namespace output
