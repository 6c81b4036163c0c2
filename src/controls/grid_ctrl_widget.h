#pragma once
// The table grid on screen: a QTableView over the plain CGridCtrl. Fixed rows
// and columns are ordinary cells drawn like headers, so every cell the
// pointer reaches has the grid's own row and column. The grid decides which
// editor opens (controls/core/grid_ctrl.h); the delegate only builds it.
#include <QAbstractTableModel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <filesystem>
#include <map>
#include <memory>

#include "controls/core/grid_ctrl.h"

namespace controls {

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridTableModel(CGridCtrl& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An editor's text: through the grid's edit end (or column typing).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Shows the grid's cells again; a changed row or column count resets.
    void reload();
    CGridCtrl& grid() const { return m_grid; }

private:
    CGridCtrl& m_grid;
    int m_rows = 0;
    int m_cols = 0;
};

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // History files of the combo editors are looked up in `history_folder`.
    GridCellDelegate(CGridCtrl& grid, std::filesystem::path history_folder, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The character that started the edit, handed to OnEditCell.
    void set_typed(char32_t typed) { m_typed = typed; }

private:
    CGridCtrl& m_grid;
    std::filesystem::path m_history_folder;
    mutable char32_t m_typed = 0;
};

// The "..." button over a cell: a release on it tells the grid's owner.
class CClickButton : public QPushButton {
    Q_OBJECT
public:
    CClickButton(CGridCtrl& grid, int row, int col, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CGridCtrl& m_grid;
    int m_row;
    int m_col;
};

class GridCtrlWidget : public QTableView {
    Q_OBJECT
public:
    // The grid must outlive the widget. History files default to the data folder.
    explicit GridCtrlWidget(CGridCtrl& grid, QWidget* parent = nullptr);
    GridCtrlWidget(CGridCtrl& grid, std::filesystem::path history_folder, QWidget* parent = nullptr);
    ~GridCtrlWidget() override;

    using QTableView::edit;
    CGridCtrl& grid() const { return m_grid; }
    GridTableModel* grid_model() const { return m_model; }
    // After the dialog changed rows, columns or texts directly.
    void reload();
    // The view's cell under a point of the viewport: (-1, -1) for none.
    std::pair<int, int> cell_at(const QPoint& pos) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void updateGeometries() override;

private:
    friend class GridViewHook;
    void show_cells();
    void fit_contents();
    void mirror_selection();
    void place_buttons();

    CGridCtrl& m_grid;
    std::unique_ptr<GridView> m_hook;
    GridTableModel* m_model;
    GridCellDelegate* m_delegate;
    unsigned m_selection_seen = 0;
    std::map<std::pair<int, int>, CClickButton*> m_buttons;
};

}  // namespace controls
