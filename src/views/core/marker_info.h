#pragma once
// The marker description and the printed information block: templates whose
// field codes (an ampersand and a letter) stand for figures of the active
// marker. ComposeMarkerInfoFields serves the marker description (plotted,
// printed beside the marker, previewed in its dialog); the information block
// has codes of its own (ComposeMarkerInfoText) and a size table
// (ComposePieceInfoText), laid out by SplitInfoText. Texts are UTF-8.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appcore/marker_app_settings.h"
#include "platform/log_font.h"
#include "views/core/marker_status.h"
#include "views/core/text_measure.h"

class CMarkerDoc;
class CStyle;

namespace views {

// The fabric tool bar of the main frame: its selected fabric and its list.
class FabricSelection {
public:
    virtual ~FabricSelection() = default;
    virtual std::string GetSelectedFabricName() const = 0;
    virtual std::vector<std::string> GetFabricNames() const = 0;
};

// What WrapPrintLine needs of the printer: the printable width in pixels and
// its horizontal resolution.
struct PrintLineMetrics {
    int printable_width = 0;
    int dpi_x = 600;
    int screen_dpi_x = 96;  // LOGPIXELSX of a client context of the view
};

// One column of the size table: a separator, or a header and one cell per
// row, indented by `indent` spaces from the column before it.
struct SizeInfoColumn {
    bool separator = false;
    int indent = 0;
    std::vector<std::string> cells;  // header first
    int width = 0;                   // device units, set by SplitInfoText
};

struct CSizeInfoColumnList {
    int rows = 0;
    std::vector<SizeInfoColumn> columns;
};

class MarkerInfo {
public:
    // None is owned; the document's active marker is read at every call.
    MarkerInfo(const CMarkerAppSettings& settings, CMarkerDoc& doc, const FabricSelection& fabrics);

    // Receives the utilisation pane's text when &E or &J computes it.
    StatusSink m_status;
    // The date the codes write; empty: today.
    std::optional<std::array<int, 3>> m_date;

    std::string ComposeMarkerInfoFields(const std::string& text);
    // Lines the composed description takes; 0 for an empty template. With
    // a printer, the lines WrapPrintLine breaks count too.
    int FormatMarkerLabel(const PrintLineMetrics* printer, const std::string& text);
    // The head of a printer line that fits; it is removed from `line`.
    // Empty when the whole line fits.
    std::string WrapPrintLine(const PrintLineMetrics& printer, std::string& line) const;
    // Complete sets and surplus pieces over the piece box's styles and sizes,
    // every placed copy counting the definition's plies.
    void CountPlacedSets(int& sets, int& surplus) const;

    std::string ListOrderNumbers() const;
    std::string ListCustomers() const;
    std::string ListStyleNames() const;
    std::string ListSizes() const;

    std::string ComposeMarkerInfoText(const std::string& text);
    void ComposePieceInfoText(const std::string& text, CSizeInfoColumnList& table) const;
    // Lines before and after the table; `table_at` is the index of the first
    // line after the table, or -1 without one. Columns are measured in `font`.
    void SplitInfoText(const TextMeasurer& measurer, const platform::LogFont& font, const std::string& text,
                       CSizeInfoColumnList& table, std::vector<std::string>& lines, int& table_at) const;

private:
    struct OrderedSets {
        std::string list;
        int total = 0;
    };
    struct PlacedSets {
        std::string list;
        int total = 0;
    };
    std::string fabric() const;
    std::vector<const CStyle*> ordering_styles() const;
    std::string list_each_once(std::string (*field)(const CStyle&)) const;
    OrderedSets ordered_sets() const;
    PlacedSets placed_sets_per_size() const;
    std::string placed_sets_per_style() const;
    std::string pieces_per_set() const;
    // Sets placed of one size; a size no piece needs counts none.
    int complete_sets(const CStyle& style, int size, int plies) const;
    std::optional<double> length_per_set(bool& surplus) const;
    double utilisation();
    double total_area() const;
    double perimeter_sum() const;
    std::string date_text(int id) const;
    std::string piece_shrinkage(bool horizontal, bool digits) const;
    std::string style_shrinkage(bool horizontal, bool digits) const;
    std::optional<std::string> field_value(char code, bool digits);
    std::optional<std::string> info_value(char code);

    const CMarkerAppSettings& m_settings;
    const ViewSettings m_view_settings;
    CMarkerDoc& m_doc;
    const FabricSelection& m_fabrics;
};

// The codes of a template replaced in one pass: a value is never read again
// for codes, and a code `value` leaves empty-handed stays as written.
std::string expand_field_codes(const std::string& text,
                             const std::function<std::optional<std::string>(char code)>& value);

// A string-table format ("%s", "%d", "%.2f", "%%") filled with the values in
// order, each written by its own conversion; a format asking for more values
// than given, or for other types, cannot overrun.
struct FormatArg {
    FormatArg(const std::string& s) : text(s), is_text(true) {}  // NOLINT: implicit on purpose
    FormatArg(const char* s) : text(s), is_text(true) {}         // NOLINT
    FormatArg(int v) : number(v) {}                              // NOLINT
    FormatArg(double v) : number(v) {}                           // NOLINT
    std::string text;
    double number = 0.0;
    bool is_text = false;
};
std::string format_string(const std::string& format, const std::vector<FormatArg>& args);

}  // namespace views
