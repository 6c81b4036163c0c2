#include "views/pttn_size_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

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
    CPttnSizeList list(*piece, *settings, nullptr, &view);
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
    PttnSizeLists lists(view, m.doc, *settings);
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

namespace {

// Three box pieces of three sizes side by side, each with its size list.
struct DragFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture m;
    QWidget view;
    std::unique_ptr<PttnSizeLists> lists;
    std::vector<CPttn*> pieces;
    std::vector<CPttnSizeList*> size_lists;

    void SetUp() override {
        view.resize(300, 130);
        m.style->SetSizeCount(3);
        m.style->m_arSizeNames = {"S", "M", "L"};
        for (int k = 0; k < 3; ++k) {
            auto p = std::make_unique<CPttn>();
            p->m_int_c = k;
            p->SetRowCount(3);
            for (size_t i = 0; i < 3; ++i) {
                p->m_rows[i].size_index = static_cast<int32_t>(i);
                p->m_rows[i].remaining = 3;
            }
            p->m_box_cell_rect = CRect(75 * k, 0, 75 * k + 75, 40);
            p->m_box_label_rect = CRect(75 * k, 42, 75 * k + 75, 128);
            pieces.push_back(m.style->AddPttn(std::move(p)));
        }
        m.doc.ActivateMarker(0);
        m.doc.m_pPttnBox->Rebuild();
        m.doc.m_box.cell_width = 75;
        lists = std::make_unique<PttnSizeLists>(view, m.doc, *settings);
        for (CPttn* p : pieces)
            size_lists.push_back(lists->PlaceSizeListWindow(*p, false));
    }

    void mouse(CPttnSizeList* list, QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier,
               Qt::MouseButton pressed = Qt::LeftButton) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : pressed;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(pressed);
        QMouseEvent e(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), button, held, keys);
        QApplication::sendEvent(list->viewport(), &e);
    }
    QPoint row_point(CPttnSizeList* list, int row) const { return {5, row * list->row_height() + 1}; }

    std::vector<int> marks() const {
        std::vector<int> out;
        for (const CPttn* p : pieces)
            for (const PttnRow& r : p->m_rows)
                out.push_back(r.box_selected);
        return out;
    }
};

}  // namespace

TEST_F(DragFixture, ClickMarksOnlyTheClickedSizeAndSelectsThePiece) {
    pieces[0]->m_rows[2].box_selected = 1;
    mouse(size_lists[1], QEvent::MouseButtonPress, row_point(size_lists[1], 1));
    mouse(size_lists[1], QEvent::MouseButtonRelease, row_point(size_lists[1], 1));
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(pieces[1]->m_nCurRow, 1);
    EXPECT_EQ(m.doc.m_pPttnBox->m_pSelPttn, pieces[1]);
    EXPECT_EQ(lists->m_active, size_lists[1]);
}

TEST_F(DragFixture, CtrlDragInvertsAcrossListsAndShiftExtendsFromTheAnchor) {
    pieces[1]->m_rows[0].box_selected = 1;
    CPttnSizeList* a = size_lists[0];
    const int h = a->row_height();
    mouse(a, QEvent::MouseButtonPress, row_point(a, 0), Qt::ControlModifier);
    mouse(a, QEvent::MouseMove, QPoint(75 + 5, h + 1), Qt::ControlModifier);
    // While dragging, the rectangle is lit with the marks inverted.
    EXPECT_EQ(size_lists[1]->item(0)->background(), size_lists[1]->palette().base());
    EXPECT_EQ(size_lists[1]->item(1)->background(), size_lists[1]->palette().highlight());
    mouse(a, QEvent::MouseButtonRelease, QPoint(75 + 5, h + 1), Qt::ControlModifier);
    EXPECT_EQ(marks(), (std::vector<int>{1, 1, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(lists->m_drag.on);

    // Shift alone on the third list: from the anchor (first list, row 0) to
    // here, every other mark cleared.
    mouse(size_lists[2], QEvent::MouseButtonPress, row_point(size_lists[2], 0), Qt::ShiftModifier);
    mouse(size_lists[2], QEvent::MouseButtonRelease, row_point(size_lists[2], 0), Qt::ShiftModifier);
    EXPECT_EQ(marks(), (std::vector<int>{1, 0, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(m.doc.m_pPttnBox->m_pSelPttn, pieces[0]);  // Shift alone picks nothing
}

TEST_F(DragFixture, DoubleClickOrSingleClickSettingAsksForACopy) {
    std::vector<int> asked;
    for (CPttnSizeList* list : size_lists)
        QObject::connect(list, &CPttnSizeList::size_row_activated, [&](CPttn*, int row) { asked.push_back(row); });
    CPttnSizeList* b = size_lists[1];
    mouse(b, QEvent::MouseButtonPress, row_point(b, 2));
    mouse(b, QEvent::MouseButtonRelease, row_point(b, 2));
    EXPECT_TRUE(asked.empty());
    mouse(b, QEvent::MouseButtonDblClick, row_point(b, 2));
    EXPECT_EQ(asked, std::vector<int>{2});

    settings->Preferences.SingleClickPttnList = 1;
    mouse(b, QEvent::MouseButtonPress, row_point(b, 0));
    EXPECT_EQ(asked, (std::vector<int>{2, 0}));
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(DragFixture, RightButtonNestsMarkedSizesOrMarksWithSingleClicks) {
    int nest_asked = 0;
    for (CPttnSizeList* list : size_lists)
        QObject::connect(list, &CPttnSizeList::quick_nest_requested, [&](CPttn*) { ++nest_asked; });
    CPttnSizeList* c = size_lists[2];
    pieces[2]->m_rows[1].box_selected = 1;
    mouse(c, QEvent::MouseButtonPress, row_point(c, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(nest_asked, 0);  // not a marked size
    mouse(c, QEvent::MouseButtonPress, row_point(c, 1), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(nest_asked, 1);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 0}));

    settings->Preferences.SingleClickPttnList = 1;
    mouse(c, QEvent::MouseButtonPress, row_point(c, 2), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(nest_asked, 1);
    EXPECT_EQ(pieces[2]->m_nCurRow, 2);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
}
