#pragma once
// Texts drawn as the outlines of their letters in an outline font: closed
// contours of integer points, scaled, turned and placed in plot
// coordinates. The font itself comes through GlyphSource, which the Qt side
// implements; nothing here opens a font.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "geometry/point.h"
#include "geometry/size.h"
#include "platform/log_font.h"

namespace output {

struct OutlinePoint {
    double x = 0;
    double y = 0;
};

// One glyph's outline in the design space of a font 1000 units high, y up
// from the base line as outline fonts give it.
struct GlyphOutline {
    enum CurveType { kLine = 1, kQuadratic = 2, kCubic = 3 };
    struct Curve {
        int type = kLine;
        // Quadratic: B-spline control points, the last one on the curve.
        // Cubic: groups of two controls and an end point.
        std::vector<OutlinePoint> points;
    };
    struct Polygon {
        OutlinePoint start;
        std::vector<Curve> curves;
    };
    std::vector<Polygon> polygons;
    double advance = 0;  // horizontal cell increment
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // Makes the font of `font` 1000 units high, unturned; false when it cannot.
    virtual bool SelectFont(const platform::LogFont& font) = 0;
    // The cell height of the selected font (the text metrics' height).
    virtual int CellHeight() const = 0;
    // The outline of a character code of the text's code page (a double-byte
    // code is lead byte x 256 + trail byte); false when there is none.
    virtual bool Outline(uint32_t code, GlyphOutline* out) = 0;
};

using Contour = std::vector<CPoint>;

class COutlineText {
public:
    // `code_page` decides which bytes lead a double-byte character (936, 950,
    // 949: 0x81..0xFE); the font's character set 128 takes Shift-JIS pairs.
    COutlineText(GlyphSource& source, int code_page) : m_source(source), m_code_page(code_page) {}

    // False when a glyph has no outline; the contours made so far are then
    // not to be drawn.
    bool TextToContours(int x, int y, std::string_view text, const platform::LogFont& font,
                        std::vector<Contour>* contours);
    // Adds one glyph's contours, each simplified once, and advances.
    bool GlyphToContours(double* advance, uint32_t code, std::vector<Contour>* contours);

    static std::vector<CPoint> FlattenQuadratic(CPoint p0, CPoint p1, CPoint p2);
    static double PointLineDistance(CPoint p, CPoint a, CPoint b);
    static void Simplify(Contour* contour);

private:
    bool is_lead_byte(uint8_t b) const;

    GlyphSource& m_source;
    int m_code_page;
    int m_cell_height = 0;
};

// A possibly multi-line text measured character by character: `measure`
// gives the size of one character (one or two bytes); `extra` is the
// spacing added after each character.
CSize MeasureTextLines(std::string_view text, int extra, const std::function<CSize(std::string_view)>& measure,
                       int* lines);

}  // namespace output
