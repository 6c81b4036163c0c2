#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "output/output_order.h"

using output::COrderRecord;

namespace {

COrderRecord piece(int l, int t, int r, int b) {
    COrderRecord rec;
    rec.rect = CRect(l, t, r, b);
    rec.points = {{l, t}, {r, t}, {r, b}, {l, b}};
    return rec;
}

std::vector<int> orders(const std::vector<COrderRecord>& records) {
    std::vector<int> out;
    for (const COrderRecord& r : records)
        out.push_back(r.output_order);
    return out;
}

// Knife travel from one piece's start point to the next, in output order.
double travel(const std::vector<COrderRecord>& records) {
    std::vector<int> by_order(records.size());
    std::iota(by_order.begin(), by_order.end(), 0);
    std::sort(by_order.begin(), by_order.end(),
              [&](int a, int b) { return records[a].output_order < records[b].output_order; });
    double sum = 0;
    for (size_t i = 1; i < by_order.size(); ++i) {
        const CPoint a = records[by_order[i - 1]].points[records[by_order[i - 1]].start_index];
        const CPoint b = records[by_order[i]].points[records[by_order[i]].start_index];
        sum += std::hypot(double(a.x) - b.x, double(a.y) - b.y);
    }
    return sum;
}

}  // namespace

TEST(OutputOrder, FourSweeps) {
    // Two bands of 1000 along x, two pieces above each other in each.
    const std::vector<COrderRecord> four{piece(0, 0, 400, 400), piece(0, 600, 400, 1000), piece(1000, 0, 1400, 400),
                                         piece(1000, 600, 1400, 1000)};
    struct Case {
        int mode;
        std::vector<int> want;
    };
    const Case cases[] = {
        {0, {2, 1, 3, 4}},  // from the left, starting at the bottom
        {1, {3, 4, 2, 1}},  // from the right, bottom
        {2, {1, 2, 4, 3}},  // from the left, top
        {3, {4, 3, 1, 2}},  // from the right, top
        {4, {0, 0, 0, 0}},  // none
    };
    for (const Case& c : cases) {
        std::vector<COrderRecord> records = four;
        COutputOrderer().Run(records, 1000, c.mode, 10.0, 2147483647.0, 2147483647.0, 2147483647.0, 0);
        EXPECT_EQ(orders(records), c.want) << "mode " << c.mode;
        // Small pieces first with the default limits changes nothing: all are small.
        std::vector<COrderRecord> small = four;
        COutputOrderer().Run(small, 1000, c.mode, 10.0, 2147483647.0, 2147483647.0, 2147483647.0, 1);
        EXPECT_EQ(orders(small), c.want) << "mode " << c.mode;
    }
}

TEST(OutputOrder, NotReadyOrSingle) {
    std::vector<COrderRecord> records{piece(0, 0, 10, 10), piece(20, 0, 30, 10)};
    records[1].start_index = -1;
    records[0].output_order = 5;
    COutputOrderer().Run(records, 1000, 0, 1, 1, 1, 1, 0);
    EXPECT_EQ(orders(records), (std::vector<int>{5, 0}));

    std::vector<COrderRecord> one{piece(0, 0, 10, 10)};
    COutputOrderer().Run(one, 2147483647, 0, 1, 1, 1, 1, 0);
    EXPECT_EQ(one[0].output_order, 1);
    EXPECT_EQ(CPointSetProcessor::PolygonArea(one[0].points), 100.0);
}

TEST(OutputOrder, PieceCrossingABandEndFollowsThatBand) {
    std::vector<COrderRecord> records{piece(0, 0, 300, 100), piece(900, 200, 1300, 300), piece(1100, 0, 1200, 100),
                                      piece(2100, 0, 2200, 100)};
    COutputOrderer().Run(records, 1000, 0, 1, 2147483647.0, 2147483647.0, 2147483647.0, 0);
    EXPECT_EQ(records[0].output_order, 1);
    EXPECT_EQ(records[1].output_order, 2);
    EXPECT_EQ(records[3].output_order, 4);
}

TEST(OutputOrder, NeverLongerThanListOrder) {
    std::mt19937 rng(99);
    for (int layout = 0; layout < 30; ++layout) {
        std::vector<COrderRecord> records;
        const int cols = 2 + layout % 5;
        const int rows = 1 + layout % 4;
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
                records.push_back(piece(c * 700, r * 500, c * 700 + 600, r * 500 + 400));
        std::shuffle(records.begin(), records.end(), rng);
        for (size_t i = 0; i < records.size(); ++i)
            records[i].output_order = static_cast<int>(i) + 1;
        const double listed = travel(records);
        COutputOrderer().Run(records, 2147483647, layout % 4, 10, 2147483647.0, 2147483647.0, 2147483647.0, 0);
        std::vector<int> got = orders(records);
        std::sort(got.begin(), got.end());
        std::vector<int> all(records.size());
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(got, all) << "layout " << layout;
        EXPECT_LE(travel(records), listed) << "layout " << layout;
    }
}
