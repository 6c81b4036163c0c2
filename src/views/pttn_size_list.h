#pragma once
// The size list under a piece-box cell: one row per shown size of the piece
// with the number still to place. The current size row is the list's
// current row; the sizes marked for quick nesting are lit. A press starts a
// drag rectangle that may reach across the lists of neighbouring cells
// (Ctrl inverts marks, Ctrl+Shift sets them, Shift alone extends the last
// drag); a double click (or, with "SingleClickPttnList", a single one)
// asks for a copy of the size. The right button on a marked size asks for
// the marked sizes to be nested; with "SingleClickPttnList" it marks the
// size under it alone instead.
//
// PttnSizeLists keeps the lists of all box pieces as children of the piece
// box view, holds their shared drag, and tells the document's box list which
// list is whose.
#include <QListWidget>
#include <unordered_map>
#include <vector>

#include "geometry/rect.h"
#include "views/core/size_list_rows.h"

class CMarkerAppSettings;
class CMarkerDoc;
class CPttn;
class PttnSizeLists;

class CPttnSizeList : public QListWidget {
    Q_OBJECT
public:
    // Control id the box view's notifications use for every size list.
    static constexpr int kControlId = 1;

    // Neither is owned; both must outlive the list. `owner` (may be null)
    // shares the drag with the other lists of the box.
    CPttnSizeList(CPttn& piece, const CMarkerAppSettings& settings, PttnSizeLists* owner, QWidget* parent);

    CPttn* piece() const { return m_piece; }
    // Rows again from the piece: shown size rows, texts, marks, and the
    // current row on the piece's current size row.
    void Refill();
    // Makes visible position `visible` the current row and scrolls to it.
    void SetSelectedRow(int visible);
    // The piece's size row at a visible position; -1 for none.
    int SizeRowAt(int visible) const;
    const std::vector<int>& row_map() const { return m_row_map; }
    // Lights the rows as the marks and a running drag say.
    void DrawRows();
    int top_row() const;
    int row_height() const;

signals:
    // The user made another row current.
    void size_row_chosen(CPttn* piece, int size_row);
    // A copy of the size is asked for (double click, or single click with
    // "SingleClickPttnList").
    void size_row_activated(CPttn* piece, int size_row);
    // The right button on a marked size: the marked sizes are to be nested.
    void quick_nest_requested(CPttn* piece);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void on_current_row(int visible);
    void right_button(int y);
    bool show_zero() const;

    CPttn* m_piece;
    const CMarkerAppSettings& m_settings;
    PttnSizeLists* m_owner;
    std::vector<int> m_row_map;
    bool m_filling = false;
};

class PttnSizeLists {
public:
    // None is owned; the lists are children of `view`, which keeps this as a
    // member so the lists go before the view deletes its children.
    PttnSizeLists(QWidget& view, CMarkerDoc& doc, const CMarkerAppSettings& settings);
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

    // The box pieces shown, in box order, and a piece's index among them
    // (-1 when hidden).
    std::vector<CPttn*> shown_pieces() const;
    int piece_index(const CPttn* piece) const;
    // The size list picked last: its piece becomes the box's selected piece.
    void select(CPttnSizeList& list);
    // The drag rectangle written into the marks of all shown pieces.
    void apply_range();
    void clear_marks();
    void repaint_lists();
    int cell_width() const;

    views::SizeRangeDrag m_drag;
    CPttnSizeList* m_active = nullptr;  // the list clicked last

private:
    QWidget& m_view;
    CMarkerDoc& m_doc;
    const CMarkerAppSettings& m_settings;
    std::unordered_map<const CPttn*, CPttnSizeList*> m_lists;  // children of m_view
};
