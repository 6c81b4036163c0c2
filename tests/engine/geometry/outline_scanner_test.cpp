#include "engine/geometry/outline_scanner.h"

#include <gtest/gtest.h>

#include "engine/geometry/loop_removal.h"

#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {

using Scanner = geometry_test::Workspaces;

// A clockwise bow-tie: the big lobe (0,0) (-w,0) (-w,100) (0,100) and the
// crossing (100,50), then a small counter-clockwise triangle of area 2 s^2.
point_list_t bow_tie(int32_t w, int32_t s) {
    return make_list({{0, 0}, {-w, 0}, {-w, 100}, {0, 100}, {100 + 2 * s, 50 - s}, {100 + 2 * s, 50 + s}});
}

}  // namespace

TEST(OutlineScanner, ScanOutlineRemovesRepeatsAndCollinear) {
    struct Row {
        const char* name;
        std::vector<point_t> in;
        int closed;
        std::vector<point_t> out;
    };
    for (const Row& r : {
             Row{"square with repeat and midpoint", {{0, 0}, {0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}, {0, 0}}, 1,
                 {{0, 10}, {10, 10}, {10, 0}, {0, 0}}},
             Row{"all on one line", {{0, 0}, {5, 0}, {10, 0}, {20, 0}}, 1, {{0, 0}, {20, 0}}},
             Row{"zero-width spike", {{0, 0}, {0, 10}, {10, 10}, {10, 5}, {20, 5}, {10, 5}, {10, 0}}, 1,
                 {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
             Row{"open polyline keeps its ends", {{0, 0}, {5, 0}, {10, 0}, {10, 10}}, 0, {{0, 0}, {10, 0}, {10, 10}}},
         }) {
        SCOPED_TRACE(r.name);
        Scanner s;
        point_list_t l = make_list(r.in);
        scan_outline(s.scanner, l, r.closed);
        EXPECT_EQ(l.points, r.out);
    }
}

TEST(OutlineScanner, ShortEdgesMeasureFromTheLastKeptVertex) {
    Scanner s;
    point_list_t open = make_list({{0, 0}, {60, 0}, {120, 0}, {180, 0}, {1000, 0}});
    s.scanner.list = &open;
    s.scanner.closed = 0;
    EXPECT_EQ(scanner_mark_short_edges(s.scanner, 10000), 1);
    scanner_compact(s.scanner);
    EXPECT_EQ(open.points, (std::vector<point_t>{{0, 0}, {120, 0}, {1000, 0}}));

    point_list_t tail = make_list({{0, 0}, {1000, 0}, {1050, 0}});
    s.scanner.list = &tail;
    EXPECT_EQ(scanner_mark_short_edges(s.scanner, 10000), 1);  // the last vertex may go
    scanner_compact(s.scanner);
    EXPECT_EQ(tail.count(), 2);

    point_list_t triangle = make_list({{0, 0}, {0, 1}, {1, 0}});
    s.scanner.list = &triangle;
    s.scanner.closed = 1;
    EXPECT_EQ(scanner_mark_short_edges(s.scanner, 10000), 0);  // budget 0

    point_list_t tiny_square = make_list({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    s.scanner.list = &tiny_square;
    EXPECT_EQ(scanner_mark_short_edges(s.scanner, 10000), 1);
    scanner_compact(s.scanner);
    EXPECT_EQ(tiny_square.count(), 3);  // loses at most one
}

TEST(OutlineScanner, CollinearKeptAndRotate) {
    Scanner s;
    point_list_t l = make_list({{0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}, {5, 0}});
    scanner_mark_collinear_kept(s.scanner, l, nullptr);
    EXPECT_EQ(l.points, (std::vector<point_t>{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));

    point_list_t marked = make_list({{0, 0}, {0, 10}, {3, 10}, {10, 10}, {10, 0}});
    const int32_t initial[] = {0, 0, 1, 0, 0};
    scanner_mark_collinear_kept(s.scanner, marked, initial);
    EXPECT_EQ(marked.points, (std::vector<point_t>{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));

    std::vector<point_t> pts{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    rotate_point_list(s.scanner, pts, 2);
    EXPECT_EQ(pts, (std::vector<point_t>{{3, 0}, {4, 0}, {5, 0}, {1, 0}, {2, 0}}));
}

TEST(OutlineScanner, ToleranceRemovesNearlyStraightVertices) {
    Scanner s;
    // A long side with a bump of 1 unit over 10000: under one degree.
    point_list_t l = make_list({{0, 0}, {0, 10000}, {5000, 10001}, {10000, 10000}, {10000, 0}});
    scan_outline_with_tolerance(1, 10000, 0, 0.0174532925199, s.scanner, l);
    EXPECT_EQ(l.points, (std::vector<point_t>{{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}}));
    point_list_t kept = make_list({{0, 0}, {0, 10000}, {5000, 10001}, {10000, 10000}, {10000, 0}});
    scan_outline_with_tolerance(1, 0, 0, 0.000174532925199, s.scanner, kept);
    EXPECT_EQ(kept.count(), 5);
    EXPECT_EQ(kept.max_y, 10001);
}

TEST(OutlineScanner, RepairKeepsResultOnlyWithinTwoPerCent) {
    struct Row {
        const char* name;
        int32_t w, s;
        bool accepted;
    };
    // Ratio (A1 - 2 s^2) / A1 with A1 = 100 w + 5000.
    for (const Row& r : {Row{"ratio 0.98 accepted", 50, 10, true}, Row{"ratio 0.979 refused", 370, 21, false}}) {
        SCOPED_TRACE(r.name);
        Scanner s;
        point_list_t l = bow_tie(r.w, r.s);
        scan_outline_with_tolerance(1, 0, 1, 1e-9, s.scanner, l);
        if (r.accepted) {
            EXPECT_EQ(l.points, (std::vector<point_t>{{0, 0}, {-r.w, 0}, {-r.w, 100}, {0, 100}, {100, 50}}));
        } else {
            EXPECT_EQ(l.points, bow_tie(r.w, r.s).points);
        }
        EXPECT_EQ(l.max_x, r.accepted ? 100 : 100 + 2 * r.s);
    }
}
