#include "views/core/marker_info.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>

#include "appcore/units.h"
#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "model/decimals.h"
#include "model/pttn.h"
#include "model/style.h"
#include "platform/string_table.h"

namespace views {

namespace {

// CountCompleteSets answers this for a size that no piece needs.
constexpr int kNoPieceNeeded = 1000000;

const std::string& str(int id) { return platform::strings().get(id); }

// The part of a format up to and with its first colon ("每套用料:%s%s;" gives
// "每套用料:").
std::string up_to_colon(const std::string& format) {
    const size_t at = format.find(':');
    return at == std::string::npos ? format : format.substr(0, at + 1);
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        out += items[i];
    }
    return out;
}

const CStyle& document_style(const CStyle& style) { return style.m_pSourceStyle ? *style.m_pSourceStyle : style; }

// The first order row of the style for the fabric; null when none.
const CMarkerQuantity* first_row_for(const CStyle& style, const std::string& fabric) {
    for (const CMarkerQuantity& row : style.m_listFabric)
        if (row.fabric == fabric)
            return &row;
    return nullptr;
}

int32_t at_or_zero(const std::vector<int32_t>& v, size_t i) { return i < v.size() ? v[i] : 0; }

}  // namespace

std::string expand_field_codes(const std::string& text,
                             const std::function<std::optional<std::string>(char code)>& value) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            if (std::optional<std::string> v = value(text[i + 1])) {
                out += *v;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string format_string(const std::string& format, const std::vector<FormatArg>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // A conversion: flags, width and precision, then its letter.
        size_t j = i + 1;
        int precision = -1;
        while (j < format.size() && std::string_view("-+ #0123456789").find(format[j]) != std::string_view::npos)
            ++j;
        if (j < format.size() && format[j] == '.') {
            precision = 0;
            for (++j; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
                precision = std::min(precision * 10 + (format[j] - '0'), 20);
        }
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        const char conv = format[j];
        const FormatArg empty{std::string()};
        const FormatArg& arg = next < args.size() ? args[next] : empty;
        ++next;
        char buf[64];
        switch (conv) {
        case 'd':
        case 'i':
        case 'u':
            if (arg.is_text)
                out += arg.text;
            else {
                std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(arg.number));
                out += buf;
            }
            break;
        case 'f':
        case 'g':
        case 'e':
            if (arg.is_text)
                out += arg.text;
            else {
                std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 6 : precision, arg.number);
                out += buf;
            }
            break;
        default:
            if (arg.is_text)
                out += arg.text;
            else
                out += FormatDouble(arg.number, 6, false);
            break;
        }
        i = j;
    }
    return out;
}

MarkerInfo::MarkerInfo(const CMarkerAppSettings& settings, CMarkerDoc& doc, const FabricSelection& fabrics)
    : m_settings(settings), m_view_settings(settings), m_doc(doc), m_fabrics(fabrics) {}

std::string MarkerInfo::fabric() const { return m_doc.m_name; }

std::vector<const CStyle*> MarkerInfo::ordering_styles() const {
    std::vector<const CStyle*> out;
    for (const CStyle* style : m_doc.m_pPttnBox->m_pStyles)
        if (style->HasOrderForFabric(fabric()))
            out.push_back(style);
    return out;
}

std::string MarkerInfo::ListOrderNumbers() const {
    std::vector<std::string> items;
    for (const CStyle* style : ordering_styles())
        items.push_back(document_style(*style).m_strOrderNo);
    return join(items);
}

std::string MarkerInfo::list_each_once(std::string (*field)(const CStyle&)) const {
    // Each item once, compared whole (a name inside a longer one is kept).
    std::vector<std::string> items;
    for (const CStyle* style : ordering_styles()) {
        std::string item = field(document_style(*style));
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(std::move(item));
    }
    return join(items);
}

std::string MarkerInfo::ListCustomers() const {
    return list_each_once([](const CStyle& s) { return s.m_strCustomer; });
}

std::string MarkerInfo::ListStyleNames() const {
    return list_each_once([](const CStyle& s) { return s.m_strName; });
}

std::string MarkerInfo::ListSizes() const {
    const std::string selected = m_fabrics.GetSelectedFabricName();
    const auto& styles = m_doc.m_pPttnBox->m_pStyles;
    std::vector<std::string> items;
    for (const CStyle* style : styles) {
        const CStyle& doc_style = document_style(*style);
        const CMarkerQuantity* row = first_row_for(doc_style, selected);
        if (!row)
            continue;
        bool first = true;
        for (size_t i = 0; i < doc_style.m_arSizeNames.size(); ++i) {
            if (at_or_zero(row->sets, i) == 0)
                continue;
            if (styles.size() > 1 && first)
                items.push_back("(" + doc_style.m_strName + ")" + doc_style.m_arSizeNames[i]);
            else
                items.push_back(doc_style.m_arSizeNames[i]);
            first = false;
        }
    }
    return join(items);
}

MarkerInfo::OrderedSets MarkerInfo::ordered_sets() const {
    const std::string selected = m_fabrics.GetSelectedFabricName();
    const auto& styles = m_doc.m_pPttnBox->m_pStyles;
    OrderedSets out;
    std::vector<std::string> items;
    for (const CStyle* style : styles) {
        const CStyle& doc_style = document_style(*style);
        const CMarkerQuantity* row = first_row_for(doc_style, selected);
        if (!row)
            continue;
        for (size_t i = 0; i < doc_style.m_arSizeNames.size(); ++i) {
            const int32_t q = at_or_zero(row->sets, i);
            if (q == 0)
                continue;
            items.push_back(styles.size() > 1
                                ? format_string("(%s)%s/%d", {doc_style.m_strName, doc_style.m_arSizeNames[i], q})
                                : format_string("%s/%d", {doc_style.m_arSizeNames[i], q}));
            out.total += q;
        }
    }
    out.list = join(items);
    return out;
}

int MarkerInfo::complete_sets(const CStyle& style, int size, int plies) const {
    const int n = m_doc.CountCompleteSets(plies, &style, style.m_arSizeNames[static_cast<size_t>(size)], size);
    return n == kNoPieceNeeded ? 0 : n;
}

void MarkerInfo::CountPlacedSets(int& sets, int& surplus) const {
    int64_t all_sets = 0;
    int64_t all_surplus = 0;
    const int plies = m_doc.m_def.m_plies;
    for (const CStyle* style : m_doc.m_pPttnBox->m_pStyles)
        for (int size = 0; size < static_cast<int>(style->m_arSizeNames.size()); ++size) {
            const int complete = complete_sets(*style, size, plies);
            all_sets += complete;
            all_surplus +=
                m_doc.CountSurplusPttns(plies, complete, style, style->m_arSizeNames[static_cast<size_t>(size)], size);
        }
    sets = static_cast<int>(std::clamp<int64_t>(all_sets, INT32_MIN, INT32_MAX));
    surplus = static_cast<int>(std::clamp<int64_t>(all_surplus, INT32_MIN, INT32_MAX));
}

MarkerInfo::PlacedSets MarkerInfo::placed_sets_per_size() const {
    const auto& styles = m_doc.m_pPttnBox->m_pStyles;
    PlacedSets out;
    std::vector<std::string> items;
    for (const CStyle* style : styles)
        for (int size = 0; size < static_cast<int>(style->m_arSizeNames.size()); ++size) {
            if (at_or_zero(style->m_arSets, static_cast<size_t>(size)) <= 0)
                continue;
            const int n = complete_sets(*style, size, 1);
            if (n <= 0)
                continue;
            const std::string& name = style->m_arSizeNames[static_cast<size_t>(size)];
            items.push_back(styles.size() > 1 ? format_string("(%s)%s/%d", {style->m_strName, name, n})
                                              : format_string("%s/%d", {name, n}));
            out.total += n;
        }
    out.list = join(items);
    return out;
}

std::string MarkerInfo::placed_sets_per_style() const {
    std::vector<std::string> items;
    for (const CStyle* style : m_doc.m_pPttnBox->m_pStyles) {
        int sum = 0;
        for (int size = 0; size < static_cast<int>(style->m_arSizeNames.size()); ++size)
            if (at_or_zero(style->m_arSets, static_cast<size_t>(size)) > 0)
                sum += complete_sets(*style, size, 1);
        items.push_back(format_string("%s/%d", {style->m_strName, sum}));
    }
    return join(items);
}

std::string MarkerInfo::pieces_per_set() const {
    const std::vector<std::string> fabrics = m_fabrics.GetFabricNames();
    std::vector<std::string> parts;
    for (const auto& style : m_doc.m_styles) {
        std::vector<std::string> items;
        for (const std::string& f : fabrics) {
            int sum = 0;
            for (const auto& piece : style->m_plstPttns)
                if (piece->m_strFabric == f && !piece->m_rows.empty())
                    sum += piece->m_rows[0].per_set;
            items.push_back(format_string("%s:%d", {f, sum}));
        }
        parts.push_back(format_string("%s(%s)", {style->m_strName, join(items)}));
    }
    return join(parts);
}

std::optional<double> MarkerInfo::length_per_set(bool& surplus) const {
    surplus = false;
    int64_t ordered = 0;
    for (const auto& style : m_doc.m_styles)
        for (const CMarkerQuantity& row : style->m_listFabric)
            if (row.fabric == fabric())
                for (int32_t q : row.sets)
                    ordered += q;
    if (ordered == 0)
        return std::nullopt;
    int sets = 0;
    int extra = 0;
    CountPlacedSets(sets, extra);
    surplus = extra > 0;
    // No complete set placed: there is no length per set to show.
    if (sets == 0)
        return 0.0;
    const double length =
        m_doc.AddShrinkageX(appcore::units_to_length(m_doc.m_def.m_length, m_settings.Unit.MarkerLengthUnit));
    return length * m_doc.m_def.m_plies / sets;
}

double MarkerInfo::utilisation() {
    const CMarker::PttnList* placed = m_doc.PlacedPttns();
    const std::optional<double> u =
        placed ? ComputeUtilisation(SumPlacedArea(*placed), m_doc.m_def.m_width, m_doc.m_figures.used_length)
               : std::nullopt;
    if (m_status)
        m_status(kPaneUtilisation, UtilisationText(u));
    return u.value_or(0.0);
}

double MarkerInfo::total_area() const {
    const double internal = double(m_doc.m_def.m_length) * m_doc.m_def.m_width * m_doc.m_def.m_plies;
    return appcore::units_to_area(internal, m_settings.Unit.Square);
}

double MarkerInfo::perimeter_sum() const {
    double sum = 0;
    if (const CMarker::PttnList* placed = m_doc.PlacedPttns())
        for (const auto& piece : *placed)
            sum += piece->GetPerimeter(0);
    return appcore::units_to_length(sum * m_doc.m_def.m_plies, m_settings.Unit.Length);
}

std::string MarkerInfo::date_text(int id) const {
    std::array<int, 3> d{};
    if (m_date) {
        d = *m_date;
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        d = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
    return format_string(id ? str(id) : std::string("%d.%d.%d"), {d[0], d[1], d[2]});
}

std::string MarkerInfo::piece_shrinkage(bool horizontal, bool digits) const {
    bool mixed = false;
    bool first = true;
    double s = 0;
    if (const CMarker::PttnList* placed = m_doc.PlacedPttns())
        for (const auto& piece : *placed) {
            const double v = horizontal ? piece->m_dZoomX : piece->m_dZoomY;
            if (first)
                s = v;
            else if (v != s)
                mixed = true;
            first = false;
        }
    const std::string value = mixed ? std::string() : FormatDouble(100 * s / (100 + s), 2, false) + "%";
    if (digits)
        return value;
    return str(horizontal ? 20368 : 20369) + ":" + (mixed ? str(20370) : value) + ";";
}

std::string MarkerInfo::style_shrinkage(bool horizontal, bool digits) const {
    std::string out;
    const int decimals = m_settings.Unit.DecimalOfLength;
    for (const auto& style : m_doc.m_styles) {
        if (style->m_plstPttns.empty())
            continue;
        const CPttn& last = *style->m_plstPttns.back();
        const std::string value = FormatDouble(horizontal ? last.m_dZoomX : last.m_dZoomY, decimals, false);
        out += style->m_strName + "/" + (digits ? "" : str(horizontal ? 36832 : 36833)) + value + "%;";
    }
    return out;
}

std::optional<std::string> MarkerInfo::field_value(char code, bool digits) {
    const CMarkerDef& def = m_doc.m_def;
    const auto& unit = m_settings.Unit;
    const CPttnBoxList& box = *m_doc.m_pPttnBox;
    const auto labelled = [digits](const std::string& bare, const std::string& label) { return digits ? bare : label; };
    const auto with_unit = [&](double value, int decimals, const std::string& unit_name) {
        return FormatDouble(value, decimals, false) + unit_name;
    };
    // A value and its unit name, bare or in the labelled format.
    const auto unit_value = [&](int id, double value, int decimals, const std::string& unit_name) {
        return labelled(with_unit(value, decimals, unit_name),
                        format_string(str(id), {FormatDouble(value, decimals, false), unit_name}));
    };
    const auto placed_count = [&] {
        const CMarker::PttnList* placed = m_doc.PlacedPttns();
        return placed ? static_cast<int>(placed->size()) : 0;
    };
    switch (code) {
    case 'M':
        return labelled(fabric(), format_string(str(20384), {fabric()}));
    case 'C':
        return labelled(def.m_description, format_string(str(20187), {def.m_description}));
    case 'L': {
        const double v = m_doc.AddShrinkageX(appcore::units_to_length(def.m_length, unit.MarkerLengthUnit));
        return labelled("", str(20203)) + FormatLength(m_view_settings, v);
    }
    case 'W': {
        const double v = m_doc.AddShrinkageY(appcore::units_to_length(def.m_width, unit.MarkerWidthUnit));
        return labelled("", str(20204)) + FormatLengthEx(m_view_settings, v);
    }
    case 'P':
        return labelled(std::to_string(def.m_plies), format_string(str(20190), {def.m_plies}));
    case 'H':
        return labelled(std::to_string(placed_count()), format_string(str(20338), {placed_count()}));
    case 'p':
        return labelled(std::to_string(placed_count()), format_string(str(20383), {placed_count()}));
    case 'N':
        return labelled(std::to_string(box.m_nPlaced), format_string(str(20208), {box.m_nPlaced}));
    case 'x':
        return labelled(std::to_string(box.m_nTotal - box.m_nPlaced),
                        format_string(str(20209), {box.m_nTotal - box.m_nPlaced}));
    case 'f':
        return labelled(std::to_string(box.m_nTotal), format_string(str(20207), {box.m_nTotal}));
    case 'E': {
        const double u = utilisation();
        return labelled(format_string("%.2f%%", {u}), format_string(str(20192), {u}));
    }
    case 'D':
        return date_text(digits ? 0 : 20137);
    case 'F':
        return labelled(m_doc.m_strPathName.string(), format_string(str(20138), {m_doc.m_strPathName.string()}));
    case 'O':
        return labelled(ListOrderNumbers(), format_string(str(20136), {ListOrderNumbers()}));
    case 'U':
        return labelled(ListCustomers(), format_string(str(20135), {ListCustomers()}));
    case 'T':
        return labelled(ListStyleNames(), format_string(str(20125), {ListStyleNames()}));
    case 'I': {
        const std::string files = join(m_doc.m_style_paths);
        return labelled(files, format_string(str(20126), {files}));
    }
    case 'S':
        return labelled(ListSizes(), format_string(str(20127), {ListSizes()}));
    case 'A': {
        const OrderedSets sets = ordered_sets();
        return labelled(sets.list, format_string(str(20128), {std::to_string(sets.total) + "," + sets.list}));
    }
    case 'i': {
        const PlacedSets sets = placed_sets_per_size();
        const std::string value = ":" + std::to_string(sets.total) + "," + sets.list;
        return labelled(value, str(20236) + value);
    }
    case 'j':
        return labelled(placed_sets_per_style(), format_string(str(61276), {placed_sets_per_style()}));
    case 'B':
    case 'b': {
        bool surplus = false;
        const std::optional<double> p = length_per_set(surplus);
        if (!p)
            return std::nullopt;
        if (code == 'B')
            return labelled("", up_to_colon(str(20129))) + FormatLength(m_view_settings, *p) +
                   (digits || !surplus ? "" : str(20466));
        const double pb = m_doc.AddShrinkageX(*p * m_settings.Preferences.DefineSets);
        return labelled("", up_to_colon(str(20440))) + FormatLength(m_view_settings, pb);
    }
    case 'Z': {
        const double v =
            m_doc.AddShrinkageX(appcore::units_to_length(def.m_length, unit.MarkerLengthUnit) * def.m_plies);
        return labelled("", up_to_colon(str(20130))) + FormatLength(m_view_settings, v);
    }
    case 'Y': {
        return unit_value(20220, total_area(), unit.DecimalOfArea, m_settings.m_strAreaUnit);
    }
    case 'J': {
        return unit_value(20221, utilisation() * total_area() / 100, unit.DecimalOfArea, m_settings.m_strAreaUnit);
    }
    case 'K': {
        return unit_value(20225, perimeter_sum(), unit.DecimalOfLength, m_settings.m_strLengthUnit);
    }
    case 'X': {
        const double w = appcore::internal_to_weight_per_area(def.m_fabric_weight, unit.WpaWeight, unit.WpaArea);
        return unit_value(20222, w, unit.DecimalOfWPA, m_settings.m_strWeightPerAreaUnit);
    }
    case 'R':
    case 'G':
    case 'g': {
        const double area = code == 'R' ? utilisation() * total_area() / 100 : total_area();
        double weight =
            appcore::grams_to_weight(appcore::area_to_units(area, unit.Square) * def.m_fabric_weight, unit.Weight);
        int id = code == 'R' ? 20223 : 20224;
        if (code == 'g') {
            // No ordered set: no average weight to show.
            const int t = ordered_sets().total;
            weight = t == 0 ? 0.0 : weight / t;
            id = 20442;
        }
        const std::string value = FormatDouble(weight, unit.DecimalOfWeight, false);
        if (digits && code == 'R')
            return value + m_settings.m_strWeightUnit;
        return format_string(str(id), {value, m_settings.m_strWeightUnit});
    }
    case 'h':
    case 'v':
        return piece_shrinkage(code == 'h', digits);
    case 'u':
    case 't': {
        const double s = code == 'u' ? def.m_shrink_x : def.m_shrink_y;
        return labelled(FormatDouble(s, unit.DecimalOfLength, false),
                        format_string(str(code == 'u' ? 20457 : 20458), {s}));
    }
    case 'a':
    case 'c': {
        const double s = code == 'a' ? def.m_shrink_x : def.m_shrink_y;
        const double scaling = s == 100 ? 0.0 : 10000 / (100 - s) - 100;
        const std::string value = FormatDouble(scaling, unit.DecimalOfLength, false);
        return labelled(value + "%;", str(code == 'a' ? 36830 : 36831) + value + "%");
    }
    case 'd':
    case 'e':
        return style_shrinkage(code == 'd', digits);
    case 's':
        return str(20229) + ":" + pieces_per_set();
    default:
        return std::nullopt;
    }
}

std::string MarkerInfo::ComposeMarkerInfoFields(const std::string& text) {
    const bool digits = m_settings.Preferences.ShowOnlyDigit != 0;
    return expand_field_codes(text, [&](char code) { return field_value(code, digits); });
}

std::string MarkerInfo::WrapPrintLine(const PrintLineMetrics& printer, std::string& line) const {
    const platform::LogFont& font = m_settings.m_fontDescriptionPrint;
    const int h = printer.screen_dpi_x > 0 ? std::abs(font.lfHeight) * printer.dpi_x / printer.screen_dpi_x : 0;
    const auto& pr = m_settings.Preferences;
    const int margins = (pr.PrintLeftMargin / 100 + pr.PrintRightMargin / 100) / 2;
    const int cells = (h == 0 ? 0 : 2 * (printer.printable_width / h)) - margins;
    // The printer counted a double-byte character as two cells. Inside, the
    // text is UTF-8: a character is never cut, and each head holds at least
    // one, so a narrow page still comes to an end.
    const auto char_at = [&line](size_t at) {
        const auto lead = static_cast<unsigned char>(line[at]);
        const size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return std::pair<size_t, int>{std::min(len, line.size() - at), lead < 0x80 ? 1 : 2};
    };
    size_t head = 0;
    int used = 0;
    while (head < line.size()) {
        const auto [len, width] = char_at(head);
        if (used + width > cells && head > 0)
            break;
        used += width;
        head += len;
    }
    if (head >= line.size())
        return {};
    std::string out = line.substr(0, head);
    line.erase(0, head);
    return out;
}

int MarkerInfo::FormatMarkerLabel(const PrintLineMetrics* printer, const std::string& text) {
    if (text.empty())
        return 0;
    const std::string composed = ComposeMarkerInfoFields(text);
    int count = 1;
    size_t from = 0;
    while (from <= composed.size()) {
        const size_t at = composed.find("\r\n", from);
        std::string line = composed.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (at == std::string::npos && line.empty() && from > 0)
            break;
        ++count;
        if (printer)
            while (!WrapPrintLine(*printer, line).empty())
                ++count;
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
    return count;
}

}  // namespace views
