#pragma once
// The settings the marker drawing, the piece colours and the status figures
// read: four profile sections, the colour tables and the unit names. They
// refer into the program's settings, so a change there is seen at the next
// paint; nothing here is owned or written.
#include <array>
#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

#include "appcore/color_set.h"
#include "appcore/settings_sections.h"

namespace views {

struct ViewSettings {
    const appcore::UnitSection& Unit;
    const appcore::ShowItemsSection& ShowItems;
    const appcore::PreferencesSection& Preferences;
    const appcore::FontsSection& Fonts;
    const std::vector<CColorSetEntry>& m_arSchemeColors;
    const std::vector<CColorSetEntry>& m_arSizeColors;
    const std::array<std::string, 6>& m_strLengthUnitNames;

    // From the program's settings object (or anything holding these members
    // by the same names); it must outlive every ViewSettings made from it.
    template <class Settings>
        requires(!std::same_as<std::remove_cvref_t<Settings>, ViewSettings>)
    // Implicit: wherever the settings object is passed, its view is meant.
    ViewSettings(const Settings& s)
        : Unit(s.Unit),
          ShowItems(s.ShowItems),
          Preferences(s.Preferences),
          Fonts(s.Fonts),
          m_arSchemeColors(s.m_arSchemeColors),
          m_arSizeColors(s.m_arSizeColors),
          m_strLengthUnitNames(s.m_strLengthUnitNames) {}
};

}  // namespace views
