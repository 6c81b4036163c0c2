#include "model/decimals.h"

#include <gtest/gtest.h>

TEST(Decimals, FormatDoubleTrimsZerosUnlessAsked) {
    struct Row { double value; int decimals; bool keep; const char* want; };
    for (const Row& r : {Row{1.5, 2, false, "1.5"}, Row{1.0, 2, false, "1"}, Row{1.0, 2, true, "1.00"},
                         Row{100.0, 0, false, "100"}, Row{120.0, 1, false, "120"}, Row{2.6, -1, false, "3"},
                         Row{-3.14159, 3, false, "-3.142"}, Row{0.004, 2, false, "0"}, Row{1e6, 2, true, "1000000.00"}}) {
        SCOPED_TRACE(r.want);
        EXPECT_EQ(FormatDouble(r.value, r.decimals, r.keep), r.want);
    }
}
