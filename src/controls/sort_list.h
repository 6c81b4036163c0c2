#pragma once
// A report list of text cells that sorts on a header click (numbers, dates
// day/month/year and text each in their own order) and offers the row
// operations of a file list: add, delete, move, swap, select.
#include <QHeaderView>
#include <QTableWidget>
#include <string_view>
#include <vector>

namespace controls {

// Row order of one column: numbers when both texts are all digits (an empty
// text counts), dates when both are dd/mm/yyyy, else the texts byte by byte.
// Deciding on both texts keeps the order the same whichever row comes first.
int compare_cells(std::string_view s1, std::string_view s2);
// Sort direction after a click on `column`: a second click on the sorted
// column reverses it, any other column starts ascending.
bool next_sort_ascending(int sorted_column, bool ascending, int column);

class CSortHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CSortHeaderCtrl(QWidget* parent = nullptr);

    void SetSortArrow(int column, bool ascending);
    int sort_column() const { return m_nSortColumn; }
    bool sort_ascending() const { return m_bSortAscending; }

    // Persistence: the item count, then each width. Loading sets the widths
    // only when the count is the current one.
    std::vector<int> SaveWidths() const;
    bool LoadWidths(const std::vector<int>& saved);

private:
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
};

class CSortListCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);

    // "name,120;size,60": one left-aligned column per pair.
    bool SetHeadings(const QString& headings);
    // Exactly one text per column; -1 (and nothing added) otherwise.
    int AddItem(const QStringList& texts);
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetItemCount() const { return rowCount(); }
    // The larger of the contents' width and the contents' and heading's + 10.
    void AutoSizeColumns();
    bool MoveUp(int first, int count = 1);
    bool MoveDown(int first, int count = 1);
    bool SwapRows(int a, int b);
    bool SelectRow(int row, bool clamp);
    bool UnselectRow(int row);
    bool IsRowSelected(int row) const;
    // First selected row after `after` (from row 0 when negative), -1 for none.
    int FindNextMarked(int after) const;
    void SetGridLines(bool on) { setShowGrid(on); }

    // As a click on the column's header does.
    void SortOnColumn(int column);
    CSortHeaderCtrl* header() const { return m_header; }

private:
    CSortHeaderCtrl* m_header;
    int m_nNumCols = 0;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
};

}  // namespace controls
