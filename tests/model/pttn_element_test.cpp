#include <gtest/gtest.h>

#include "model/pttn_element.h"
#include "test_pieces.h"

// Clone copies field by field to avoid a full copy's allocations, so a field
// added to the element and forgotten there would be lost on every placed copy.
TEST(PttnElement, CloneOfAllRowsEqualsTheSource) {
    CPttnElement notch(13);
    notch.m_listItems = {model_test::point(10, 20), model_test::point(30, 40, 2)};
    notch.m_arNo = std::vector<int32_t>{1, 2, 3};
    notch.m_arValue = std::vector<int32_t>{4, 5, 6};
    notch.m_arInSize = std::vector<int32_t>{1, 0, 1};
    notch.m_arOnOutline = std::vector<int32_t>{1, 1, 0};
    for (std::size_t i = 0; i < notch.m_arRowAttrs.size(); ++i)
        notch.m_arRowAttrs[i] = std::vector<int32_t>{static_cast<int32_t>(i), 7, 8};
    notch.m_arStripeMarkNo = std::vector<int32_t>{0, 9, 0};
    notch.m_single_attr1 = 250;
    notch.m_single_attr2 = 1;
    notch.m_bKeepTextSize = 1;
    notch.m_line_kind = 3;
    notch.m_bDone = 1;

    EXPECT_EQ(notch.Clone(-1), notch);

    const CPttnElement row1 = notch.Clone(1);
    EXPECT_EQ(row1.m_single_attr1, 250);
    EXPECT_EQ(row1.m_single_attr2, 1);
    EXPECT_EQ(row1.m_arNo, (std::vector<int32_t>{2}));
    EXPECT_EQ(row1.m_arInSize, (std::vector<int32_t>{0}));
}

TEST(PttnElement, MarkElementTypes) {
    for (const int type : {2, 3, 4, 13})
        EXPECT_TRUE(IsMarkElementType(type)) << type;
    for (const int type : {-1, 0, 1, 5, 12, 14})
        EXPECT_FALSE(IsMarkElementType(type)) << type;
}
