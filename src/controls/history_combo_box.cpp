#include "controls/history_combo_box.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace controls {

CHistoryComboBox::CHistoryComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // The list shows the file; a typed text reaches it only through EndEdit.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
}

void CHistoryComboBox::BeginEdit(int row, int col, const QString& init_text, HistoryList history) {
    m_nRow = row;
    m_nCol = col;
    m_strInitText = init_text;
    m_history = std::move(history);
    m_history.Load();
    clear();
    for (const std::string& item : m_history.items())
        addItem(QString::fromStdString(item));
    setEditText(init_text);
}

std::string CHistoryComboBox::EndEdit() { return m_history.EndEdit(currentText().toStdString()); }

bool CHistoryComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit edit_done();
            return true;
        }
        if (key == Qt::Key_Escape) {
            setEditText(m_strInitText);
            emit edit_done();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace controls
