#pragma once
// The plot-file and cutting-file open dialog: below the file-type row one
// row with the unit-size list, the size-gap edit and its unit list.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <array>
#include <string>

#include "appcore/settings_sections.h"
#include "controls/core/load_plt_file.h"

namespace controls {

class LoadPltFileWidget : public QFileDialog {
    Q_OBJECT
public:
    // `dlg.m_nFileKind` chooses the lists and the filter; the results land in
    // `dlg` and the choices in `prefs` when the dialog closes, after OK or
    // Cancel alike.
    LoadPltFileWidget(CLoadPltFileDialog& dlg, appcore::PreferencesSection& prefs,
                      const std::array<std::string, 6>& unit_names, const QString& folder, QWidget* parent = nullptr);
    ~LoadPltFileWidget() override;

    QComboBox* unit_list() const { return m_units; }
    QLineEdit* gap_edit() const { return m_gap; }
    QComboBox* gap_unit_list() const { return m_gap_unit; }

private:
    CLoadPltFileDialog& m_dlg;
    appcore::PreferencesSection& m_prefs;
    QComboBox* m_units;
    QLineEdit* m_gap;
    QComboBox* m_gap_unit;
};

}  // namespace controls
