#pragma once
// The application object: the settings (CMarkerAppSettings), the state the
// program keeps beside them, and start-up and exit. There is one, `theApp`;
// it owns the document, its File commands and the main frame from
// InitInstance to ExitInstance. A QApplication must exist first.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "app/main_frame_app.h"
#include "database/sql_connection.h"
#include "pieceops/buffer_builder.h"
#include "appcore/marker_app_settings.h"

class CMainFrame;
class CMarkerDoc;
class QtPrompt;
namespace document {
class FileCommands;
}
namespace platform {
class Prompt;
}

struct StartOptions {
    // Arguments after the program name; the first that is not an option is a marker file.
    std::vector<std::string> args;
    // Holds the profile, the colour and tool bar files, the lock, the dialog
    // positions and the start-up trace; empty: the program's own files.
    std::filesystem::path settings_folder;
    // The questions' answerer; null: message boxes and file dialogs.
    platform::Prompt* prompt = nullptr;
    bool register_file_type = true;
    bool start_screen = true;
};

class CMarkerApp : public CMarkerAppSettings, public MainFrameApp {
public:
    CMarkerApp();
    ~CMarkerApp();

    // Start-up in the designed order; false ends the program (the main
    // window could not be built). A marker file on the command line that
    // cannot be read is reported and the program starts without it.
    bool InitInstance(const StartOptions& options);
    // Closes what InitInstance built and writes the recent-file list; the
    // frame's close has saved the settings before.
    int ExitInstance();

    CMainFrame* frame() { return m_frame.get(); }
    platform::Prompt& prompt() { return *m_prompt; }

    // MainFrameApp
    CMarkerAppSettings& settings() override { return *this; }
    CMarkerDoc* doc() override { return m_doc.get(); }
    document::FileCommands* file_commands() override { return m_file_commands.get(); }
    const std::filesystem::path& own_folder() const override { return m_own_folder; }
    std::filesystem::path dialog_pos_path() const override;
    void AddToRecentFileList(const std::filesystem::path& path) override;
    void RemoveFromRecentFileList(size_t index) override;
    const std::vector<std::string>& recent_files() const override { return m_recent_files; }
    void SetNestEngines(bool qlk, bool kestrelfold, bool auto_nester) override {
        m_bQlkEngine = qlk;
        m_bKestrelfoldEngine = kestrelfold;
        m_bAutoNesterEngine = auto_nester;
    }
    int32_t ruler_width() const override { return m_nRulerWidth; }
    void set_use_last_window_pos(int32_t use) override { m_bUseLastWndPos = use; }
    int32_t use_last_window_pos() const override { return m_bUseLastWndPos; }
    database::CSqlConnection* sql_connection() override { return &theSqlConnection; }
    database::ConnectionSettings database_settings() override;

    std::filesystem::path m_strAppFolder;  // the program's folder
    bool m_bFirstInstance = true;
    int32_t m_nRulerWidth = 13;
    bool m_bRotationLimit = true;
    bool m_bFlipLimit = true;
    bool m_bFourWayAngleRound = true;
    // Which automatic nesting engine the nesting commands use; settled by the frame.
    bool m_bQlkEngine = false;
    bool m_bKestrelfoldEngine = false;
    bool m_bAutoNesterEngine = false;
    int32_t m_bUseLastWndPos = 0;

private:
    void write_recent_file_list();

    StartOptions m_options;
    std::filesystem::path m_own_folder;
    InstanceLock m_lock;
    std::vector<std::string> m_recent_files;
    std::unique_ptr<QtPrompt> m_qt_prompt;
    platform::Prompt* m_prompt = nullptr;
    // Placed pieces' buffers, with the "RightAngleBuffer" preference; declared
    // before the document, whose pieces point to it.
    pieceops::PttnBufferBuilder m_buffer_builder;
    std::unique_ptr<CMarkerDoc> m_doc;
    // Outlives the frame, whose database thread may still hold it.
    database::CSqlConnection theSqlConnection;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<document::FileCommands> m_file_commands;
};

extern CMarkerApp theApp;
