#pragma once
// The window of the overlap check's dialog; the logic is views::COverlapDlg.
#include <QDialog>

#include "views/core/overlap_dlg.h"

class QLineEdit;
class QRadioButton;
class QLabel;

class COverlapDialog : public QDialog {
    Q_OBJECT
public:
    COverlapDialog(CMarkerAppSettings& settings, QWidget* parent = nullptr);

    views::COverlapDlg& logic() { return m_dlg; }
    // The radio buttons and the edit, by their control ids.
    QRadioButton* radio(int id) const;
    QLineEdit* value_edit() const { return m_value; }

    void accept() override;

private:
    views::COverlapDlg m_dlg;
    QRadioButton* m_radios[3] = {};
    QLineEdit* m_value = nullptr;
    QLabel* m_unit = nullptr;
};
