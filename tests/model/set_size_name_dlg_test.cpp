#include "model/set_size_name_dlg.h"

#include <gtest/gtest.h>

TEST(SetSizeNameDlg, EveryNameIsNeeded) {
    CSetSizeNameDlg dlg(3);
    ASSERT_EQ(dlg.m_names.size(), 3u);
    dlg.m_names = {"S", "", "L"};
    const Status refused = dlg.validate();
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message_id(), CSetSizeNameDlg::kEmptyNameMessage);
    EXPECT_EQ(refused.detail(), "1");
    dlg.m_names[1] = "M";
    EXPECT_TRUE(dlg.validate());
    EXPECT_TRUE(CSetSizeNameDlg(0).validate());
}
