#include "views/core/pttn_colors.h"

#include "appcore/units.h"
#include "model/pttn.h"
#include "model/style.h"

namespace views {

namespace {

// A marker's copy of a style stands for the document style it came from.
bool same_style(const CStyle* listed, const CStyle* style) {
    return style && (listed == style || listed == style->m_pSourceStyle);
}

int size_index(const CPttn& piece) { return piece.m_rows.empty() ? -1 : piece.m_rows[0].size_index; }

std::string size_name(const CPttn& piece) {
    const CStyle* style = piece.m_pStyle;
    const int index = size_index(piece);
    if (!style || index < 0 || index >= static_cast<int>(style->m_arSizeNames.size()))
        return {};
    return style->m_arSizeNames[static_cast<size_t>(index)];
}

int entry_for(const ViewSettings& settings, const StyleList& styles, const CStyle* style,
              const std::string& name) {
    const int k = CountSizeNameBefore(styles, style, name);
    int found = 0;
    int last = -1;
    for (size_t i = 0; i < settings.m_arSizeColors.size(); ++i) {
        if (settings.m_arSizeColors[i].m_name != name)
            continue;
        last = static_cast<int>(i);
        if (++found == k)
            return last;
    }
    return last;
}

}  // namespace

uint32_t SchemeColor(const ViewSettings& settings, size_t index) {
    if (index < settings.m_arSchemeColors.size())
        return settings.m_arSchemeColors[index].m_color;
    return index < appcore::kDefaultSchemeColorCount ? appcore::default_scheme_color(index) : 0;
}

int CountSizeNameBefore(const StyleList& styles, const CStyle* style, const std::string& size_name) {
    int count = 1;
    for (const auto& s : styles) {
        if (same_style(s.get(), style))
            break;
        for (const std::string& name : s->m_arSizeNames)
            count += name == size_name;
    }
    return count;
}

int FindSizeColorEntry(const ViewSettings& settings, const StyleList& styles, const CPttn& piece) {
    return entry_for(settings, styles, piece.m_pStyle, size_name(piece));
}

int CountSetColorsBefore(const ViewSettings& settings, const StyleList& styles, const CPttn& piece) {
    int k = 0;
    for (const auto& s : styles) {
        const bool own = same_style(s.get(), piece.m_pStyle);
        for (size_t i = 0; i < s->m_arSizeNames.size(); ++i) {
            const int entry = entry_for(settings, styles, s.get(), s->m_arSizeNames[i]);
            const int covered =
                entry < 0 ? 0 : static_cast<int>(settings.m_arSizeColors[static_cast<size_t>(entry)].m_set_colors.size());
            if (own && static_cast<int>(i) == size_index(piece)) {
                const int mine = piece.m_iQueue - 1 - covered;
                if (entry < 0 || mine > 0)
                    k += mine;
                break;
            }
            const int sets = i < s->m_arSets.size() ? s->m_arSets[i] : 0;
            if (entry < 0)
                k += sets;
            else if (sets >= covered)
                k += sets - covered;
        }
    }
    return k;
}

uint32_t GetPttnColor(const ViewSettings& settings, const StyleList& styles, CPttn& piece) {
    if (piece.m_iQueue < 1)
        piece.m_iQueue = 1;
    const int queue = piece.m_iQueue;
    const int entry = FindSizeColorEntry(settings, styles, piece);
    if (!settings.ShowItems.SetsColor) {
        if (entry >= 0)
            return settings.m_arSizeColors[static_cast<size_t>(entry)].m_color;
        return g_crSetColors[static_cast<size_t>((queue - 1) % 64)];
    }
    if (entry >= 0) {
        const auto& per_set = settings.m_arSizeColors[static_cast<size_t>(entry)].m_set_colors;
        if (queue - 1 < static_cast<int>(per_set.size()))
            return per_set[static_cast<size_t>(queue - 1)].m_color;
    }
    const CStyle* style = piece.m_pStyle;
    const int index = size_index(piece);
    const int sets = style && index >= 0 && index < static_cast<int>(style->m_arSets.size())
                         ? style->m_arSets[static_cast<size_t>(index)]
                         : 0;
    const int k = CountSetColorsBefore(settings, styles, piece);
    const uint32_t c = g_crSetColors[static_cast<size_t>(k % 64)];
    if (queue > sets) {
        // One unsigned 32-bit product, as the colour value was always computed.
        const uint32_t over = static_cast<uint32_t>(queue - sets);
        return c * over / (over + 5);
    }
    const int q = k / 64;
    return q == 0 ? c : c / static_cast<uint32_t>(q + 1);
}

}  // namespace views
