// Feeds arbitrary bytes to the three stroke-font readers and the glyph
// program interpreter, then lays text out with whatever was accepted:
// nothing may be read outside the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/shape_glyph.h"
#include "output/stroke_font.h"

namespace {

struct Sink : output::PenPath {
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Arc(int, int, int, int, CPoint, CPoint) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Sink sink;
    // The glyph interpreter straight on the input, both variants. An exact
    // copy lets the sanitizer see a read past the glyph.
    const std::vector<uint8_t> glyph(data, data + size);
    output::GlyphFrame frame;
    frame.cell = 40;
    frame.m = 3;
    output::DrawShapeGlyph(frame, glyph.data(), static_cast<int>(glyph.size()), false, sink);
    output::DrawShapeGlyph(frame, glyph.data(), static_cast<int>(glyph.size()), true, sink);

    output::StrokeFonts fonts;
    const bool single = output::ParseSingleFont(bytes, &fonts);
    const bool dbl = output::ParseDoubleFont(bytes, &fonts);
    output::ParseThaiFont(bytes, &fonts);
    if (single && dbl) {
        // Every byte value as single, every pair as double-byte text.
        std::string text;
        for (int c = 1; c < 256; ++c)
            text += static_cast<char>(c);
        text += std::string_view(bytes).substr(0, 64);
        const output::TextPlacement at{0, 0, 50, 0.3};
        output::DrawStrokeText(fonts, at, text, sink);
        output::DrawThaiStrokeText(fonts, at, text, sink);
        int lines = 0;
        output::GetTextExtent(fonts, text, 50, &lines);
        output::GetThaiTextExtent(fonts, text, 50, &lines);
    }
    return 0;
}
