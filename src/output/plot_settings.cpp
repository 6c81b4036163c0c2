#include "output/plot_settings.h"

#include <charconv>
#include <climits>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace output {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMinLines = 17;
// The settings were read through a 1000-byte line buffer: a longer line
// arrives as several.
constexpr size_t kLineChunk = 999;
// Far beyond any real settings file; more is not read.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// The run-time library's atoi: blanks, a sign, digits; no digits give 0.
int leading_int(std::string_view s) {
    s = platform::trim_blanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (end == s.data())
        return 0;
    if (negative)
        value = -value;
    if (ec == std::errc::result_out_of_range || value > INT_MAX)
        return negative ? INT_MIN : INT_MAX;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        do {
            lines.push_back(platform::trim_blanks(line.substr(0, kLineChunk)));
            line = line.size() > kLineChunk ? line.substr(kLineChunk) : std::string_view{};
        } while (!line.empty());
    }
    return lines;
}

}  // namespace

PlotSettings parse_plot_settings(std::string_view text, const fs::path& program_folder) {
    const std::string utf8 = platform::text_to_utf8(text);
    const std::vector<std::string_view> lines = split_lines(utf8);
    PlotSettings s;
    std::string folder;
    if (lines.size() >= kMinLines) {
        s.type_name = std::string(lines[2]);
        s.paper_width = leading_int(lines[3]);
        s.page_length = leading_int(lines[4]);
        s.top_margin = leading_int(lines[5]);
        s.bottom_margin = leading_int(lines[6]);
        s.offset_x = leading_int(lines[7]);
        s.join_gap = leading_int(lines[8]);
        s.correction_x = leading_int(lines[9]);
        s.correction_y = leading_int(lines[10]);
        s.no_rotation = leading_int(lines[11]);
        folder = std::string(lines[12]);
        s.outline_text = leading_int(lines[13]);
        s.device_option = leading_int(lines[14]);
    }
    if (folder.empty() || folder.front() == '.') {
        s.output_folder = program_folder / "Plot";
        s.create_output_folder = true;
    } else {
        s.output_folder = platform::from_windows_path(folder);
    }
    return s;
}

PlotSettings read_plot_settings(const fs::path& file, const fs::path& program_folder) {
    const auto bytes = platform::read_file(file, kMaxFileBytes);
    return parse_plot_settings(bytes ? std::string_view(*bytes) : std::string_view{}, program_folder);
}

fs::path plot_settings_file() { return platform::settings_file("plotset.ini"); }

}  // namespace output
