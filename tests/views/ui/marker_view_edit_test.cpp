// Mouse events of the marker view reach the active tool through the routing,
// with the mouse grabbed for the gesture and one undo step recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

#include "views/core/view_fixture.h"
#include "views/marker_view.h"
#include "views/overlap_dialog.h"
#include "views/tool_cursor.h"

namespace {

struct GestureTool : views::CViewTool {
    using CViewTool::CViewTool;
    std::vector<std::string> calls;
    std::vector<bool> grabbed;
    CMarkerView* view = nullptr;
    CPttn* piece = nullptr;
    void seen(const char* name) {
        calls.push_back(name);
        grabbed.push_back(QWidget::mouseGrabber() == view->viewport());
    }
    void OnMarkerLButtonDown(views::ToolView& v, unsigned f, CPoint p) override {
        CViewTool::OnMarkerLButtonDown(v, f, p);
        seen("down");
    }
    void OnMarkerMouseMove(views::ToolView&, unsigned flags, CPoint p) override {
        if (!(flags & views::MK_LBUTTON))
            return;
        seen("move");
        piece->MoveBy((p.x - m_ptDown.x) * 100 - (piece->m_rcOutline.left - 10000), 0, false);
    }
    void OnMarkerLButtonUp(views::ToolView& v, unsigned f, CPoint p) override {
        seen("up");
        view->document()->m_nPendingUndoType = 1;
        CViewTool::OnMarkerLButtonUp(v, f, p);
    }
};

void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST(MarkerViewEditing, GestureReachesTheToolWhileGrabbed) {
    auto settings = view_test::make_settings();
    view_test::MarkerFixture m{100000, 50000};
    CPttn& piece = m.place(10000, 10000, 5000, 5000);
    CMarkerView view{*settings};
    views::ToolContext tools;
    GestureTool* tool = nullptr;
    views::RegisterTools(tools, [&](int mode) -> std::unique_ptr<views::CViewTool> {
        if (mode != views::kToolSelect)
            return nullptr;
        auto t = std::make_unique<GestureTool>(mode);
        tool = t.get();
        return t;
    });
    tool->view = &view;
    tool->piece = &piece;
    view.set_tools(&tools);
    view.resize(1005, 505);
    view.SetDocument(&m.doc);
    view.show();
    std::vector<CPttn*> sel{&piece};
    m.doc.SelectOnMarker(&sel);

    QWidget* vp = view.viewport();
    send(vp, QEvent::MouseButtonPress, QPoint(120, 120), Qt::LeftButton, Qt::LeftButton);
    send(vp, QEvent::MouseMove, QPoint(130, 120), Qt::NoButton, Qt::LeftButton);
    send(vp, QEvent::MouseMove, QPoint(150, 120), Qt::NoButton, Qt::LeftButton);
    send(vp, QEvent::MouseButtonRelease, QPoint(150, 120), Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(tool->calls, (std::vector<std::string>{"down", "move", "move", "up"}));
    EXPECT_EQ(tool->grabbed, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(view.mouse_grabbed());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(piece.m_rcOutline.left, 13000);
    ASSERT_EQ(m.doc.m_arUndo.size(), 1u);
    EXPECT_EQ(m.doc.m_arUndo[0]->m_nType, 1);
    EXPECT_EQ(m.doc.m_arUndo[0]->m_before[0]->m_rcOutline.left, 10000);
}

TEST(OverlapDialog, ModeAndAmountInTheDisplayUnit) {
    auto settings = view_test::make_settings();
    settings->Unit.Length = 1;  // centimetres
    settings->Preferences.Overlap = 2;
    settings->Preferences.OverlapValue = 1260;  // 1.26 cm shows as 1
    COverlapDialog dialog(*settings);
    EXPECT_TRUE(dialog.radio(views::COverlapDlg::kRadioLargest)->isChecked());
    EXPECT_EQ(dialog.value_edit()->text(), "1");
    dialog.radio(views::COverlapDlg::kRadioAbove)->setChecked(true);
    dialog.value_edit()->setText("x");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);  // stays open
    EXPECT_EQ(settings->Preferences.OverlapValue, 1260);
    dialog.value_edit()->setText("3");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings->Preferences.Overlap, 1);
    EXPECT_EQ(settings->Preferences.OverlapValue, 3000);
}

}  // namespace

namespace {

TEST(ToolCursor, SystemShapesAndOwnImages) {
    EXPECT_EQ(ToolCursor(views::IDC_SIZEWE).shape(), Qt::SizeHorCursor);
    EXPECT_EQ(ToolCursor(views::IDC_SIZEALL).shape(), Qt::SizeAllCursor);
    for (int id : {385, 245, 202, 176, 136, 137, 399, 411, 439, 628, 635}) {
        const QCursor c = ToolCursor(id);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << id;
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32)) << id;
    }
    EXPECT_EQ(ToolCursor(999).shape(), Qt::CrossCursor);
}

}  // namespace
