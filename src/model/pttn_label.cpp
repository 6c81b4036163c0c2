#include <ctime>

#include "model/decimals.h"
#include "model/pttn.h"
#include "model/style.h"

namespace {

void replace_all(std::string& text, const std::string& code, const std::string& value) {
    for (size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + value.size()))
        text.replace(at, code.size(), value);
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900) + "." + std::to_string(local.tm_mon + 1) + "." +
           std::to_string(local.tm_mday);
}

}  // namespace

std::string CPttn::FormatDescription(const std::string& text, bool back_mark_at_end,
                                     const LabelOptions& options) const {
    const PttnRow row0 = m_rows.empty() ? PttnRow() : m_rows[0];
    const bool paired = ((row0.pair_kind | m_nPairKind) & 4) != 0;
    const bool back_mark = m_bMirrored && paired && options.plot_back_flag;
    const CStyle* style = m_pStyle;
    const auto style_text = [style](const std::string CStyle::*field) { return style ? style->*field : std::string(); };
    std::string size_name;
    if (style && row0.size_index >= 0 && row0.size_index < static_cast<int>(style->m_arSizeNames.size()))
        size_name = style->m_arSizeNames[row0.size_index];
    const std::string& name = row0.name.empty() ? m_strPttnName : row0.name;

    std::string out = text;
    const bool has_name_code = out.find("&P") != std::string::npos;
    replace_all(out, "&B", m_bMirrored ? options.reverse_mark : std::string());
    replace_all(out, "&O", style_text(&CStyle::m_strOrderNo));
    replace_all(out, "&M", style_text(&CStyle::m_strStyleFabric));
    replace_all(out, "&A", m_strFabric + m_strFabricKind);
    replace_all(out, "&T", style_text(&CStyle::m_strName));
    replace_all(out, "&D", m_strCode);
    replace_all(out, "&Q", std::to_string(m_iQueue));
    replace_all(out, "&N", std::to_string(row0.per_set));
    replace_all(out, "&S", size_name);
    replace_all(out, "&C", m_strDescription);
    replace_all(out, "&U", style_text(&CStyle::m_strCustomer));
    replace_all(out, "&I", m_nOutputOrder >= 1 ? std::to_string(m_nOutputOrder) : std::string());
    replace_all(out, "&H", FormatDouble(m_dZoomX, 2, false));
    replace_all(out, "&P", back_mark ? name + " @" : name);
    replace_all(out, "&E", options.date.empty() ? today() : options.date);
    if (!has_name_code && back_mark_at_end && back_mark)
        out += " @";
    return out;
}
