#include "controls/grid_ctrl_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>

#include "controls/history_combo_box.h"
#include "platform/paths.h"

namespace controls {

GridTableModel::GridTableModel(CGridCtrl& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid), m_rows(grid.GetRowCount()), m_cols(grid.GetColumnCount()) {}

int GridTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int GridTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(m_grid.GetItemText(index.row(), index.column()));
    case Qt::BackgroundRole:
        if (m_grid.IsCellFixed(index.row(), index.column()))
            return QApplication::palette().button();
        return {};
    case Qt::TextAlignmentRole:
        if (m_grid.IsCellFixed(index.row(), index.column()))
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (m_grid.IsCellFixed(index.row(), index.column()))
        return Qt::ItemIsEnabled;
    // Whether an editor really opens is the grid's decision, asked when the
    // editor is created.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const std::string text = value.toString().toStdString();
    if (m_grid.GetColumnTyping())
        m_grid.TypeIntoColumn(index.column(), text);
    else
        m_grid.OnEndEditCell(index.row(), index.column(), text);
    reload();
    return true;
}

void GridTableModel::reload() {
    if (m_rows != m_grid.GetRowCount() || m_cols != m_grid.GetColumnCount()) {
        beginResetModel();
        m_rows = m_grid.GetRowCount();
        m_cols = m_grid.GetColumnCount();
        endResetModel();
        return;
    }
    if (m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

GridCellDelegate::GridCellDelegate(CGridCtrl& grid, std::filesystem::path history_folder, QObject* parent)
    : QStyledItemDelegate(parent), m_grid(grid), m_history_folder(std::move(history_folder)) {}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    const int row = index.row();
    const int col = index.column();
    const char32_t typed = m_typed;
    m_typed = 0;
    switch (m_grid.OnEditCell(row, col, typed)) {
    case GridEditor::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    case GridEditor::DropList: {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        // The size-exchange grid fills the list of its focus row.
        m_grid.SetFocusCell(row, col);
        std::vector<std::string> entries;
        m_grid.OnFillDropList(col, entries);
        for (const std::string& entry : entries)
            list->addItem(QString::fromStdString(entry));
        return list;
    }
    case GridEditor::History: {
        auto* combo = new CHistoryComboBox(parent);
        auto* self = const_cast<GridCellDelegate*>(this);
        connect(combo, &CHistoryComboBox::edit_done, self, [self, combo] {
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        HistoryList history(history_file_path(m_history_folder, m_grid.GetColumnHistory(col)));
        combo->BeginEdit(row, col, QString::fromStdString(m_grid.GetItemText(row, col)), std::move(history));
        return combo;
    }
    case GridEditor::None:
        break;
    }
    return nullptr;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = QString::fromStdString(m_grid.GetItemText(index.row(), index.column()));
    if (qobject_cast<CHistoryComboBox*>(editor))
        return;  // BeginEdit set it
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        const int at = list->findText(text);
        if (at >= 0)
            list->setCurrentIndex(at);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(text);
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    QString text;
    if (auto* combo = qobject_cast<CHistoryComboBox*>(editor))
        text = QString::fromStdString(combo->EndEdit());
    else if (auto* list = qobject_cast<QComboBox*>(editor))
        text = list->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        text = edit->text();
    else
        return;
    model->setData(index, text, Qt::EditRole);
}

void GridCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    QRect rect = option.rect;
    // The history list stays open below its cell.
    if (qobject_cast<QComboBox*>(editor))
        rect.setHeight(std::max(rect.height(), editor->sizeHint().height()));
    editor->setGeometry(rect);
}

CClickButton::CClickButton(CGridCtrl& grid, int row, int col, QWidget* parent)
    : QPushButton(QStringLiteral("..."), parent), m_grid(grid), m_row(row), m_col(col) {
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
}

void CClickButton::mouseReleaseEvent(QMouseEvent* event) {
    // The release goes to the owner only; the button's own click handling
    // would repeat it.
    setDown(false);
    if (rect().contains(event->position().toPoint()))
        m_grid.ClickCellButton(m_row, m_col);
    event->accept();
}

class GridViewHook : public GridView {
public:
    explicit GridViewHook(GridCtrlWidget& widget) : m_widget(widget) {}
    void repaint() override { m_widget.show_cells(); }
    void auto_size() override { m_widget.fit_contents(); }

private:
    GridCtrlWidget& m_widget;
};

GridCtrlWidget::GridCtrlWidget(CGridCtrl& grid, QWidget* parent)
    : GridCtrlWidget(grid, platform::data_folder(), parent) {}

GridCtrlWidget::GridCtrlWidget(CGridCtrl& grid, std::filesystem::path history_folder, QWidget* parent)
    : QTableView(parent), m_grid(grid), m_hook(std::make_unique<GridViewHook>(*this)),
      m_model(new GridTableModel(grid, this)), m_delegate(new GridCellDelegate(grid, std::move(history_folder), this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid.SetView(m_hook.get());
    place_buttons();
}

GridCtrlWidget::~GridCtrlWidget() { m_grid.SetView(nullptr); }

void GridCtrlWidget::reload() {
    m_model->reload();
    place_buttons();
    mirror_selection();
}

void GridCtrlWidget::show_cells() {
    m_model->reload();
    viewport()->update();
}

void GridCtrlWidget::fit_contents() {
    m_model->reload();
    resizeColumnsToContents();
    resizeRowsToContents();
}

std::pair<int, int> GridCtrlWidget::cell_at(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {-1, -1};
    return {index.row(), index.column()};
}

void GridCtrlWidget::mirror_selection() {
    if (m_selection_seen == m_grid.selection_generation())
        return;
    m_selection_seen = m_grid.selection_generation();
    QItemSelection selection;
    for (const auto& [row, col] : m_grid.selected_cells()) {
        const QModelIndex index = m_model->index(row, col);
        selection.select(index, index);
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    const auto [row, col] = m_grid.GetFocusCell();
    if (row >= 0)
        selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::NoUpdate);
}

void GridCtrlWidget::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    const auto [row, col] = cell_at(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_grid.OnLButtonDown(row, col);
        mirror_selection();
    }
}

void GridCtrlWidget::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const auto [row, col] = cell_at(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_grid.OnLButtonUp(row, col);
    else if (event->button() == Qt::RightButton)
        m_grid.OnRButtonUp(row, col);
    mirror_selection();
}

void GridCtrlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto [row, col] = cell_at(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_grid.OnLButtonDblClk(row, col);
    QTableView::mouseDoubleClickEvent(event);
}

void GridCtrlWidget::keyPressEvent(QKeyEvent* event) {
    // Column typing: the entry starts in the first data row of the focus
    // column and the grid spreads it down the column.
    if (m_grid.GetColumnTyping() && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        const int col = m_grid.GetFocusCell().second >= 0 ? m_grid.GetFocusCell().second : currentIndex().column();
        const int row = m_grid.GetFixedRowCount();
        if (col >= 0 && row < m_grid.GetRowCount())
            setCurrentIndex(m_model->index(row, col));
    }
    QTableView::keyPressEvent(event);
}

bool GridCtrlWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        m_delegate->set_typed(text.isEmpty() ? 0 : text.toUcs4().value(0));
    }
    return QTableView::edit(index, trigger, event);
}

void GridCtrlWidget::updateGeometries() {
    QTableView::updateGeometries();
    place_buttons();
}

void GridCtrlWidget::place_buttons() {
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        if (!m_grid.HasCellButton(it->first.first, it->first.second)) {
            delete it->second;
            it = m_buttons.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [row, col] : m_grid.cell_buttons()) {
        if (!m_grid.IsValid(row, col))
            continue;
        CClickButton*& button = m_buttons[{row, col}];
        if (!button) {
            button = new CClickButton(m_grid, row, col, viewport());
            button->show();
        }
        const QRect cell = visualRect(m_model->index(row, col));
        const int side = std::min(cell.height(), 24);
        button->setGeometry(cell.right() - side + 1, cell.top(), side, cell.height());
    }
}

}  // namespace controls
