#pragma once
#include "output/plot_driver.h"

namespace output {

// A plot whose pages follow one another along one continuous roll: every page
// begun moves the page offset to where the plot so far ends, the device is set
// up on the first page of the range only and finished on the last only.
class ContinuousDriver : public CPlotDriver {
public:
    ContinuousDriver(OutputSink* file, const DriverHost* job);
    void BeginPlot(int width, int height, int pen) override;
    int BeginPage(int width, int height, int pen) override;
    void EndPlot() override { between_pages(); }
    void EndPage() override;

protected:
    virtual void start_plot(int pen) = 0;  // first page of the range only
    virtual void between_pages() {}
    virtual void finish_plot() = 0;  // last page of the range only

    int m_nPageOffsetX = 0;  // added to every x of the current page
    int m_nPlotEndX = 0;     // widths of every page begun so far
};

}  // namespace output
