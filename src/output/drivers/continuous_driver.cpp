#include "output/drivers/continuous_driver.h"

namespace output {

ContinuousDriver::ContinuousDriver(OutputSink* file, const DriverHost* job) : CPlotDriver(file, job) {
    forget_pen();
}

void ContinuousDriver::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    m_nPageOffsetX = m_nPlotEndX;
    m_nPlotEndX += width;
    if (is_first_page())
        start_plot(pen);
}

int ContinuousDriver::BeginPage(int width, int height, int pen) {
    const int page = CPlotDriver::BeginPage(width, height, pen);
    m_nPageOffsetX = m_nPlotEndX;
    m_nPlotEndX += width;
    return page;
}

void ContinuousDriver::EndPage() {
    if (is_last_page())
        finish_plot();
}

}  // namespace output
