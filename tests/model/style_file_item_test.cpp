#include <gtest/gtest.h>

#include "model/pttn.h"
#include "model/style.h"
#include "model/style_file_item.h"
#include "test_pieces.h"

using namespace model_test;

TEST(StyleFileItem, TakesTheCopysPlacement) {
    struct Row {
        const char* name;
        bool on_marker;
        bool fabric_split;
        int32_t size_index;
        CStyleFileItem expected;
    };
    const CRect box(120, 40, 1120, 540);
    for (const Row& r : {
             Row{"on the marker", true, false, 1, {1, box, 17, 1, "S1", 90.0, "shell", 1}},
             Row{"buffer marker, split fabrics", false, true, 1, {0, box, 17, 1, "S1", 90.0, "-blue", 1}},
             Row{"size the style lacks", true, false, 5, {1, box, 17, 5, "", 90.0, "shell", 1}},
         }) {
        SCOPED_TRACE(r.name);
        auto style = make_style(2);
        CPttn* piece = add_piece(*style, {rectangle(1000, 500), rectangle(1000, 500)});
        piece->m_piece_id = 17;
        piece->m_strFabric = "shell";
        piece->m_strFabricKind = "-blue";
        auto copy = piece->CloneRows(1, true);
        copy->m_rows[0].size_index = r.size_index;
        copy->m_rcBuffer = box;
        copy->m_dAngle = 90.0;
        copy->m_bMirrored = 1;
        EXPECT_EQ(model::make_style_file_item(*copy, r.on_marker, r.fabric_split), r.expected);
    }
}
