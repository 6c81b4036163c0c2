// Feeds arbitrary bytes to the "plotset.ini" reader, then builds a probe job
// and a file-less job from what it read: bad settings must be refused, never
// crash the layout.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output/plot_job.h"
#include "output/plot_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const output::PlotSettings settings = output::parse_plot_settings(bytes, "/nonexistent");
    output::PlotJobArgs probe;
    (void)CPlotJob::Create(settings, probe);
    output::PlotJobArgs sized;
    sized.extent_x = 1000.0;
    sized.extent_y = 300.0;
    if (auto job = CPlotJob::Create(settings, sized)) {
        const int pages = (*job)->GetPageCount() < 4 ? (*job)->GetPageCount() : 4;
        for (int i = 0; i < pages; ++i) {
            (*job)->BeginNextPage(1);
            (*job)->SetPenStyle(1, 0, 0.35, 3.0);
            (*job)->MoveTo(0, 0);
            (*job)->LineTo(40000, 12000);
            (*job)->EndPage();
        }
    }
    return 0;
}
