#pragma once
// "plotset.ini": the device and paper of the last confirmed plot, one value a
// line (not a profile file). Lines counted from 0; lengths in millimetres.
#include <filesystem>
#include <string>
#include <string_view>

namespace output {

struct PlotSettings {
    std::string type_name = "HPGL_VX_MJ";  // line 2
    int paper_width = 1600;                // line 3, across the device
    int page_length = -1;                  // line 4, along the device; -1: the device's default
    int top_margin = 0;                    // line 5
    int bottom_margin = 0;                 // line 6
    int offset_x = 0;                      // line 7
    int join_gap = 200;                    // line 8, gap between page join marks
    int correction_x = 100000;             // line 9: plotted length of 100000 units
    int correction_y = 100000;             // line 10
    int no_rotation = 1;                   // line 11: 0 turns the plot by 90 degrees
    // Line 12. Empty: the folder of the job's own path.
    std::filesystem::path output_folder;
    // Set when output_folder is the program's own "Plot" folder, which is
    // created on first use rather than refused.
    bool create_output_folder = false;
    int outline_text = 0;                  // line 13
    int device_option = 0;                 // line 14: the plotters pause after each page when 1
};


// The text of the file, UTF-8 or GBK. Fewer than 17 lines give every default.
// An output folder that is empty or begins with "." becomes program_folder/Plot.
PlotSettings parse_plot_settings(std::string_view text, const std::filesystem::path& program_folder);
// A file that cannot be read counts as a short one.
PlotSettings read_plot_settings(const std::filesystem::path& file, const std::filesystem::path& program_folder);

// Where the program keeps "plotset.ini".
std::filesystem::path plot_settings_file();

}  // namespace output
