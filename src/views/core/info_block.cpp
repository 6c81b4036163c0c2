#include <algorithm>
#include <string>
#include <vector>

#include "appcore/units.h"
#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "model/decimals.h"
#include "model/pttn.h"
#include "model/style.h"
#include "platform/string_table.h"
#include "views/core/marker_info.h"

namespace views {

namespace {

constexpr int kNoPieceNeeded = 1000000;

const std::string& str(int id) { return platform::strings().get(id); }

std::string up_to_colon(const std::string& format) {
    const size_t at = format.find(':');
    return at == std::string::npos ? format : format.substr(0, at + 1);
}

// The lines of a text cut at CR LF; the rest after the last break is a line
// only when it is not empty.
void cut_lines(const std::string& text, std::vector<std::string>& lines) {
    size_t from = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    if (from < text.size())
        lines.push_back(text.substr(from));
}

const CStyle& document_style(const CStyle& style) { return style.m_pSourceStyle ? *style.m_pSourceStyle : style; }

int32_t set_count(const CStyle& style, size_t size) {
    const CStyle& d = document_style(style);
    return size < d.m_arSets.size() ? d.m_arSets[size] : 0;
}

struct TableRow {
    const CStyle* style;
    int size;
};

}  // namespace

std::optional<std::string> MarkerInfo::info_value(char code) {
    const CMarkerDef& def = m_doc.m_def;
    const auto& unit = m_settings.Unit;
    const CPttnBoxList& box = *m_doc.m_pPttnBox;
    const auto number = [](double v, int decimals) { return FormatDouble(v, decimals, false); };
    const double marker_length =
        m_doc.AddShrinkageX(appcore::units_to_length(def.m_length, unit.MarkerLengthUnit));
    switch (code) {
    case 'C':
        return format_string(str(20202), {def.m_description});
    case 'L':
        return str(20203) + FormatLength(m_view_settings, marker_length);
    case 'W': {
        const int32_t height = def.m_width - def.m_margin_bottom - def.m_margin_top;
        const double width = m_doc.AddShrinkageY(appcore::units_to_length(height, unit.MarkerWidthUnit));
        return str(20204) + FormatLengthEx(m_view_settings, width);
    }
    case 'P':
        return format_string(str(20205), {def.m_plies});
    case 'E':
        return format_string(str(20206), {utilisation()});
    case 'X':
    case 'f':
        return format_string(str(20207), {box.m_nTotal});
    case 'N':
        return format_string(str(20208), {box.m_nPlaced});
    case 'x':
        return format_string(str(20209), {box.m_nTotal - box.m_nPlaced});
    case 'D':
        return date_text(20210);
    case 'F':
        return format_string(str(20211), {m_doc.m_strPathName.string()});
    case 'O':
        return format_string(str(20212), {ListOrderNumbers()});
    case 'U':
        return format_string(str(20213), {ListCustomers()});
    case 'T':
        return format_string(str(20214), {ListStyleNames()});
    case 'I': {
        std::vector<std::string> once;
        for (const std::string& path : m_doc.m_style_paths)
            if (std::find(once.begin(), once.end(), path) == once.end())
                once.push_back(path);
        std::string files;
        for (size_t i = 0; i < once.size(); ++i)
            files += (i ? "," : "") + once[i];
        return format_string(str(20215), {files});
    }
    case 'S':
        return format_string(str(20216), {ListSizes()});
    case 'A':
        return format_string(str(20217), {ordered_sets().list});
    case 'B': {
        bool surplus = false;
        const std::optional<double> p = length_per_set(surplus);
        if (!p)
            return std::nullopt;
        return up_to_colon(str(20218)) + FormatLength(m_view_settings, *p) + (surplus ? str(20466) : "");
    }
    case 'Z': {
        const double length = appcore::units_to_length(def.m_length, unit.MarkerLengthUnit);
        const double total = m_doc.AddShrinkageX(length * def.m_plies);
        return up_to_colon(str(20219)) + FormatLength(m_view_settings, total);
    }
    case 'M':
        return format_string(str(20220), {number(total_area(), unit.DecimalOfArea), m_settings.m_strAreaUnit});
    case 'J':
        return format_string(str(20221),
                            {number(utilisation() * total_area() / 100, unit.DecimalOfArea), m_settings.m_strAreaUnit});
    case 'Q': {
        const double wpa = appcore::internal_to_weight_per_area(def.m_fabric_weight, unit.WpaWeight, unit.WpaArea);
        return format_string(str(20222), {number(wpa, unit.DecimalOfWPA), m_settings.m_strWeightPerAreaUnit});
    }
    case 'H':
    case 'G': {
        const double area = code == 'H' ? utilisation() * total_area() / 100 : total_area();
        const double weight =
            appcore::grams_to_weight(appcore::area_to_units(area, unit.Square) * def.m_fabric_weight, unit.Weight);
        return format_string(str(code == 'H' ? 20223 : 20224),
                            {number(weight, unit.DecimalOfWeight), m_settings.m_strWeightUnit});
    }
    case 'K':
        return format_string(str(20225), {number(perimeter_sum(), unit.DecimalOfLength), m_settings.m_strLengthUnit});
    default:
        return std::nullopt;
    }
}

std::string MarkerInfo::ComposeMarkerInfoText(const std::string& text) {
    return expand_field_codes(text, [&](char code) { return info_value(code); });
}

void MarkerInfo::ComposePieceInfoText(const std::string& text, CSizeInfoColumnList& table) const {
    std::vector<TableRow> rows;
    for (const CStyle* style : m_doc.m_pPttnBox->m_pStyles)
        for (size_t size = 0; size < style->m_arSizeNames.size(); ++size)
            if (set_count(*style, size) > 0)
                rows.push_back({style, static_cast<int>(size)});
    table.rows = static_cast<int>(rows.size());
    table.columns.clear();

    const auto& unit = m_settings.Unit;
    const double wpa = m_doc.m_def.m_fabric_weight;
    // Sum over the style's pieces of f(piece, row of the size).
    const auto over_pieces = [](const TableRow& r, auto f) {
        double sum = 0;
        for (const auto& piece : r.style->m_plstPttns) {
            const int row = piece->row_of_size(r.size);
            if (row >= 0 && row < piece->RowCount())
                sum += f(*piece, row);
        }
        return sum;
    };
    const auto cell = [&](char code, const TableRow& r) -> std::string {
        const auto count = [&](auto f) { return std::to_string(static_cast<int64_t>(over_pieces(r, f))); };
        const std::string& size_name = r.style->m_arSizeNames[static_cast<size_t>(r.size)];
        switch (code) {
        case 'T':
            return r.style->m_strName;
        case 'S':
            return size_name;
        case 'A':
            return std::to_string(set_count(*r.style, static_cast<size_t>(r.size)));
        case 'V':
            return count([](const CPttn& p, int row) { return p.m_rows[row].per_set; });
        case 'X':
            return count([](const CPttn& p, int row) { return p.m_rows[row].placed + p.m_rows[row].remaining; });
        case 'N':
            return count([](const CPttn& p, int row) { return p.m_rows[row].placed; });
        case 'Y':
            return count([](const CPttn& p, int row) { return p.m_rows[row].remaining; });
        case 'J':
            return FormatDouble(appcore::units_to_area(over_pieces(r, [](const CPttn& p, int row) {
                                                           return p.GetArea(row) * p.m_rows[row].per_set;
                                                       }),
                                                       unit.Square),
                                unit.DecimalOfArea, false);
        case 'K':
            return FormatDouble(appcore::units_to_length(over_pieces(r, [](const CPttn& p, int row) {
                                                             return p.GetPerimeter(row) * p.m_rows[row].per_set;
                                                         }),
                                                         unit.Length),
                                unit.DecimalOfLength, false);
        case 'H':
            return FormatDouble(appcore::grams_to_weight(over_pieces(r,
                                                                     [wpa](const CPttn& p, int row) {
                                                                         return p.GetArea(row) * p.m_rows[row].per_set *
                                                                                wpa;
                                                                     }),
                                                         unit.Weight),
                                unit.DecimalOfWeight, false);
        default: {
            const int n = m_doc.CountCompleteSets(1, r.style, size_name, r.size);
            return std::to_string(n == kNoPieceNeeded ? 0 : n);
        }
        }
    };
    static const std::string kCodes = "TSAVXNYJKHa";
    static const int kHeaders[] = {20226, 20227, 20228, 20229, 20230, 20231, 20232, 20233, 20234, 20235, 20236};

    int spaces = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            if (i + 1 >= text.size())
                break;
            const char code = text[++i];
            const size_t k = kCodes.find(code);
            if (k != std::string::npos) {
                SizeInfoColumn column;
                column.indent = spaces;
                column.cells.push_back(str(kHeaders[k]));
                for (const TableRow& r : rows)
                    column.cells.push_back(cell(code, r));
                table.columns.push_back(std::move(column));
            }
            spaces = 0;
        } else if (c == ' ') {
            ++spaces;
        } else if (c == '\n') {
            SizeInfoColumn separator;
            separator.separator = true;
            table.columns.push_back(separator);
        }
    }
    if (table.columns.empty())
        return;
    SizeInfoColumn separator;
    separator.separator = true;
    if (!table.columns.front().separator)
        table.columns.insert(table.columns.begin(), separator);
    if (!table.columns.back().separator)
        table.columns.push_back(separator);
}

void MarkerInfo::SplitInfoText(const TextMeasurer& measurer, const platform::LogFont& font, const std::string& text,
                               CSizeInfoColumnList& table, std::vector<std::string>& lines, int& table_at) const {
    lines.clear();
    table_at = -1;
    std::string first = text;
    std::string second;
    const size_t mark = text.find("&#");
    if (mark != std::string::npos) {
        first = text.substr(0, mark);
        second = text.substr(mark + 2);
        for (size_t at = second.find("&#"); at != std::string::npos; at = second.find("&#", at))
            second.erase(at, 2);
    }
    cut_lines(first, lines);
    if (mark != std::string::npos)
        table_at = static_cast<int>(lines.size());
    cut_lines(second, lines);
    for (SizeInfoColumn& column : table.columns) {
        if (column.separator)
            continue;
        column.width = 0;
        for (const std::string& c : column.cells)
            column.width = std::max(column.width, static_cast<int>(measurer.MeasureText(font, c).cx));
    }
}

}  // namespace views
