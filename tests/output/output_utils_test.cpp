#include <gtest/gtest.h>

#include "output/output_utils.h"

using namespace output;

TEST(OutputUtils, SortIndicesByValue) {
    struct Row { const char* name; std::vector<double> values; std::vector<int32_t> before, after; };
    for (const Row& r : {Row{"three", {3.0, 1.0, 2.0}, {7}, {1, 2, 0}},
                         Row{"ties keep their order", {1.0, 1.0, 0.5}, {}, {2, 0, 1}},
                         Row{"two append", {2.0, 1.0}, {9}, {9, 1, 0}},
                         Row{"one", {4.0}, {5, 6}, {0}},
                         Row{"none leaves the array", {}, {5}, {5}}}) {
        SCOPED_TRACE(r.name);
        std::vector<int32_t> indices = r.before;
        SortIndicesByValue(r.values.data(), static_cast<int>(r.values.size()), indices);
        EXPECT_EQ(indices, r.after);
    }
}

TEST(OutputUtils, TrimTrailingZeros) {
    struct Row { const char* in; const char* out; };
    for (const Row& r : {Row{"1.500", "1.5"}, Row{"2.000", "2"}, Row{"100", "100"}, Row{".0", ""},
                         Row{"10.", "10"}, Row{"0.050", "0.05"}}) {
        SCOPED_TRACE(r.in);
        std::string text = r.in;
        TrimTrailingZeros(text);
        EXPECT_EQ(text, r.out);
    }
}
