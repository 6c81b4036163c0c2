#include "app/marker_app.h"

#include <QApplication>
#include <cstdlib>
#include <ctime>

#include "app/associate_file_type_access.h"
#include "app/keychain_secret_store.h"
#include "app/main_frame.h"
#include "views/qt_font.h"
#include "app/qt_prompt.h"
#include "app/start_screen_wnd.h"
#include "appcore/dialog_pos.h"
#include "document/file_commands.h"
#include "database/sql_connection.h"
#include "document/marker_doc.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

CMarkerApp theApp;

namespace {

constexpr size_t kRecentFiles = 5;
constexpr const char* kRecentSection = "Recent File List";

// The first argument that is not an option names the marker file to open.
std::filesystem::path file_argument(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (!a.empty() && a[0] != '-')
            return a;
    return {};
}

}  // namespace

// No file is touched before InitInstance: the object is built before main.
CMarkerApp::CMarkerApp() : CMarkerAppSettings(appcore::SettingsFiles{}) {}

CMarkerApp::~CMarkerApp() {
    // Without ExitInstance the windows would outlive the QApplication, and
    // destroying them then is not safe; the process is ending anyway.
    if (!QApplication::instance())
        (void)m_frame.release();
}

std::filesystem::path CMarkerApp::dialog_pos_path() const {
    return m_options.settings_folder.empty() ? appcore::dialog_pos_file()
                                             : m_options.settings_folder / "VX_YQM_DIALOG_POS.ini";
}

bool CMarkerApp::InitInstance(const StartOptions& options) {
    m_options = options;
    m_strAppFolder = platform::program_folder();
    // Every setting back to its default, bound to the files of this run.
    static_cast<CMarkerAppSettings&>(*this) =
        CMarkerAppSettings(options.settings_folder.empty() ? appcore::SettingsFiles::program_files()
                                                           : appcore::SettingsFiles::in_folder(options.settings_folder));
    m_own_folder = options.settings_folder.empty() ? platform::data_folder() : options.settings_folder;
    // A run with a settings folder of its own (tests, the smoke run) keeps its
    // secrets for the session and never reaches the user's keyring.
    if (options.settings_folder.empty())
        set_secret_store(std::make_shared<KeychainSecretStore>("VX-YQM"));

    m_bFirstInstance = m_lock.acquire(m_own_folder / "vx_yqm.lock");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    CStartScreenWnd::EnableStartScreen(options.start_screen);
    if (!LoadColorScheme())
        SetDefaultColors();
    m_lfDefault = log_font_from_qfont(QApplication::font());
    LoadSettings();
    m_buffer_builder.m_right_angle = Preferences.RightAngleBuffer;
    m_recent_files = m_listRecentFiles;

    const std::filesystem::path file = file_argument(options.args);

    // File New: the document, the frame and the views.
    if (options.prompt) {
        m_prompt = options.prompt;
    } else {
        m_qt_prompt = std::make_unique<QtPrompt>();
        m_prompt = m_qt_prompt.get();
    }
    m_doc = std::make_unique<CMarkerDoc>(*m_prompt);
    m_doc->m_set.m_buffer_builder = &m_buffer_builder;
    m_frame = std::make_unique<CMainFrame>(*this);
    m_file_commands = std::make_unique<document::FileCommands>(*m_doc, document::FileSettings::Of(settings()), *m_frame);
    if (!m_frame->OnCreate())
        return false;
    if (m_qt_prompt) {
        m_qt_prompt->set_parent(m_frame.get());
        m_qt_prompt->set_previews(m_doc.get(), this);
    }
    m_frame->show();

    // The file named on the command line, as the shell's "open" passes it. One
    // that cannot be read has been reported; the program goes on without it.
    if (!file.empty())
        m_file_commands->OpenMarkerFile(file, true);
    m_frame->document_changed(*m_doc);

    m_frame->SetStatusPaneText(9, std::string());
    m_frame->start_startup_timers();
    m_frame->StartDatabaseThread();
    if (options.register_file_type)
        register_marker_file_type();
    Other.TheFirstRun = 0;
    return true;
}

database::ConnectionSettings CMarkerApp::database_settings() {
    database::ConnectionSettings s;
    s.driver = Preferences.SQLDriver.empty() ? std::string("SQLite3") : Preferences.SQLDriver;
    s.server = Preferences.SQLServer;
    s.user = Preferences.SQLUserId;
    s.password = Preferences.SQLPassword;
    s.database = Preferences.SQLDatabase;
    s.sqlite_file = database::default_sqlite_file(m_own_folder);
    return s;
}

void CMarkerApp::AddToRecentFileList(const std::filesystem::path& path) {
    const std::string entry = path.string();
    std::erase(m_recent_files, entry);
    m_recent_files.insert(m_recent_files.begin(), entry);
    if (m_recent_files.size() > kRecentFiles)
        m_recent_files.resize(kRecentFiles);
}

void CMarkerApp::RemoveFromRecentFileList(size_t index) {
    if (index < m_recent_files.size())
        m_recent_files.erase(m_recent_files.begin() + static_cast<std::ptrdiff_t>(index));
}

// The menu's list replaces whatever the settings wrote into the section.
void CMarkerApp::write_recent_file_list() {
    platform::IniFile ini(files().profile);
    ini.delete_section(kRecentSection);
    int n = 1;
    for (const std::string& entry : m_recent_files)
        if (!entry.empty())
            ini.write_string(kRecentSection, "File" + std::to_string(n++), entry);
    (void)ini.save();
}

int CMarkerApp::ExitInstance() {
    const bool started = m_doc != nullptr;
    m_file_commands.reset();
    m_frame.reset();
    theSqlConnection.Close();
    m_doc.reset();
    m_qt_prompt.reset();
    m_prompt = nullptr;
    if (started)
        write_recent_file_list();
    m_lock.release();
    return 0;
}
