#include <gtest/gtest.h>

#include <string>

#include "engine/model/marker_execute.h"

// Keys past three digits are written in full: the relation parser reads any
// digit run, and a clipped number would name another layer.
TEST(LayerRelationText, TermsForRowAndColumnKeys) {
    struct Row { int row, column; std::string want; };
    for (const Row& r : {Row{0, 0, "0o0"}, Row{1, 0, "(0o0)+(1c0)"}, Row{0, 1, "(0o0)+(0i1)"},
                         Row{2, 1, "(0o0)+(0i1)+((1c0)+(2c0))"}}) {
        EXPECT_EQ(qlk::layer_relation_text(r.row, r.column), r.want) << r.row << " " << r.column;
    }
    const std::string wide = qlk::layer_relation_text(1000, 1001);
    EXPECT_NE(wide.find("+(0i1001))+("), std::string::npos);
    EXPECT_EQ(wide.substr(wide.size() - 10), "+(1000c0))");
}
