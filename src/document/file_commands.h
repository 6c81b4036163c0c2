#pragma once
// The document's File commands: New, Open, dropped files, Save, Save As, the
// storage-folder rule, backup copies, the automatic-save copy and the question
// asked before a modified document is replaced. Qt-free: dialogs and messages
// go through the document's Prompt, everything the windows must do afterwards
// through a FileCommandHost.
#include <filesystem>
#include <string>
#include <vector>

#include "document/marker_doc.h"

#include "appcore/color_set.h"

namespace document {

// The few settings the File commands read and keep, as references into the
// program's settings (so a change there is seen at once). Of() takes them
// from the program's settings object or anything shaped like it.
struct FileSettings {
    // "Preferences": the storage-folder rule, the backup copy, the database record.
    const int32_t& SetFileDirectory;
    const std::string& FileDirectory;
    const int32_t& BackupFile;
    const std::string& BackupFileDirectory;
    const int32_t& AutoWriteDataBase;
    // "AutoSave": the timer's copy of a modified document.
    const int32_t& AutoSave;
    const int32_t& AutoSaveOther;
    const std::string& AutoSaveFile;
    // Kept by the commands: "FilePath" / "MarkerFilePath", the program's own
    // list of opened marker files, the colours of the sizes met.
    std::string& MarkerFilePath;
    std::vector<std::string>& RecentMarkerFiles;
    std::vector<CColorSetEntry>& SizeColors;

    template <class Settings>
    static FileSettings Of(Settings& s) {
        return {s.Preferences.SetFileDirectory, s.Preferences.FileDirectory, s.Preferences.BackupFile,
                s.Preferences.BackupFileDirectory, s.Preferences.AutoWriteDataBase, s.AutoSave.Save,
                s.AutoSave.SaveOther, s.AutoSave.AutoSaveFile, s.FilePath.MarkerFilePath, s.m_listRecentFiles,
                s.m_arSizeColors};
    }
};

// What the commands need of the program around the document. The defaults
// suit a document without windows (tests, batch work).
class FileCommandHost {
public:
    virtual ~FileCommandHost() = default;
    // The main frame's production cut-plan state: -1 none, 0 being prepared, 1 being processed.
    virtual int cut_plan_state() const { return -1; }
    // While a queue of super nestings runs, nothing may ask the user.
    virtual bool queue_nesting_running() const { return false; }
    // A nesting runs or a nesting dialog is busy: the document must not be saved.
    virtual bool nesting_busy() const { return false; }
    // The marker definition dialog that New shows first; false when it is not closed with OK.
    virtual bool edit_marker_definition(CMarkerDoc&) { return true; }
    // The style selection that New opens once the document is empty.
    virtual void open_style_selection(CMarkerDoc&) {}
    // The document was emptied, read, renamed or saved: views, status panes,
    // title and owned dialogs follow.
    virtual void document_changed(CMarkerDoc&) {}
    // The recent-file list of the menu: most recent first, no duplicates.
    virtual void add_to_recent_files(const std::filesystem::path&) {}
    // The defect modes of the main frame run again after the document was replaced.
    virtual void rerun_defect_modes() {}
    virtual bool database_connected() const { return false; }
    // Stores the marker file at `path` in the production database.
    virtual void write_database_record(CMarkerDoc&, const std::filesystem::path&) {}
};

// How an open that asks about unsaved changes first ended.
enum class OpenResult { Cancelled, Failed, Opened };

// The name of an untitled document.
inline constexpr std::string_view kUntitledName = "Untitled.mkr";

// An untitled document has no file of its own yet: its path is empty or
// names "Untitled.mkr".
bool IsUntitled(const std::filesystem::path& path);
// The automatic-save copy of a marker file: the path with "bak" appended ("a.mkr" -> "a.mkrbak").
std::filesystem::path AutoSavePath(const std::filesystem::path& path);
// True when `folder` is `storage` or lies inside it, compared folder by folder.
bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& storage);

// The command handlers keep the names of the document's commands; they work
// on the document and the settings given at construction (neither owned).
class FileCommands {
public:
    FileCommands(CMarkerDoc& doc, FileSettings settings, FileCommandHost& host);

    bool OnUpdateFileNew() const;  // New and Open share the rule
    bool OnUpdateFileSave() const;
    bool OnUpdateFileSaveAs() const;

    void OnFileNew();
    void OnFileOpen();
    bool OpenDroppedFile(const std::filesystem::path& path);
    // The save question for a modified document, then OpenMarkerFile with
    // its messages (Open, dropped and recent files). A file that cannot be
    // read leaves the document as it was, still modified when the answer
    // was not to save.
    OpenResult OpenReplacing(const std::filesystem::path& path);
    // Replaces the document with the file; false when the file was not read
    // (the document, its path and modified flag are then as they were).
    bool OpenMarkerFile(const std::filesystem::path& path, bool show_error);

    // True when the document was written.
    bool OnFileSave();
    bool OnFileSaveAs();
    bool SaveAsDialog();
    // The current-path save: Save As for an untitled document.
    bool SaveDocument();
    // Writes the document to `path`; its path and modified flag stay.
    bool SaveToPath(const std::filesystem::path& path);
    // The automatic save: writes the document to its own path without the
    // storage-folder rule or a database record.
    bool AutoSaveToCurrentPath();

    // Stores the active marker alone in the production database under the
    // document's path (".mkr" appended when missing) and empties that marker;
    // false when the storage-folder rule refuses the name.
    bool SaveActiveMarkerOnly();

    // The storage-folder rule; a refusal is shown (message 20287) and answers false.
    bool CheckSaveFolder(const std::filesystem::path& path);

    // Asked before the document is replaced: true to go on. A true answer
    // clears the modified flag; "Yes" goes on only when the save succeeded.
    bool SaveModifiedPrompt();
    // The same, but "No" keeps the automatic-save copy (batch runs).
    bool SaveModifiedPromptBatch();

    // One tick of the autosave timer: writes the backup copy (or the fixed
    // autosave file) of a modified document with an active marker; the
    // document stays modified. True when something was written.
    bool AutoSave();

private:
    bool save_modified_prompt(bool remove_autosave_on_no);
    bool ask_to_save(bool remove_autosave_on_no);
    bool save_after_yes();
    void set_path_name(const std::filesystem::path& path, bool add_to_recent);
    void make_backup_copy();
    void remove_autosave_copy(const std::filesystem::path& path);

    CMarkerDoc& m_doc;
    const FileSettings m_settings;
    FileCommandHost& m_host;
    // The save question was answered "No" during the current open.
    bool m_discarded_changes = false;
};

}  // namespace document
