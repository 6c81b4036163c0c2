#pragma once
// The size list under a piece-box cell: one row per shown size of the piece
// with the number still to place. The current size row is the list's
// current row; the sizes marked for quick nesting are its selected rows.
//
// PttnSizeLists keeps the lists of all box pieces as children of the piece
// box view and tells the document's box list which list is whose.
#include <QListWidget>
#include <unordered_map>
#include <vector>

#include "geometry/rect.h"

class CMarkerAppSettings;
class CPttn;
class CPttnBoxList;

class CPttnSizeList : public QListWidget {
    Q_OBJECT
public:
    // Control id the box view's notifications use for every size list.
    static constexpr int kControlId = 1;

    // Neither is owned; both must outlive the list.
    CPttnSizeList(CPttn& piece, const CMarkerAppSettings& settings, QWidget* parent);

    CPttn* piece() const { return m_piece; }
    // Rows again from the piece: shown size rows, texts, marks, and the
    // current row on the piece's current size row.
    void Refill();
    // Makes visible position `visible` the current row and scrolls to it.
    void SetSelectedRow(int visible);
    // The piece's size row at a visible position; -1 for none.
    int SizeRowAt(int visible) const;
    const std::vector<int>& row_map() const { return m_row_map; }

signals:
    // The user made another row current.
    void size_row_chosen(CPttn* piece, int size_row);

private:
    void on_current_row(int visible);

    CPttn* m_piece;
    const CMarkerAppSettings& m_settings;
    std::vector<int> m_row_map;
    bool m_filling = false;
};

class PttnSizeLists {
public:
    // None is owned; the lists are children of `view`, which keeps this as a
    // member so the lists go before the view deletes its children.
    PttnSizeLists(QWidget& view, CPttnBoxList& box, const CMarkerAppSettings& settings);
    ~PttnSizeLists();
    PttnSizeLists(const PttnSizeLists&) = delete;
    PttnSizeLists& operator=(const PttnSizeLists&) = delete;

    // CPttn::PlaceSizeListWindow: creates the piece's list at its size-list
    // rectangle or moves it there (see views::PlaceSizeListRect for the
    // scrolling and hidden-piece rules). Returns the list, null when none.
    CPttnSizeList* PlaceSizeListWindow(CPttn& piece, bool scrolling);
    CPttnSizeList* find(const CPttn* piece) const;
    // Destroys one piece's list (its cell is laid out again later) or all.
    void destroy(const CPttn* piece);
    void clear();

private:
    QWidget& m_view;
    CPttnBoxList& m_box;
    const CMarkerAppSettings& m_settings;
    std::unordered_map<const CPttn*, CPttnSizeList*> m_lists;  // children of m_view
};
