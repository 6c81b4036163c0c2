#pragma once
// The open dialog of the plot-file (HP-GL) and cutting-file (RS274D) import:
// besides the file it asks the length of one file unit, from a short list,
// and the smallest gap between graded sizes with its unit. The choices are
// kept in "Preferences" and stored whether the dialog ends with OK or Cancel.
#include <string>
#include <vector>

#include "appcore/settings_sections.h"

class CLoadPltFileDialog {
public:
    static constexpr int kPlotFile = 0;
    static constexpr int kCutFile = 1;

    // Unit sizes of the file kind, millimetres per file unit, in list order.
    const std::vector<std::string>& UnitEntries() const;
    // The filter the import sets for the file kind.
    std::string Filter() const;

    // Reads the stored choices into the fields the widgets show. A stored
    // index outside the list selects entry 0: the import needs a unit size.
    void OnInitDialog(const appcore::PreferencesSection& prefs);
    // Takes the shown values (unit text and gap text at most 40 characters)
    // into the results and stores the choices.
    void OnDestroy(appcore::PreferencesSection& prefs);

    int m_nFileKind = kPlotFile;
    std::string m_strUnitScale;  // result: the chosen unit size
    std::string m_strSizeGap;    // result: the size gap as typed

    // What the widgets show; the widget writes them back before OnDestroy.
    int m_unit_index = 0;
    std::string m_gap_text;
    int m_gap_unit = 0;  // 0 mm, 1 cm, 2 m, 3 inch, 4 foot, 5 yard
};
