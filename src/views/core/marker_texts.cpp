#include <cmath>
#include <string>
#include <vector>

#include "geometry/rounding.h"
#include "model/pttn_transform.h"
#include "views/core/pttn_colors.h"
#include "views/core/pttn_texts.h"
#include "views/core/view_mapping.h"

namespace views {

namespace {

using geometry::RoundToInt;

constexpr int kSchemeMarkerText = 7;

}  // namespace

void PttnTexts::DrawMarkerTexts(DrawOutput& out, const std::vector<CTextItem>& items) {
    if (!m_settings.Preferences.ShowMarkText || items.empty())
        return;
    const ViewMapping* map = out.mapping();
    if (!map)
        return;
    const bool printing = out.is_printing();
    const uint32_t kept_color = out.text_color();
    out.set_text_color(printing && !m_settings.Preferences.PrintColor ? 0 : SchemeColor(m_settings, kSchemeMarkerText));
    const bool proportion = m_settings.Preferences.ProportionText != 0;
    for (const CTextItem& item : items) {
        platform::LogFont font = item.m_font;
        font.lfWidth = 0;
        const int32_t stored = RoundToInt(std::abs(double(font.lfHeight)));
        int32_t height = 0;
        if (printing) {
            const double kept = m_view.m_dScaleY;
            m_view.m_dScaleY = m_view.m_dScaleYBeforePrint;
            height = GetTextDrawHeight(false, stored, proportion, m_view.m_dZoom);
            m_view.m_dScaleY = kept;
        } else {
            height = GetTextDrawHeight(false, stored, proportion, m_view.m_dZoom);
        }
        if (height == 0)
            continue;
        const int res = printing ? out.dpi_y() : m_view.m_screen_dpi_x;
        font.lfHeight = RoundToInt(height / 100.0 / 25.4 * res);
        const double a = geometry::DegToRad(font.lfEscapement / 10);
        CPoint ref(item.m_x, item.m_y);
        map->MarkerToScreen(ref);
        const std::vector<std::string> lines = split_crlf(item.m_text);
        for (size_t k = 0; k < lines.size(); ++k) {
            const int32_t down = RoundToInt(std::abs(double(font.lfHeight)) * static_cast<double>(k));
            out.pixel_font_text(model::RotatePointAbout(ref.x, ref.y, ref.x, ref.y + down, a), lines[k], font);
        }
    }
    out.set_text_color(kept_color);
}

void PttnTexts::PlotMarkerTexts(DrawOutput& out, const std::vector<CTextItem>& items) const {
    for (const CTextItem& item : items) {
        const int32_t height =
            GetTextDrawHeight(false, RoundToInt(std::abs(double(item.m_font.lfHeight))), false, out.plot_scale());
        // A text too small to draw is left out; the texts after it are plotted.
        if (height == 0)
            continue;
        platform::LogFont font = item.m_font;
        font.lfHeight = RoundToInt(RoundToInt(height / 100.0) * out.units_per_mm());
        out.job_text_font(font);
        const double a = geometry::DegToRad(font.lfEscapement / 10);
        const std::vector<std::string> lines = split_crlf(item.m_text);
        for (size_t k = 0; k < lines.size(); ++k) {
            const CPoint at = model::RotatePointAbout(item.m_x, item.m_y, item.m_x,
                                                      item.m_y + height * static_cast<int32_t>(k), a);
            out.job_text(out.marker_to_plot(at), lines[k]);
        }
    }
}

}  // namespace views
