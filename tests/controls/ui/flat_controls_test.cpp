#include "controls/flat_combo.h"
#include "controls/tool_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

using namespace controls;

TEST(FlatCombo, FrameFollowsHoverPerControl) {
    EXPECT_EQ(flat_combo_frame(true, false, false), FlatFrame::Normal);
    EXPECT_EQ(flat_combo_frame(true, true, false), FlatFrame::Hot);
    EXPECT_EQ(flat_combo_frame(true, true, true), FlatFrame::Pushed);
    EXPECT_EQ(flat_combo_frame(false, true, true), FlatFrame::Disabled);

    QWidget window;
    auto* first = new CFlatComboBox(&window);
    auto* second = new CFlatComboBox(&window);
    second->move(0, 40);
    window.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(first, &enter);
    EXPECT_EQ(first->frame(), FlatFrame::Hot);
    // Straight onto the second box: it lights up before the first hears of the exit.
    QApplication::sendEvent(second, &enter);
    EXPECT_EQ(second->frame(), FlatFrame::Hot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(first, &leave);
    EXPECT_EQ(first->frame(), FlatFrame::Normal);
    EXPECT_EQ(second->frame(), FlatFrame::Hot);
    second->setEnabled(false);
    EXPECT_EQ(second->frame(), FlatFrame::Disabled);
    // Painting every state runs without trouble.
    QImage image(first->size(), QImage::Format_RGB32);
    first->render(&image);
    second->render(&image);
}

TEST(ToolBar, ButtonFrames) {
    EXPECT_EQ(tool_button_frame(true, true, false), ButtonFrame::Raised);
    EXPECT_EQ(tool_button_frame(true, false, false), ButtonFrame::Face);
    EXPECT_EQ(tool_button_frame(true, true, true), ButtonFrame::Sunken);
    EXPECT_EQ(tool_button_frame(false, true, false), ButtonFrame::None);
}

TEST(ToolBar, OwnerPaintHookReplacesTheButtonsPainting) {
    CToolBarEx bar("tools");
    QAction* action = bar.addAction("Go");
    bar.addSeparator();
    bar.addAction("Stop")->setEnabled(false);
    int asked = 0;
    bar.set_owner_paint([&](QPainter& p, const QStyleOptionToolButton& option, const QWidget*) {
        ++asked;
        if (option.text != "Go")
            return false;
        p.fillRect(option.rect, Qt::red);
        return true;
    });
    bar.resize(200, 32);
    bar.show();
    QImage image(bar.size(), QImage::Format_RGB32);
    bar.render(&image);
    EXPECT_GE(asked, 2);
    QWidget* go = bar.widgetForAction(action);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(image.pixelColor(go->geometry().center()), QColor(Qt::red));
}

TEST(ToolBar, ComboToolBarCarriesItsCombo) {
    CComboToolBar bar("markers");
    bar.combo().addItem("M1");
    EXPECT_EQ(bar.combo().parentWidget(), &bar);
    EXPECT_EQ(bar.combo().count(), 1);
}

TEST(ToolTip, LandsOnePixelRightAndDownAndStaysOutsideIfAsked) {
    QWidget owner;
    owner.setGeometry(100, 100, 200, 100);
    owner.show();
    CToolTip tip(&owner);
    EXPECT_EQ(tip.SetText("12.50 cm"), 8);
    tip.ShowAt(QPoint(10, 20));
    EXPECT_TRUE(tip.IsShown());
    EXPECT_EQ(tip.geometry().topLeft(), owner.mapToGlobal(QPoint(11, 21)));
    const QSize extent = tip.GetTextExtent();
    EXPECT_EQ(tip.size(), QSize(extent.width() + 7, extent.height() + 2));
    // Near the right edge it is not pulled back inside the owner.
    tip.ShowAt(QPoint(195, 20));
    EXPECT_EQ(tip.geometry().topLeft(), owner.mapToGlobal(QPoint(196, 21)));
    EXPECT_FALSE(tip.isActiveWindow());
    tip.Hide();
    EXPECT_FALSE(tip.IsShown());
}
