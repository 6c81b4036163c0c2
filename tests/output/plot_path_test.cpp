#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver_rig.h"
#include "output/drivers/plot_path.h"

namespace {

std::unique_ptr<CPlotPath> path(std::initializer_list<CPoint> points) {
    auto p = std::make_unique<CPlotPath>();
    p->m_points = points;
    return p;
}

}  // namespace

TEST(PlotPath, OutputIsDepthFirst) {
    auto parent = path({{1, 1}});  // one point: writes only its children
    auto child = path({{2, 2}, {3, 3}});
    child->m_children.push_back(path({{4, 4}, {5, 5}, {6, 6}}));
    parent->m_children.push_back(std::move(child));
    parent->m_children.push_back(path({{7, 7}, {8, 8}}));
    DriverRig rig("HPGL/2");
    parent->Output(*rig.driver);
    EXPECT_EQ(rig.take(), "PU2,2\r\nPD3,3\r\nPU4,4\r\nPD5,5\r\nPD6,6\r\nPU7,7\r\nPD8,8\r\n");

    auto group = std::make_unique<CPlotPenGroup>();
    group->m_paths.push_back(std::move(parent));
    group->m_paths.push_back(path({{9, 9}}));
    DeletePenGroup(std::move(group));  // the sanitizers see each path freed once
    DeletePenGroup(std::make_unique<CPlotPenGroup>());
    DeletePenGroup(nullptr);
    EXPECT_EQ(rig.take(), "");
}
