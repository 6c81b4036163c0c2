#pragma once
// The combo editor of a grid column with a history: its list holds the texts
// typed into the column before. Enter ends the edit; Escape puts the text
// back as it was and ends it.
#include <QComboBox>
#include <string>

#include "controls/core/history_list.h"

namespace controls {

class CHistoryComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CHistoryComboBox(QWidget* parent = nullptr);

    // Remembers the cell and fills the list from the column's history.
    void BeginEdit(int row, int col, const QString& init_text, HistoryList history);
    // The trimmed text; a new one is added to the history file.
    std::string EndEdit();

    int row() const { return m_nRow; }
    int col() const { return m_nCol; }

signals:
    // Enter or Escape: the grid should take the text and close the editor.
    void edit_done();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nRow = -1;
    int m_nCol = -1;
    QString m_strInitText;
    HistoryList m_history;
};

}  // namespace controls
