#include "controls/grid_ctrl_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <filesystem>

#include "controls/core/table_grids.h"
#include "controls/history_combo_box.h"

namespace {

// The order dialog's size grid: number, size name, sets, reversed sets.
void fill_order_grid(COrderGridCtrl& grid) {
    grid.SetColumnCount(4);
    grid.SetRowCount(7);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetColumnValueType(2, controls::kValueInteger);
    grid.SetColumnValueType(3, controls::kValueInteger);
    const char* heads[] = {"", "Size", "Sets", "Reversed"};
    for (int c = 0; c < 4; ++c)
        grid.SetItemText(0, c, heads[c]);
    for (int r = 1; r < 7; ++r) {
        grid.SetItemText(r, 0, std::to_string(r));
        grid.SetItemText(r, 1, std::string(1, static_cast<char>('A' + r)));
        grid.SetItemText(r, 2, std::to_string(r * 2));
        grid.SetItemText(r, 3, "0");
    }
}

void send_key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

void click(QWidget* viewport, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

}  // namespace

TEST(GridCtrlWidget, TypedValueIsClampedAndDragFillsTheColumn) {
    COrderGridCtrl grid;
    fill_order_grid(grid);
    controls::GridCtrlWidget view(grid);
    view.resize(420, 260);
    view.show();
    QApplication::processEvents();

    // Row 2 has 4 sets: 12 reversed sets typed into the cell are cut to 4.
    const QModelIndex cell = view.grid_model()->index(2, 3);
    view.setCurrentIndex(cell);
    QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
    QApplication::sendEvent(&view, &one);
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
    QApplication::sendEvent(editor, &two);
    EXPECT_EQ(editor->text(), "12");
    send_key(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetItemText(2, 3), "4");
    EXPECT_EQ(view.grid_model()->data(cell, Qt::DisplayRole).toString(), "4");

    // Fixed cells open nothing.
    view.edit(view.grid_model()->index(0, 2));
    EXPECT_EQ(view.indexWidget(view.grid_model()->index(0, 2)), nullptr);

    // Press on row 5 of the sets column, release on row 2.
    const QRect from = view.visualRect(view.grid_model()->index(5, 2));
    const QRect to = view.visualRect(view.grid_model()->index(2, 2));
    click(view.viewport(), QEvent::MouseButtonPress, from.center());
    click(view.viewport(), QEvent::MouseButtonRelease, to.center());
    for (int r = 1; r < 7; ++r) {
        SCOPED_TRACE(r);
        const bool filled = r >= 2 && r <= 5;
        EXPECT_EQ(grid.GetItemText(r, 2), filled ? "10" : std::to_string(r * 2));
        EXPECT_EQ(view.selectionModel()->isSelected(view.grid_model()->index(r, 2)), filled);
    }

    const char* shot = std::getenv("VX_GRID_SCREENSHOT");
    if (shot && *shot)
        view.grab().save(QString::fromLocal8Bit(shot));
}

TEST(GridCtrlWidget, DropListAndHistoryEditors) {
    const auto folder = std::filesystem::temp_directory_path() / "vx_grid_widget_history";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    CCapModeGridCtrl grid;
    grid.SetColumnCount(5);
    grid.SetRowCount(3);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetColumnEditType(3, controls::kEditDropList);
    CGridCtrl plain(3, 3, 1, 1);
    plain.SetColumnEditType(2, controls::kEditHistory);
    plain.SetColumnHistory(2, "fabric.his");

    controls::GridCtrlWidget mode_view(grid, folder);
    controls::GridCtrlWidget plain_view(plain, folder);
    mode_view.show();
    plain_view.show();

    const QModelIndex mode_cell = mode_view.grid_model()->index(1, 3);
    mode_view.edit(mode_cell);
    auto* list = qobject_cast<QComboBox*>(mode_view.indexWidget(mode_cell));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    ASSERT_EQ(list->count(), 5);
    list->setCurrentIndex(2);
    send_key(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetItemText(1, 3), "交错");

    const QModelIndex history_cell = plain_view.grid_model()->index(1, 2);
    plain_view.edit(history_cell);
    auto* combo = qobject_cast<controls::CHistoryComboBox*>(plain_view.indexWidget(history_cell));
    ASSERT_NE(combo, nullptr);
    combo->setEditText("  Denim ");
    send_key(combo->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(plain.GetItemText(1, 2), "Denim");
    EXPECT_TRUE(std::filesystem::exists(folder / "fabric.his"));

    // Escape keeps the cell's text.
    const QModelIndex second = plain_view.grid_model()->index(2, 2);
    plain.SetItemText(2, 2, "Silk");
    plain_view.edit(second);
    combo = qobject_cast<controls::CHistoryComboBox*>(plain_view.indexWidget(second));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 1) << "the list holds the recorded text";
    combo->setEditText("Wool");
    send_key(combo->lineEdit(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(plain.GetItemText(2, 2), "Silk");
    std::filesystem::remove_all(folder);
}

TEST(GridCtrlWidget, ClickButtonTellsTheOwner) {
    struct Owner : controls::GridOwner {
        std::vector<std::pair<int, int>> clicked;
        void cell_button(int row, int col) override { clicked.emplace_back(row, col); }
    } owner;
    CGridCtrl grid(3, 3, 1, 1);
    grid.SetOwner(&owner);
    grid.SetCellButton(1, 2, true);
    controls::GridCtrlWidget view(grid);
    view.resize(300, 200);
    view.show();
    QApplication::processEvents();
    auto buttons = view.viewport()->findChildren<controls::CClickButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "...");
    const QPoint inside = buttons[0]->rect().center();
    click(buttons[0], QEvent::MouseButtonPress, inside);
    click(buttons[0], QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(owner.clicked, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST(GridCtrlWidget, HeaderPressThenTypingFillsTheColumn) {
    COrderGridCtrl grid;
    fill_order_grid(grid);
    controls::GridCtrlWidget view(grid);
    view.resize(420, 260);
    view.show();
    QApplication::processEvents();

    const QPoint header = view.visualRect(view.grid_model()->index(0, 2)).center();
    click(view.viewport(), QEvent::MouseButtonPress, header);
    click(view.viewport(), QEvent::MouseButtonRelease, header);
    ASSERT_TRUE(grid.GetColumnTyping());
    EXPECT_TRUE(view.selectionModel()->isSelected(view.grid_model()->index(6, 2)));

    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
    QApplication::sendEvent(&view, &seven);
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(view.grid_model()->index(1, 2)));
    ASSERT_NE(editor, nullptr);
    send_key(editor, Qt::Key_Return);
    QApplication::processEvents();
    for (int r = 1; r < 7; ++r)
        EXPECT_EQ(grid.GetItemText(r, 2), "7") << r;
}
