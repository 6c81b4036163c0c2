#include "appcore/marker_app_settings.h"

#include <utility>

#include "appcore/settings_password.h"
#include "appcore/text_util.h"
#include "appcore/units.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/string_table.h"

namespace appcore {

SettingsFiles SettingsFiles::program_files() {
    return {platform::settings_file("VX-YQM.ini"), platform::settings_file("color.set"),
            platform::settings_file("toolbar.set"), platform::data_folder() / "private" / "VX-YQM.credentials"};
}

SettingsFiles SettingsFiles::in_folder(const std::filesystem::path& folder) {
    return {folder / "VX-YQM.ini", folder / "color.set", folder / "toolbar.set",
            folder / "private" / "VX-YQM.credentials"};
}

namespace {

// The six names of a unit table by code; a code outside 0..5 names unit 0,
// as the conversions treat it.
const std::string& unit_name(const std::array<std::string, 6>& names, int code) {
    return names[code >= 0 && code < 6 ? static_cast<size_t>(code) : 0];
}

constexpr std::string_view kSecretSection = "Preferences";
constexpr std::string_view kSecretKey = "SQLPassword";

// Files of a few kilobytes; anything larger is not ours.
constexpr std::uintmax_t kMaxSetFileBytes = 16u << 20;

}  // namespace
}  // namespace appcore

CMarkerAppSettings::CMarkerAppSettings() : CMarkerAppSettings(appcore::SettingsFiles::program_files()) {}

CMarkerAppSettings::CMarkerAppSettings(appcore::SettingsFiles files) : m_files(std::move(files)) {
    // The load of an empty profile sets every key's default; the key list is
    // the one place that holds them.
    read_profile(platform::IniFile{});
}

void CMarkerAppSettings::load_unit_names() {
    static constexpr std::array<int, 6> kWeightIds = {20277, 20278, 20279, 20280, 20281, 20393};
    for (size_t i = 0; i < 6; ++i) {
        m_strLengthUnitNames[i] = platform::strings().get(20265 + static_cast<int>(i));
        m_strAreaUnitNames[i] = platform::strings().get(20271 + static_cast<int>(i));
        m_strWeightUnitNames[i] = platform::strings().get(kWeightIds[i]);
    }
}

void CMarkerAppSettings::LoadSettings() {
    LoadToolbarLayout();
    load_unit_names();
    const platform::IniFile ini(m_files.profile);
    read_profile(ini);
    load_credentials(std::exchange(Preferences.SQLPassword, std::string()));
    m_strLengthUnit = appcore::unit_name(m_strLengthUnitNames, Unit.Length);
    m_strAreaUnit = appcore::unit_name(m_strAreaUnitNames, Unit.Square);
    m_strWeightUnit = appcore::unit_name(m_strWeightUnitNames, Unit.Weight);
    m_strWeightPerAreaUnit = appcore::unit_name(m_strWeightUnitNames, Unit.WpaWeight) + "/" +
                             appcore::unit_name(m_strAreaUnitNames, Unit.WpaArea);
}

Status CMarkerAppSettings::SaveSettings() {
    // Re-read the file so that sections written by others (window placement,
    // bar layout, language) survive.
    platform::IniFile ini(m_files.profile);
    write_profile(ini);
    Status profile = ini.save();
    Status credentials = save_credentials();
    return profile ? credentials : profile;
}

// Older versions kept the password in the profile or in an owner-only file;
// either is moved into the secret store once and deleted, so that no copy in
// the clear stays behind.
void CMarkerAppSettings::load_credentials(const std::string& from_profile) {
    namespace fs = std::filesystem;
    std::string legacy;
    bool found = !from_profile.empty();
    legacy = from_profile;
    std::error_code ec;
    if (fs::exists(m_files.credentials, ec)) {
        const platform::IniFile file(m_files.credentials);
        if (file.has_key(appcore::kSecretSection, appcore::kSecretKey)) {
            legacy = file.get_string(appcore::kSecretSection, appcore::kSecretKey);
            found = true;
        }
    }
    if (found && !legacy.empty() && m_secrets->write(appcore::kSecretKey, legacy)) {
        Preferences.SQLPassword = legacy;
        fs::remove(m_files.credentials, ec);
        if (!from_profile.empty()) {
            platform::IniFile ini(m_files.profile);
            ini.delete_key(appcore::kSecretSection, appcore::kSecretKey);
            (void)ini.save();
        }
        return;
    }
    auto stored = m_secrets->read(appcore::kSecretKey);
    Preferences.SQLPassword = stored && *stored ? **stored : std::string();
}

Status CMarkerAppSettings::save_credentials() const {
    if (Preferences.SQLPassword.empty())
        return m_secrets->remove(appcore::kSecretKey);
    return m_secrets->write(appcore::kSecretKey, Preferences.SQLPassword);
}

std::string CMarkerAppSettings::DecodeLineBreaks(std::string_view text) const {
    return appcore::replace_all(text, Other.Version >= 211 ? "&~" : "&R", "\r\n");
}

std::string CMarkerAppSettings::EncodeLineBreaks(std::string_view text) {
    return appcore::replace_all(text, "\r\n", "&~");
}

double CMarkerAppSettings::UnitsToLength(double internal) const {
    return appcore::units_to_length(internal, Unit.Length);
}

double CMarkerAppSettings::UnitsToLengthIn(double internal, int length_code) {
    return appcore::units_to_length(internal, length_code);
}

int32_t CMarkerAppSettings::LengthToUnits(double value) const {
    return appcore::length_to_units(value, Unit.Length);
}

int32_t CMarkerAppSettings::LengthInToUnits(double value, int length_code) {
    return appcore::length_to_units(value, length_code);
}

double CMarkerAppSettings::UnitsToArea(double internal) const {
    return appcore::units_to_area(internal, Unit.Square);
}

double CMarkerAppSettings::AreaToUnits(double value) const { return appcore::area_to_units(value, Unit.Square); }

double CMarkerAppSettings::GramsToWeight(double grams) const {
    return appcore::grams_to_weight(grams, Unit.Weight);
}

double CMarkerAppSettings::WeightPerAreaToInternal(double value) const {
    return appcore::weight_per_area_to_internal(value, Unit.WpaWeight, Unit.WpaArea);
}

double CMarkerAppSettings::InternalToWeightPerArea(double internal) const {
    return appcore::internal_to_weight_per_area(internal, Unit.WpaWeight, Unit.WpaArea);
}

bool CMarkerAppSettings::LoadColorScheme() {
    const auto bytes = platform::read_file(m_files.color_set, appcore::kMaxSetFileBytes);
    if (!bytes)
        return false;
    auto read = appcore::read_color_set(*bytes);
    if (!read)
        return false;
    appcore::ColorSetContents& c = *read;
    m_arSchemeColors.insert(m_arSchemeColors.end(), c.scheme.begin(), c.scheme.end());
    m_arSizeColors.insert(m_arSizeColors.end(), c.sizes.begin(), c.sizes.end());
    m_arStyleColors.insert(m_arStyleColors.end(), c.styles.begin(), c.styles.end());
    std::copy(c.set_colors.begin(), c.set_colors.end(), g_crSetColors.begin());
    return true;
}

void CMarkerAppSettings::SetDefaultColors() {
    for (size_t i = 0; i < appcore::kDefaultSchemeColorCount; ++i)
        m_arSchemeColors.push_back({appcore::scheme_color_name(i), appcore::default_scheme_color(i), {}});
}

bool CMarkerAppSettings::SaveColorScheme() const {
    const std::string bytes = appcore::write_color_set(m_arSchemeColors, m_arSizeColors, m_arStyleColors,
                                                       g_crSetColors);
    return platform::write_file_atomically(m_files.color_set, bytes).is_ok();
}

bool CMarkerAppSettings::LoadToolbarLayout() {
    const auto bytes = platform::read_file(m_files.toolbar_set, appcore::kMaxSetFileBytes);
    return bytes && appcore::read_toolbar_set(*bytes, m_arToolbarTools).is_ok();
}

bool CMarkerAppSettings::SaveToolbarLayout() const {
    return platform::write_file_atomically(m_files.toolbar_set, appcore::write_toolbar_set(m_arToolbarTools))
        .is_ok();
}

bool CMarkerAppSettings::CheckSettingsPassword(std::string_view typed, std::string_view legacy_scrambled) {
    std::string& stored = Preferences.strUseSysPwd;
    if (appcore::is_password_record(stored))
        return appcore::verify_password_record(stored, typed);
    // An old scrambled value: compare it the old way once, then replace it.
    if (legacy_scrambled.empty() || legacy_scrambled != stored)
        return false;
    stored = appcore::make_password_record(typed);
    return true;
}

void CMarkerAppSettings::SetSettingsPassword(std::string_view typed) {
    Preferences.bUseSysPwd = 1;
    Preferences.strUseSysPwd = appcore::make_password_record(typed);
}

void CMarkerAppSettings::ClearSettingsPassword() {
    Preferences.bUseSysPwd = 0;
    Preferences.strUseSysPwd.clear();
}
