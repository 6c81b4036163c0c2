#pragma once
// The persistent settings of the application object, without Qt. The Qt
// program's CMarkerApp derives from this class, so code that says
// theApp.Other.ComboWidth or theApp.LoadSettings() reaches it unchanged.
//
// LoadSettings reads everything once at start-up; SaveSettings writes it all
// back once at close. In between the members are the live settings, read and
// changed directly; nothing reaches the file before the save.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appcore/color_set.h"
#include "platform/log_font.h"
#include "appcore/settings_sections.h"
#include "platform/result.h"
#include "platform/secret_store.h"

namespace platform {
class IniFile;
}

namespace appcore {

// Where the settings files live; the default constructor takes the program's
// own ("VX-YQM.ini", "color.set", "toolbar.set" through platform::settings_file).
// The database login password is kept in the secret store, never in a file;
// `credentials` names the owner-only file older versions kept it in, which the
// load moves into the store once and deletes.
struct SettingsFiles {
    std::filesystem::path profile;
    std::filesystem::path color_set;
    std::filesystem::path toolbar_set;
    std::filesystem::path credentials;

    static SettingsFiles program_files();
    static SettingsFiles in_folder(const std::filesystem::path& folder);
};

// Upper bound on "Projector" / "ProjectorCount": more screens than this is damage.
inline constexpr int32_t kMaxProjectors = 64;

}  // namespace appcore

class CMarkerAppSettings {
public:
    // Every setting starts at its default.
    CMarkerAppSettings();
    explicit CMarkerAppSettings(appcore::SettingsFiles files);

    const appcore::SettingsFiles& files() const { return m_files; }
    // Where "SQLPassword" is kept; a session-only store until the program
    // gives its keyring (before LoadSettings). Shared: the connection dialog
    // and the database thread read it too.
    void set_secret_store(std::shared_ptr<platform::SecretStore> store) { m_secrets = std::move(store); }
    platform::SecretStore& secret_store() { return *m_secrets; }

    // Reads "toolbar.set", the unit names and the whole profile, applying the
    // load's corrections. m_lfDefault must be filled first.
    void LoadSettings();
    // Writes every setting back to the profile, keeping its other sections.
    // The Qt side first puts the live values of the splitter row height, the
    // document's piece-box sizes and the defect modes into their members.
    Status SaveSettings();

    // The profile keeps line breaks of label texts as a two-character code:
    // "&~", or "&R" in profiles older than version 211.
    std::string DecodeLineBreaks(std::string_view text) const;
    static std::string EncodeLineBreaks(std::string_view text);

    // Unit conversions in the current units of section "Unit".
    double UnitsToLength(double internal) const;
    static double UnitsToLengthIn(double internal, int length_code);
    int32_t LengthToUnits(double value) const;
    static int32_t LengthInToUnits(double value, int length_code);
    double UnitsToArea(double internal) const;
    double AreaToUnits(double value) const;
    double GramsToWeight(double grams) const;
    double WeightPerAreaToInternal(double value) const;
    double InternalToWeightPerArea(double internal) const;

    // Colour scheme and tool bar files. The loads append; a caller that
    // reloads empties the arrays first.
    bool LoadColorScheme();
    void SetDefaultColors();
    bool SaveColorScheme() const;
    bool LoadToolbarLayout();
    bool SaveToolbarLayout() const;

    // The settings password ("Preferences" / "bUseSysPwd", "strUseSysPwd").
    // `legacy_scrambled` is the typed text in the old scrambled form, used
    // only while the stored value is still an old one; a right entry then
    // replaces it with a salted hash.
    bool CheckSettingsPassword(std::string_view typed, std::string_view legacy_scrambled = {});
    void SetSettingsPassword(std::string_view typed);
    void ClearSettingsPassword();

    appcore::OtherSection Other{};
    appcore::OutputSection Output{};
    appcore::CapSection Cap{};
    appcore::PrintStandardLineSection PrintStandardLine{};
    appcore::UnitSection Unit{};
    appcore::MarkerSection Marker{};
    appcore::BufferViewSection BufferView{};
    appcore::MarkerViewSection MarkerView{};
    appcore::AutoSaveSection AutoSave{};
    appcore::ShowItemsSection ShowItems{};
    appcore::FilePathSection FilePath{};
    appcore::PreferencesSection Preferences{};
    appcore::AutoNestParameterSection AutoNestParameter{};
    appcore::OutputBitmapSection OutputBitmap{};
    appcore::PrintParaSection PrintPara{};
    appcore::ProjectorSection Projector{};
    appcore::FontsSection Fonts{};
    appcore::SettingsSection Settings{};

    std::vector<std::string> m_listRecentFiles;  // at most five, no empty entries
    int32_t m_nSpeedStored = 0;  // "AutoNestParameter" / "Speed" as read, written back
    int32_t m_nSpeed = 0;        // the working speed: 2 (fine) runs as 1
    std::array<CMarkerDataItem, 5> m_arMarkerData;  // packed: the first m_nMarkerDataCount are used
    int32_t m_nMarkerDataCount = 0;
    std::vector<CProjectorItem> m_listProjectors;

    // Start-up fills m_lfDefault from the default GUI font (character set 1)
    // before the load; it is the default of every font key.
    platform::LogFont m_lfDefault;
    platform::LogFont m_fontMark;
    platform::LogFont m_fontShow;
    platform::LogFont m_fontSize;
    platform::LogFont m_fontStatus;
    platform::LogFont m_fontPrint;
    platform::LogFont m_fontPlot;
    platform::LogFont m_fontBitmap;
    platform::LogFont m_fontDescriptionPlot;
    platform::LogFont m_fontDescriptionPrint;
    platform::LogFont m_lfText;

    // Derived at load from the string table and section "Unit"; not stored.
    std::array<std::string, 6> m_strLengthUnitNames;
    std::array<std::string, 6> m_strAreaUnitNames;
    std::array<std::string, 6> m_strWeightUnitNames;
    std::string m_strLengthUnit;
    std::string m_strAreaUnit;
    std::string m_strWeightUnit;
    std::string m_strWeightPerAreaUnit;

    std::vector<CColorSetEntry> m_arSchemeColors;
    std::vector<CColorSetEntry> m_arSizeColors;
    std::vector<CColorSetEntry> m_arStyleColors;
    appcore::ToolbarTools m_arToolbarTools;

private:
    void read_profile(const platform::IniFile& ini);
    void write_profile(platform::IniFile& ini);
    void load_unit_names();
    void load_credentials(const std::string& from_profile);
    Status save_credentials() const;

    appcore::SettingsFiles m_files;
    std::shared_ptr<platform::SecretStore> m_secrets = std::make_shared<platform::MemorySecretStore>();
};
