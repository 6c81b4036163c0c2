#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "controls/color_list_box.h"
#include "controls/core/list_rules.h"
#include "controls/drag_and_drop_list_box.h"

using controls::CColorListBox;
using controls::CDragAndDropListBox;

namespace {

void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

struct DragList {
    CDragAndDropListBox list;
    int changes = 0;
    explicit DragList(int lines) {
        for (int i = 0; i < lines; ++i)
            list.addItem(QString("line%1").arg(i));
        list.resize(200, 120);
        list.show();
        QApplication::processEvents();
        QObject::connect(&list, &CDragAndDropListBox::sel_change, [this] { ++changes; });
    }
    QPoint center(int line) { return list.visualItemRect(list.item(line)).center(); }
    void drag(int from, QPoint to, bool release = true) {
        QWidget* vp = list.viewport();
        mouse(vp, QEvent::MouseButtonPress, center(from), Qt::LeftButton);
        mouse(vp, QEvent::MouseMove, to, Qt::LeftButton);
        if (release)
            mouse(vp, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    QStringList texts() {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text();
        return out;
    }
};

}  // namespace

TEST(ColorListBox, ItemsRunDownColumnsAndEditTheirEntry) {
    std::array<uint32_t, 64> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint32_t>(i);
    CColorListBox box(nullptr, &table);
    box.resize(160, 160);
    EXPECT_EQ(box.item_color(1), 8u);
    EXPECT_EQ(box.item_at(box.item_rect(1).center()), 1);
    EXPECT_EQ(box.item_rect(1).topLeft(), QPoint(0, 20)) << "second item of the first column";

    int asked_with = -1;
    std::optional<uint32_t> answer;
    box.set_color_chooser([&](uint32_t old) {
        asked_with = static_cast<int>(old);
        return answer;
    });
    EXPECT_FALSE(box.EditItem(1));
    EXPECT_EQ(asked_with, 8);
    EXPECT_EQ(table[8], 8u) << "cancel leaves the entry";

    answer = 0x00ff00u;
    mouse(&box, QEvent::MouseButtonDblClick, box.item_rect(1).center(), Qt::LeftButton);
    EXPECT_EQ(table[8], 0x00ff00u);
    EXPECT_EQ(box.current_item(), 1);
}

TEST(ColorNameListBox, KeepsTheColourOfEachName) {
    controls::CColorNameListBox box;
    EXPECT_EQ(box.AddColor("Fabric edge", 0x0000ffu), 0);
    EXPECT_EQ(box.AddColor("Selected", 0xff0000u), 1);
    EXPECT_EQ(box.GetColor(1), 0xff0000u);
    box.SetColor(1, 0x123456u);
    EXPECT_EQ(box.GetColor(1), 0x123456u);
    EXPECT_EQ(controls::qcolor_from_colorref(0x0080ff00u), QColor(0, 255, 128));
}

TEST(DragAndDropListBox, DragsMoveLinesBelowTheLock) {
    DragList d(5);
    d.drag(3, d.center(1));
    EXPECT_EQ(d.texts(), (QStringList{"line0", "line3", "line1", "line2", "line4"}));
    EXPECT_EQ(d.list.currentRow(), 1);
    EXPECT_EQ(d.changes, 1);

    d.drag(1, d.center(4));
    EXPECT_EQ(d.texts(), (QStringList{"line0", "line1", "line2", "line3", "line4"}));
    EXPECT_EQ(d.list.currentRow(), 3);

    d.drag(0, d.center(3));
    EXPECT_EQ(d.texts()[0], "line0") << "the locked line stays";
    EXPECT_EQ(d.changes, 3);

    const QRect last = d.list.visualItemRect(d.list.item(4));
    const QStringList before = d.texts();
    d.drag(2, QPoint(last.center().x(), std::min(last.bottom() + 8, d.list.viewport()->height() - 2)));
    EXPECT_EQ(d.texts(), before) << "below the last line";
    EXPECT_EQ(d.changes, 4);

    d.drag(2, QPoint(10, d.list.viewport()->height() + 40));
    EXPECT_EQ(d.texts(), before) << "outside";
    EXPECT_EQ(d.changes, 4);
}

TEST(DragAndDropListBox, AutoScrollsFasterFartherOut) {
    DragList d(30);
    const int h = d.list.line_height();
    d.drag(2, QPoint(10, d.list.viewport()->height() + 2 * h + 1), false);
    EXPECT_EQ(d.list.scroll_interval(), 250 / 3);
    EXPECT_EQ(d.list.drop_index(), 30) << "the first tick from below the last line stays at the end";
    mouse(d.list.viewport(), QEvent::MouseMove, d.center(5), Qt::LeftButton);
    EXPECT_EQ(d.list.scroll_interval(), 0);
    mouse(d.list.viewport(), QEvent::MouseButtonRelease, d.center(5), Qt::NoButton);
}

TEST(DragAndDropListBox, LineColours) {
    EXPECT_EQ(controls::inverse_color(0x0080ff00u), 0x007f00ffu);
    DragList d(2);
    d.list.SetItemColor(1, 0x0080ff00u);
    EXPECT_EQ(d.list.GetItemColor(1), 0x0080ff00u);
    EXPECT_EQ(d.list.GetItemColor(0), 0u);
}
