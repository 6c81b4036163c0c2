#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/shape_glyph.h"

using namespace output;

namespace {

struct Log : PenPath {
    std::string ops;
    void add(const std::string& s) { ops += (ops.empty() ? "" : " ") + s; }
    static std::string pt(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    void MoveTo(int x, int y) override { add("M" + pt({x, y})); }
    void LineTo(int x, int y) override { add("L" + pt({x, y})); }
    void Arc(int l, int t, int r, int b, CPoint s, CPoint e) override {
        add("A" + pt({l, t}) + "," + pt({r, b}) + ":" + pt(s) + ">" + pt(e));
    }
};

// Cell height 10, one font unit a device unit: font (u, v) lands on (u, 10 - v).
std::string run(std::vector<uint8_t> bytes, bool thai = false, int m = 1) {
    GlyphFrame f;
    f.cell = 10;
    f.m = m;
    Log log;
    // An exact-size copy: a read past the glyph is caught by the sanitizer.
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    DrawShapeGlyph(f, exact.data(), static_cast<int>(exact.size()), thai, log);
    return log.ops;
}

}  // namespace

TEST(ShapeGlyph, Programs) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string ops;
    };
    const Row rows[] = {
        {"an L", {0x01, 0x40, 0x24}, "M0,10 L4,10 L4,8"},
        {"empty glyph draws nothing", {}, ""},
        {"vertical-only skips code 8", {0x0E, 0x08, 0x05, 0x05}, "M0,10"},
        {"pen up keeps the vector skipped", {0x0E, 0x02, 0x40, 0x01, 0x40}, "M0,10 L4,10"},
        {"pen up moves", {0x02, 0x40, 0x01, 0x24}, "M0,10 M4,10 L4,8"},
        {"length-0 vector repeats the point", {0x0F}, "M0,10 L0,10"},
        {"signed displacement", {0x08, 0xFF, 0xFE}, "M0,10 L-1,12"},
        {"displacement list", {0x09, 0x02, 0x00, 0x00, 0xFD, 0x00, 0x00, 0x10}, "M0,10 L2,10 L2,13 L3,13"},
        {"full circle leaves the pen", {0x0A, 0x05, 0x00, 0x40}, "M0,10 A-10,5,0,15:0,10>0,10 M0,10 L4,10"},
        {"clockwise half circle by bulge", {0x0C, 0x0A, 0x00, 0x81}, "M0,10 A0,5,10,15:10,10>0,10 M10,10"},
        {"bulge 0 is a step", {0x0C, 0x0A, 0x00, 0x00}, "M0,10 L10,10"},
        {"bulge without displacement", {0x0C, 0x00, 0x00, 0x40, 0x40}, "M0,10 L4,10"},
        {"code 13 ended at once", {0x0D, 0x00, 0x00, 0x40}, "M0,10 L4,10"},
        {"code 13 triples", {0x0D, 0x0A, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}, "M0,10 L10,10 L10,8"},
        {"pen-up codes", {0x05, 0x40, 0x06, 0x07, 0x09, 0x40}, "M0,10 M4,10 M8,10"},
        {"scale operand skipped", {0x03, 0x02, 0x40}, "M0,10 L4,10"},
        {"operands past the end", {0x40, 0x08, 0x05}, "M0,10 L4,10"},
        {"arc operands past the end", {0x0B, 0x00, 0x00, 0x00}, "M0,10"},
        {"list without its end", {0x09, 0x01, 0x01, 0x02}, "M0,10 L1,9"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(run(r.bytes), r.ops) << r.name;
}

TEST(ShapeGlyph, ThaiVariantPassesOverPenAndListCodes) {
    EXPECT_EQ(run({0x05, 0x40, 0x07, 0x40}, true), "M0,10 L4,10 L8,10");
    // Code 13's operands are read as codes of their own.
    EXPECT_EQ(run({0x0D, 0x40}, true), "M0,10 L4,10");
}

TEST(ShapeGlyph, ArcsAndScale) {
    // A counter-clockwise half circle from octant 0, radius 5: the pen ends
    // 10 units to the left; the fractional arc without offsets is the same.
    const std::string octant = run({0x0A, 0x05, 0x04});
    EXPECT_EQ(octant, "M0,10 A-10,5,0,15:0,10>-10,10 M-10,10");
    EXPECT_EQ(run({0x0B, 0x00, 0x00, 0x00, 0x05, 0x04}), octant);
    // Clockwise quarter from octant 2: drawn from its end to its start.
    EXPECT_EQ(run({0x0A, 0x05, 0xA2}), "M0,10 A-5,10,5,20:5,15>0,10 M5,15");
    // m multiplies every length read.
    EXPECT_EQ(run({0x40, 0x08, 0x01, 0x01}, false, 3), "M0,10 L12,10 L15,7");
}

TEST(ShapeGlyph, GeometryHelpers) {
    // The cell's top-left stays put; a quarter turn sends font x along input -y.
    EXPECT_EQ(GlyphPoint(0, 10, 10, 100, 200, 0, 1, 1), CPoint(100, 200));
    EXPECT_EQ(GlyphPoint(4, 10, 10, 100, 200, 1, 0, 1), CPoint(100, 196));
    EXPECT_EQ(GlyphPoint(8, 0, 10, 0, 0, 0, 1, 2), CPoint(4, 5));
    const CPoint dirs[16] = {{10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {-5, 10}, {-10, 10}, {-10, 5},
                             {-10, 0}, {-10, -5}, {-10, -10}, {-5, -10}, {0, -10}, {5, -10}, {10, -10}, {10, -5}};
    for (int d = 0; d < 16; ++d)
        EXPECT_EQ(ShapeDirection(d, 10, 0, 0), dirs[d]) << d;
    EXPECT_EQ(ShapeDirection(1, 3, 1, 1), CPoint(4, 2));  // h rounds down
    double cx = 0, cy = 0, r = 0;
    ASSERT_EQ(CircleThroughPoints(0, 0, 5, 5, 10, 0, &cx, &cy, &r), 1);
    EXPECT_DOUBLE_EQ(cx, 5);
    EXPECT_DOUBLE_EQ(cy, 0);
    EXPECT_DOUBLE_EQ(r, 5);
    EXPECT_EQ(CircleThroughPoints(0, 0, 1, 1, 2, 2, &cx, &cy, &r), 0);
    EXPECT_EQ(CircleThroughPoints(0, 0, 0, 0, 2, 2, &cx, &cy, &r), 0);
}
