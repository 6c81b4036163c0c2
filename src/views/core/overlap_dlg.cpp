#include "views/core/overlap_dlg.h"

#include <algorithm>
#include <charconv>

#include "appcore/marker_app_settings.h"
#include "appcore/units.h"
#include "geometry/rounding.h"

namespace views {

COverlapDlg::COverlapDlg(CMarkerAppSettings& settings) : m_settings(settings) {}

void COverlapDlg::OnInitDialog() {
    const int unit = m_settings.Unit.Length;
    m_nMode = std::clamp(m_settings.Preferences.Overlap, 0, 2);
    const double shown = appcore::units_to_length(m_settings.Preferences.OverlapValue, unit);
    m_strValue = std::to_string(geometry::RoundToInt(shown));
    m_strUnit = m_settings.m_strLengthUnitNames[static_cast<size_t>(std::clamp(unit, 0, 5))];
}

bool COverlapDlg::OnOK() {
    double value = 0.0;
    const char* first = m_strValue.data();
    const char* last = first + m_strValue.size();
    while (first < last && *first == ' ')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || first == end || value < 0.0)
        return false;
    m_settings.Preferences.Overlap = std::clamp(m_nMode, 0, 2);
    m_settings.Preferences.OverlapValue = appcore::length_to_units(value, m_settings.Unit.Length);
    return true;
}

}  // namespace views
