#include "controls/sort_list.h"

#include <algorithm>

namespace controls {
namespace {

bool all_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_date(std::string_view s) {
    if (s.size() != 10 || s[2] != '/' || s[5] != '/')
        return false;
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (s[i] < '0' || s[i] > '9')
            return false;
    }
    return true;
}

// Digit strings of any length compared as numbers, without overflow.
int compare_digits(std::string_view a, std::string_view b) {
    while (!a.empty() && a.front() == '0')
        a.remove_prefix(1);
    while (!b.empty() && b.front() == '0')
        b.remove_prefix(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace

int compare_cells(std::string_view s1, std::string_view s2) {
    if (all_digits(s1) && all_digits(s2))
        return compare_digits(s1, s2);
    if (is_date(s1) && is_date(s2)) {
        for (auto [at, len] : {std::pair<size_t, size_t>{6, 4}, {3, 2}, {0, 2}}) {
            if (const int r = compare_digits(s1.substr(at, len), s2.substr(at, len)))
                return r;
        }
        return 0;
    }
    const int r = s1.compare(s2);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

bool next_sort_ascending(int sorted_column, bool ascending, int column) {
    return column != sorted_column || !ascending;
}

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CSortHeaderCtrl::SetSortArrow(int column, bool ascending) {
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    setSortIndicatorShown(true);
    setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    viewport()->update();
}

std::vector<int> CSortHeaderCtrl::SaveWidths() const {
    std::vector<int> out{count()};
    for (int i = 0; i < count(); ++i)
        out.push_back(sectionSize(i));
    return out;
}

bool CSortHeaderCtrl::LoadWidths(const std::vector<int>& saved) {
    if (saved.empty() || saved[0] != count() || saved.size() != static_cast<size_t>(count()) + 1)
        return false;
    for (int i = 0; i < count(); ++i)
        resizeSection(i, saved[static_cast<size_t>(i) + 1]);
    return true;
}

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTableWidget(parent), m_header(new CSortHeaderCtrl(this)) {
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    connect(m_header, &QHeaderView::sectionClicked, this, &CSortListCtrl::SortOnColumn);
}

bool CSortListCtrl::SetHeadings(const QString& headings) {
    for (const QString& pair : headings.split(';', Qt::SkipEmptyParts)) {
        const qsizetype comma = pair.lastIndexOf(',');
        if (comma < 0)
            return false;
        bool ok = false;
        const int width = pair.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok || width < 0)
            return false;
        setColumnCount(m_nNumCols + 1);
        auto* item = new QTableWidgetItem(pair.left(comma));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setHorizontalHeaderItem(m_nNumCols, item);
        setColumnWidth(m_nNumCols, width);
        ++m_nNumCols;
    }
    return true;
}

int CSortListCtrl::AddItem(const QStringList& texts) {
    if (texts.size() != m_nNumCols || m_nNumCols == 0)
        return -1;
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < m_nNumCols; ++c)
        setItem(row, c, new QTableWidgetItem(texts[c]));
    return row;
}

bool CSortListCtrl::DeleteItem(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    removeRow(row);
    return true;
}

void CSortListCtrl::DeleteAllItems() { setRowCount(0); }

bool CSortListCtrl::SetItemText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
    return true;
}

QString CSortListCtrl::GetItemText(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void CSortListCtrl::AutoSizeColumns() {
    for (int c = 0; c < columnCount(); ++c) {
        const int contents = sizeHintForColumn(c);
        const int with_heading = std::max(contents, m_header->sectionSizeHint(c)) + 10;
        setColumnWidth(c, std::max(contents, with_heading));
    }
}

bool CSortListCtrl::MoveUp(int first, int count) {
    if (count < 0)
        return MoveDown(first, -count);
    for (int i = first; i > first - count; --i) {
        if (!SwapRows(i, i - 1))
            return false;
    }
    return true;
}

bool CSortListCtrl::MoveDown(int first, int count) {
    if (count < 0)
        return MoveUp(first, -count);
    for (int i = first; i < first + count; ++i) {
        if (!SwapRows(i, i + 1))
            return false;
    }
    return true;
}

bool CSortListCtrl::SwapRows(int a, int b) {
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount())
        return false;
    if (a == b)
        return true;
    const bool selected_a = IsRowSelected(a);
    const bool selected_b = IsRowSelected(b);
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* ia = takeItem(a, c);
        QTableWidgetItem* ib = takeItem(b, c);
        setItem(a, c, ib);
        setItem(b, c, ia);
    }
    selected_b ? SelectRow(a, false) : UnselectRow(a);
    selected_a ? SelectRow(b, false) : UnselectRow(b);
    return true;
}

bool CSortListCtrl::SelectRow(int row, bool clamp) {
    if (rowCount() == 0)
        return false;
    if (row < 0 || row >= rowCount()) {
        if (!clamp)
            return false;
        row = std::clamp(row, 0, rowCount() - 1);
    }
    selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

bool CSortListCtrl::UnselectRow(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

bool CSortListCtrl::IsRowSelected(int row) const { return selectionModel()->isRowSelected(row, QModelIndex()); }

int CSortListCtrl::FindNextMarked(int after) const {
    for (int row = std::max(after + 1, 0); row < rowCount(); ++row) {
        if (IsRowSelected(row))
            return row;
    }
    return -1;
}

void CSortListCtrl::SortOnColumn(int column) {
    if (column < 0 || column >= columnCount())
        return;
    m_bSortAscending = next_sort_ascending(m_nSortColumn, m_bSortAscending, column);
    m_nSortColumn = column;
    m_header->SetSortArrow(column, m_bSortAscending);

    struct Row {
        std::vector<QTableWidgetItem*> items;
        std::string key;
        bool selected;
    };
    std::vector<Row> rows;
    for (int r = 0; r < rowCount(); ++r) {
        Row row{{}, GetItemText(r, column).toStdString(), IsRowSelected(r)};
        for (int c = 0; c < columnCount(); ++c)
            row.items.push_back(takeItem(r, c));
        rows.push_back(std::move(row));
    }
    const bool ascending = m_bSortAscending;
    std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& x, const Row& y) {
        return ascending ? compare_cells(x.key, y.key) < 0 : compare_cells(y.key, x.key) < 0;
    });
    clearSelection();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < columnCount(); ++c)
            setItem(r, c, rows[r].items[c]);
        if (rows[r].selected)
            SelectRow(r, false);
    }
}

}  // namespace controls
