#include "views/qt_glyph_source.h"

#include <QPainterPath>
#include <QString>

#include <cmath>
#include <string>

#include "views/qt_font.h"
#include "platform/codepage.h"

namespace views {

QtGlyphSource::QtGlyphSource(int code_page, const QFont& base) : m_code_page(code_page), m_base(base) {}

bool QtGlyphSource::SelectFont(const platform::LogFont& font) {
    QFont qfont = qfont_from_log_font(font, m_base);
    // A positive height asks for the cell (ascent plus descent), a negative
    // one for the letters' em; Qt's pixel size is the em.
    qfont.setPixelSize(1000);
    QRawFont raw = QRawFont::fromFont(qfont);
    if (!raw.isValid())
        return false;
    if (font.lfHeight > 0) {
        const double cell = raw.ascent() + raw.descent();
        if (cell > 0)
            raw.setPixelSize(1000.0 * 1000.0 / cell);
    }
    m_raw = raw;
    return true;
}

int QtGlyphSource::CellHeight() const {
    if (!m_raw.isValid())
        return 0;
    return static_cast<int>(std::lround(m_raw.ascent() + m_raw.descent()));
}

bool QtGlyphSource::Outline(uint32_t code, output::GlyphOutline* out) {
    if (!m_raw.isValid())
        return false;
    std::string bytes;
    if (code > 0xFF)
        bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    const QString text = QString::fromStdString(platform::code_page_to_utf8(bytes, m_code_page));
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(text);
    if (glyphs.size() != 1)
        return false;
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
    *out = output::GlyphOutline{};
    out->advance = advances.isEmpty() ? 0.0 : advances.front().x();

    // Qt's paths run y down from the base line; outlines run y up.
    const QPainterPath path = m_raw.pathForGlyph(glyphs.front());
    auto point = [](const QPainterPath::Element& e) { return output::OutlinePoint{e.x, -e.y}; };
    output::GlyphOutline::Polygon* poly = nullptr;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out->polygons.push_back({point(e), {}});
            poly = &out->polygons.back();
        } else if (!poly) {
            continue;
        } else if (e.isLineTo()) {
            poly->curves.push_back({output::GlyphOutline::kLine, {point(e)}});
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            poly->curves.push_back(
                {output::GlyphOutline::kCubic, {point(e), point(path.elementAt(i + 1)), point(path.elementAt(i + 2))}});
            i += 2;
        }
    }
    return true;
}

}  // namespace views
