#include "output/drivers/plot_path.h"

void CPlotPath::Output(CPlotDriver& driver) const {
    if (m_points.size() >= 2) {
        driver.MoveTo(m_points[0].x, m_points[0].y);
        for (std::size_t i = 1; i < m_points.size(); ++i)
            driver.LineTo(m_points[i].x, m_points[i].y);
    }
    for (const auto& child : m_children)
        child->Output(driver);
}

void DeletePenGroup(std::unique_ptr<CPlotPenGroup> group) {
    if (!group)
        return;
    for (auto& path : group->m_paths)
        path.reset();
    group.reset();
}
