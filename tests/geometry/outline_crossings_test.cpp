#include "geometry/outline_crossings.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <vector>

using namespace geometry;

namespace {
using Points = std::vector<CPoint>;
const Points kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const Points kDiamond{{50, 0}, {100, 50}, {50, 100}, {0, 50}};
}  // namespace

TEST(OutlineCrossings, CrossingsAndHits) {
    struct Row { const char* name; const Points* outline; CPoint start, end, next; Points crossings, hits; };
    const Row rows[] = {
        {"straight through", &kSquare, {-10, 50}, {110, 50}, {200, 50}, {{0, 50}, {100, 50}}, {{0, 50}, {100, 50}}},
        {"ordered from the start", &kSquare, {110, 50}, {-10, 50}, {-20, 50}, {{100, 50}, {0, 50}}, {{100, 50}, {0, 50}}},
        {"touching a vertex", &kDiamond, {-10, 0}, {110, 0}, {200, 0}, {}, {{50, 0}}},
        {"through a vertex", &kDiamond, {50, -10}, {50, 110}, {50, 200}, {{50, 0}, {50, 100}}, {{50, 0}, {50, 100}}},
        {"along an edge", &kSquare, {-10, 0}, {110, 0}, {200, 0}, {}, {{0, 0}, {100, 0}}},
        {"ends on the outline, goes on inside", &kSquare, {-10, 50}, {0, 50}, {10, 50}, {{0, 50}}, {{0, 50}}},
        {"ends on the outline, turns back out", &kSquare, {-10, 50}, {0, 50}, {-10, 60}, {}, {{0, 50}}},
        {"starts on the outline", &kSquare, {0, 50}, {50, 50}, {60, 50}, {}, {{0, 50}}},
        {"misses", &kSquare, {200, 0}, {300, 0}, {400, 0}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Points crossings{{7, 7}}, hits;
        SegmentOutlineCrossings(r.start, r.end, r.next, r.outline->data(), static_cast<int>(r.outline->size()), crossings);
        SegmentOutlineHits(r.start, r.end, r.next, r.outline->data(), static_cast<int>(r.outline->size()), hits);
        Points expected{{7, 7}};
        expected.insert(expected.end(), r.crossings.begin(), r.crossings.end());
        EXPECT_EQ(crossings, expected);  // appended after what was there
        EXPECT_EQ(hits, r.hits);
    }
}
