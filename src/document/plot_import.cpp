#include "document/plot_import.h"
#include <utility>

void CPlotImport::Reset() {
    std::vector<CGLPrimitive> primitives = std::move(m_primitives);
    std::vector<CGLLabel> labels = std::move(m_labels);
    const double last_pen_up_x = m_last_pen_up_x;
    *this = CPlotImport();
    m_primitives = std::move(primitives);
    m_labels = std::move(labels);
    m_last_pen_up_x = last_pen_up_x;
}
