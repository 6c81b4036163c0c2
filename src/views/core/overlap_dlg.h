#pragma once
// The overlap check's dialog ("IDD_OVERLAP_DLG"): how to check (mark every
// overlapping piece, pieces overlapping by more than an amount, the largest
// overlap) and the amount in the display length unit. The mode is kept in
// "Preferences"/"Overlap" and the amount, in hundredths of a millimetre, in
// "Preferences"/"OverlapValue".
#include <string>

class CMarkerAppSettings;

namespace views {

class COverlapDlg {
public:
    static constexpr const char* kDialogId = "IDD_OVERLAP_DLG";
    static constexpr int kTemplate = 491;
    // Controls: the three mode radios, the amount edit and the unit label.
    static constexpr int kRadioMark = 1671;
    static constexpr int kRadioAbove = 1162;
    static constexpr int kRadioLargest = 1163;
    static constexpr int kEditValue = 1262;
    static constexpr int kStaticUnit = 1220;

    explicit COverlapDlg(CMarkerAppSettings& settings);

    // The remembered mode and the stored amount, rounded to a whole number
    // of the display unit.
    void OnInitDialog();
    // Takes the mode and the amount typed (display unit); false, nothing
    // stored, when the text is no number or the amount is negative.
    bool OnOK();

    int m_nMode = 0;        // 0 mark, 1 above the amount, 2 largest
    std::string m_strValue;  // the amount as shown and typed
    std::string m_strUnit;   // the display unit's name

private:
    CMarkerAppSettings& m_settings;
};

}  // namespace views
