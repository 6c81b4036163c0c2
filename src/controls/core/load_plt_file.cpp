#include "controls/core/load_plt_file.h"

#include "controls/core/char_count.h"

namespace {

constexpr size_t kMaxText = 40;
constexpr int kUnitCount = 6;

}  // namespace

const std::vector<std::string>& CLoadPltFileDialog::UnitEntries() const {
    static const std::vector<std::string> kPlot{"0.025", "0.01", "0.0254"};
    static const std::vector<std::string> kCut{"0.1", "0.254", "0.01", "0.0254"};
    return m_nFileKind == kCutFile ? kCut : kPlot;
}

std::string CLoadPltFileDialog::Filter() const {
    if (m_nFileKind == kCutFile)
        return "(*.plt;*.cut)|*.PLT;*.CUT|PLT(*.plt)|*.plt|CUT(*.cut)|*.cut|All file(*.*)|*.*||";
    return "(*.plt;*.HP2)|*.PLT;*.HP2|PLT(*.plt)|*.plt|HP2(*.HP2)|*.HP2|All file(*.*)|*.*||";
}

void CLoadPltFileDialog::OnInitDialog(const appcore::PreferencesSection& prefs) {
    const int stored = m_nFileKind == kCutFile ? prefs.UnitIndex274D : prefs.UnitIndexHPGL;
    m_unit_index = stored >= 0 && stored < static_cast<int>(UnitEntries().size()) ? stored : 0;
    m_gap_text = prefs.SizeGap;
    m_gap_unit = prefs.UnitIndexSizeGap >= 0 && prefs.UnitIndexSizeGap < kUnitCount ? prefs.UnitIndexSizeGap : 0;
}

void CLoadPltFileDialog::OnDestroy(appcore::PreferencesSection& prefs) {
    const auto& units = UnitEntries();
    if (m_unit_index >= 0 && m_unit_index < static_cast<int>(units.size()))
        m_strUnitScale = controls::FirstChars(units[static_cast<size_t>(m_unit_index)], kMaxText);
    const std::string gap = controls::FirstChars(m_gap_text, kMaxText);
    if (!gap.empty())
        m_strSizeGap = gap;
    (m_nFileKind == kCutFile ? prefs.UnitIndex274D : prefs.UnitIndexHPGL) = m_unit_index;
    prefs.UnitIndexSizeGap = m_gap_unit;
    prefs.SizeGap = m_strSizeGap;
}
