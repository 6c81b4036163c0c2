#pragma once
// The outline fonts of the desktop as the plot job's glyph source: outline
// text on plotters and cutters takes its letters from the same fonts the
// screen shows.
#include <QFont>
#include <QRawFont>

#include "output/outline_text.h"

namespace views {

class QtGlyphSource : public output::GlyphSource {
public:
    // `code_page` is the one the plot text is written in (936 for GBK...):
    // codes are decoded from it to find the font's glyphs.
    explicit QtGlyphSource(int code_page = 936, const QFont& base = QFont());

    bool SelectFont(const platform::LogFont& font) override;
    int CellHeight() const override;
    bool Outline(uint32_t code, output::GlyphOutline* out) override;

private:
    int m_code_page;
    QFont m_base;
    QRawFont m_raw;
};

}  // namespace views
