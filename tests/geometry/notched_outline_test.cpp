#include "geometry/notched_outline.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <algorithm>
#include <vector>

namespace {
using Points = std::vector<CPoint>;
const Points kSquare{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};

CNotchRecord notch(CPoint first, CPoint second, int width, int length) {
    CNotchRecord r;
    r.m_first = first;
    r.m_second = second;
    r.m_width = width;
    r.m_length = length;
    return r;
}
}  // namespace

TEST(NotchedOutline, CutsAVIntoTheEdge) {
    std::vector<CNotchRecord> records{notch({500, 0}, {500, 300}, 40, 60),  // on the top edge, pointing in
                                      notch({500, 500}, {500, 600}, 40, 60),  // not on the outline
                                      notch({1000, 1000}, {900, 900}, 20, 0)};
    CNotchedOutline outline;
    outline.CutNotches(kSquare, records, 20.0);
    const Points pts = outline.GetPointList().ToVector();
    // The first notch: ... (480, 0), (500, 60), (520, 0) ... in ring order.
    bool found = false;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (pts[i] == CPoint(500, 60)) {
            found = true;
            EXPECT_EQ(pts[(i + pts.size() - 1) % pts.size()], CPoint(480, 0));
            EXPECT_EQ(pts[(i + 1) % pts.size()], CPoint(520, 0));
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(records[0].m_done, 1);
    EXPECT_EQ(records[0].m_second, CPoint(500, 60));
    EXPECT_EQ(records[1].m_done, 0);
    EXPECT_EQ(records[1].m_second, CPoint(500, 600));
    // A notch of length 0 at a corner: the corner is cut off to its own point.
    EXPECT_EQ(records[2].m_done, 1);
    EXPECT_EQ(records[2].m_second, CPoint(1000, 1000));
    EXPECT_EQ(std::count(pts.begin(), pts.end(), CPoint(1000, 990)), 1);
    EXPECT_EQ(std::count(pts.begin(), pts.end(), CPoint(990, 1000)), 1);
}

TEST(NotchedOutline, WithinToleranceAndDegenerateOutlines) {
    std::vector<CNotchRecord> records{notch({500, 15}, {500, 300}, 40, 60)};
    CNotchedOutline outline;
    outline.CutNotches(kSquare, records, 20.0);
    EXPECT_EQ(records[0].m_done, 1);
    EXPECT_EQ(records[0].m_second, CPoint(500, 75));  // measured from the record's own first point

    std::vector<CNotchRecord> two{notch({0, 0}, {0, 10}, 4, 4)};
    outline.CutNotches(Points{{0, 0}, {0, 0}, {100, 0}}, two, 20.0);
    EXPECT_EQ(outline.GetPointList().ToVector(), (Points{{0, 0}, {100, 0}}));
    EXPECT_EQ(two[0].m_done, 0);
    outline.RemoveAll();
    EXPECT_TRUE(outline.GetPointList().IsEmpty());
}
