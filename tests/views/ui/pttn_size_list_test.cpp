#include "views/pttn_size_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/pttn_box_list.h"
#include "views/core/view_fixture.h"

namespace {

struct SizeListFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture m;
    QWidget view;
    CPttn* piece = nullptr;

    void SetUp() override {
        view.resize(300, 130);
        m.style->SetSizeCount(3);
        m.style->m_arSizeNames = {"S", "M", "L"};
        auto p = std::make_unique<CPttn>();
        p->SetRowCount(3);
        for (size_t i = 0; i < 3; ++i) {
            p->m_rows[i].size_index = static_cast<int32_t>(i);
            p->m_rows[i].remaining = i == 1 ? 0 : 3;
        }
        p->m_nCurRow = 2;
        p->m_box_cell_rect = CRect(75, 0, 150, 65);
        p->m_box_label_rect = CRect(75, 67, 150, 127);
        piece = m.style->AddPttn(std::move(p));
        m.doc.ActivateMarker(0);
        m.doc.m_pPttnBox->Rebuild();
    }
};

}  // namespace

TEST_F(SizeListFixture, ShownRowsMapToSizeRowsAndFollowTheCurrentRow) {
    settings->Marker.ShowZeroPttn = 0;
    CPttnSizeList list(*piece, *settings, &view);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentRow(), 1);  // size row 2 is the second shown row
    EXPECT_EQ(list.SizeRowAt(1), 2);
    EXPECT_EQ(list.SizeRowAt(2), -1);

    std::vector<int> chosen;
    QObject::connect(&list, &CPttnSizeList::size_row_chosen, [&](CPttn* p, int row) {
        EXPECT_EQ(p, piece);
        chosen.push_back(row);
    });
    list.setCurrentRow(0);
    EXPECT_EQ(piece->m_nCurRow, 0);
    EXPECT_EQ(chosen, std::vector<int>{0});

    // Refilling is no choice of the user's.
    piece->m_nCurRow = 2;
    list.Refill();
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(SizeListFixture, PlacingCreatesRegistersMovesAndHides) {
    CPttnBoxList& box = *m.doc.m_pPttnBox;
    PttnSizeLists lists(view, box, *settings);
    CPttnSizeList* list = lists.PlaceSizeListWindow(*piece, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), &view);
    EXPECT_EQ(list->geometry(), QRect(75, 67, 75, 60));
    EXPECT_EQ(box.FindByKey(list), piece);

    piece->m_box_label_rect = CRect(0, 67, 75, 127);
    EXPECT_EQ(lists.PlaceSizeListWindow(*piece, false), list);
    EXPECT_EQ(list->geometry().topLeft(), QPoint(0, 67));

    piece->m_box_cell_rect = CRect(-1, -1, -1, -1);
    lists.PlaceSizeListWindow(*piece, true);  // scrolling: out of view, left alone
    EXPECT_EQ(list->geometry().topLeft(), QPoint(0, 67));
    lists.PlaceSizeListWindow(*piece, false);
    EXPECT_EQ(list->geometry().topLeft(), QPoint(100000, 67));

    lists.destroy(piece);
    EXPECT_EQ(lists.find(piece), nullptr);
    EXPECT_EQ(box.FindByKey(list), nullptr);
}
