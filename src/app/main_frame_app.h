#pragma once
// What the main frame needs of the application object, so the frame does
// not depend on CMarkerApp (which owns the frame): the settings, the
// document and its File commands, the recent-file list, the program's own
// folder, and the few application flags the frame sets.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CMarkerAppSettings;
class CMarkerDoc;
namespace document {
class FileCommands;
}
namespace database {
class CSqlConnection;
struct ConnectionSettings;
}

class MainFrameApp {
public:
    virtual ~MainFrameApp() = default;

    virtual CMarkerAppSettings& settings() = 0;
    // Null before the document exists and after the program ended.
    virtual CMarkerDoc* doc() = 0;
    virtual document::FileCommands* file_commands() = 0;

    // Where the program keeps its own files (lock, trace, dialog positions).
    virtual const std::filesystem::path& own_folder() const = 0;
    virtual std::filesystem::path dialog_pos_path() const = 0;

    // The menu's recent files: most recent first, no repeats, at most five.
    virtual const std::vector<std::string>& recent_files() const = 0;
    virtual void AddToRecentFileList(const std::filesystem::path& path) = 0;
    virtual void RemoveFromRecentFileList(size_t index) = 0;

    // Which automatic nesting engine the nesting commands use; the frame
    // settles it while it is built.
    virtual void SetNestEngines(bool qlk, bool kestrelfold, bool auto_nester) = 0;
    // Thickness of the marker window's rulers in pixels (0: no rulers).
    virtual int32_t ruler_width() const = 0;
    // Whether the saved dialog positions fit this screen (check_screen_record).
    virtual void set_use_last_window_pos(int32_t use) = 0;
    virtual int32_t use_last_window_pos() const = 0;

    // The production database's one connection; null where the program has none.
    virtual database::CSqlConnection* sql_connection() { return nullptr; }
    // The connection settings as they stand, the password included.
    virtual database::ConnectionSettings database_settings();
};
