#pragma once
// The lines of a page kept by pen style while the job buffers paths, so it can
// merge and order them before the page ends. Groups own their paths, paths own
// their children: each is freed exactly once.
#include <memory>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "output/plot_driver.h"

class CPlotPath {
public:
    int m_nOrdering = 1;  // 0 while the job strokes a text
    int m_bClosed = 0;    // set by the ordering when the first and last points coincide
    CRect m_rcBound;      // smallest and largest x and y, set by the ordering
    CPoint m_ptStart;
    CPoint m_ptEnd;
    std::vector<std::unique_ptr<CPlotPath>> m_children;
    std::vector<CPoint> m_points;  // device units, in drawing order

    // Its own polyline when it has two points or more, then each child, depth first.
    void Output(CPlotDriver& driver) const;
};

class CPlotPenGroup {
public:
    int m_nPen = 0;
    int m_nLineType = 0;
    double m_dWidth = 0.0;
    double m_dDash = 0.0;
    int m_nPenMode = 0;
    int m_bHasColor = 0;
    output::COLORREF m_color = 0;
    std::vector<std::unique_ptr<CPlotPath>> m_paths;
};

// Frees the group's paths in list order, each with its children, then the group.
void DeletePenGroup(std::unique_ptr<CPlotPenGroup> group);
