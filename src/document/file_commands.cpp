#include "document/file_commands.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "appcore/text_util.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace document {

using platform::trim_blanks;

namespace {

constexpr int kMsgOpenTitle = 20094;
constexpr int kMsgSaveAsTitle = 20098;
constexpr int kMsgWrongFolder = 20287;
constexpr int kMsgAskToSave = 61699;

constexpr size_t kRecentFiles = 5;

// A folder as the settings hold it; profiles of the Windows program hold
// backslashes.
fs::path setting_folder(const std::string& text) { return platform::from_windows_path(std::string(trim_blanks(text))); }

fs::path without_trailing_separator(fs::path p) {
    p = p.lexically_normal();
    if (!p.has_filename() && p.has_relative_path())
        p = p.parent_path();
    return p;
}

}  // namespace

bool IsUntitled(const fs::path& path) {
    return path.empty() || path.string().find(kUntitledName) != std::string::npos;
}

fs::path AutoSavePath(const fs::path& path) {
    fs::path copy = path;
    copy += "bak";
    return copy;
}

bool IsInsideFolder(const fs::path& folder, const fs::path& storage) {
    std::error_code ec;
    // Both made absolute and free of "..", so that "D:/Mk/../Other" is not
    // taken for a folder inside "D:/Mk"; links are resolved as far as they exist.
    const fs::path f = without_trailing_separator(fs::weakly_canonical(fs::absolute(folder, ec), ec));
    const fs::path s = without_trailing_separator(fs::weakly_canonical(fs::absolute(storage, ec), ec));
    auto fi = f.begin();
    for (auto si = s.begin(); si != s.end(); ++si, ++fi) {
        if (si->empty())
            continue;
        if (fi == f.end() || *fi != *si)
            return false;
    }
    return true;
}

FileCommands::FileCommands(CMarkerDoc& doc, FileSettings settings, FileCommandHost& host)
    : m_doc(doc), m_settings(settings), m_host(host) {}

bool FileCommands::OnUpdateFileNew() const {
    const int state = m_host.cut_plan_state();
    return state != 0 && state != 1 && !m_doc.m_calc_link;
}

// Without a piece there is nothing to save.
bool FileCommands::OnUpdateFileSaveAs() const {
    if (m_host.nesting_busy())
        return false;
    for (const auto& marker : m_doc.m_set.m_markers)
        for (const auto& style : marker->m_styles)
            if (!style->m_plstPttns.empty())
                return true;
    return false;
}

bool FileCommands::OnUpdateFileSave() const { return m_doc.m_modified && OnUpdateFileSaveAs(); }

void FileCommands::set_path_name(const fs::path& path, bool add_to_recent) {
    m_doc.m_strPathName = path;
    if (add_to_recent)
        m_host.add_to_recent_files(path);
}

void FileCommands::remove_autosave_copy(const fs::path& path) {
    if (path.empty())
        return;
    std::error_code ec;
    fs::remove(AutoSavePath(path), ec);
}

void FileCommands::OnFileNew() {
    if (m_host.cut_plan_state() == 0)
        return;
    if (!m_host.edit_marker_definition(m_doc))
        return;
    // The question keeps the automatic-save copy on "No": New may still be
    // abandoned in the style selection.
    if (!m_host.queue_nesting_running() && m_doc.m_modified && !ask_to_save(false))
        return;

    m_doc.m_database_id = -1;
    // A document read with no active marker still holds its markers; New
    // starts from nothing whichever marker was active.
    m_doc.DeleteContents();
    m_host.document_changed(m_doc);

    fs::path untitled{kUntitledName};
    if (m_settings.SetFileDirectory && !trim_blanks(m_settings.FileDirectory).empty())
        untitled = setting_folder(m_settings.FileDirectory) / kUntitledName;
    set_path_name(untitled, false);
    m_doc.m_modified = false;
    m_doc.m_has_marker = true;

    m_host.open_style_selection(m_doc);
    m_host.document_changed(m_doc);
    // An empty document holds nothing to save: only what the style selection
    // adds later makes it modified.
    m_doc.CollectSizeColors(m_settings.SizeColors);
    m_host.rerun_defect_modes();
}

void FileCommands::OnFileOpen() {
    if (m_host.cut_plan_state() == 0)
        return;
    platform::FileRequest request;
    request.title = platform::strings().get(kMsgOpenTitle);
    request.filter = "Marker Files(*.mkr;*.kqm)|*.mkr;*.kqm|Marker Backup Files(*.mkrbak)|*.mkrbak||";
    request.initial = setting_folder(m_settings.MarkerFilePath).parent_path();
    request.preview = platform::FilePreview::Marker;
    const auto chosen = m_doc.m_prompt.open_file_name(request);
    if (!chosen)
        return;
    const fs::path path = trim_blanks(chosen->string());
    m_settings.MarkerFilePath = path.string();
    OpenReplacing(path);
    m_host.rerun_defect_modes();
}

bool FileCommands::OpenDroppedFile(const fs::path& path) {
    m_settings.MarkerFilePath = path.string();
    OpenReplacing(path);
    m_host.rerun_defect_modes();
    return true;
}

OpenResult FileCommands::OpenReplacing(const fs::path& path) {
    m_discarded_changes = false;
    if (m_doc.m_modified && !SaveModifiedPrompt())
        return OpenResult::Cancelled;
    const bool opened = OpenMarkerFile(path, true);
    // A file that cannot be read leaves the document as it was, and changes
    // the user chose not to save are still unsaved.
    if (!opened && m_discarded_changes)
        m_doc.m_modified = true;
    m_discarded_changes = false;
    return opened ? OpenResult::Opened : OpenResult::Failed;
}

bool FileCommands::OpenMarkerFile(const fs::path& path, bool show_error) {
    if (path.empty())
        return false;
    // The reader replaces the document only once the whole file was read; a
    // refused file leaves document, views and title untouched.
    if (!m_doc.ReadMarkerFileByPath(path, show_error))
        return false;
    set_path_name(path, true);
    // The program's own list keeps every open, repeats included.
    auto& recent = m_settings.RecentMarkerFiles;
    recent.push_back(path.string());
    if (recent.size() > kRecentFiles)
        recent.erase(recent.begin(), recent.end() - kRecentFiles);
    m_doc.m_modified = false;
    m_doc.CollectSizeColors(m_settings.SizeColors);
    if (m_doc.m_version_read > 316)
        m_doc.apply_shrinkage_to_placed_copies();
    m_host.document_changed(m_doc);
    return true;
}

bool FileCommands::CheckSaveFolder(const fs::path& path) {
    if (!m_settings.SetFileDirectory)
        return true;
    const fs::path storage = setting_folder(m_settings.FileDirectory);
    if (storage.empty() || IsInsideFolder(path.parent_path(), storage))
        return true;
    const std::string text = platform::strings().get(kMsgWrongFolder) + "  " + path.string();
    m_doc.m_prompt.message(kMsgWrongFolder, text, platform::Buttons::Ok, platform::Icon::Warning);
    return false;
}

void FileCommands::make_backup_copy() {
    const std::string folder(trim_blanks(m_settings.BackupFile ? m_settings.BackupFileDirectory : std::string()));
    if (folder.empty())
        return;
    const fs::path target = setting_folder(folder) / m_doc.m_strPathName.filename();
    if (!CheckSaveFolder(target))
        return;
    // A failed backup copy is not reported: the document itself was saved.
    std::error_code ec;
    fs::copy_file(m_doc.m_strPathName, target, fs::copy_options::overwrite_existing, ec);
}

bool FileCommands::SaveDocument() {
    if (IsUntitled(m_doc.m_strPathName))
        return !m_host.queue_nesting_running() && SaveAsDialog();
    if (m_host.database_connected() && m_settings.AutoWriteDataBase)
        m_host.write_database_record(m_doc, m_doc.m_strPathName);
    return m_doc.SaveMarkerFile(m_doc.m_strPathName);
}

bool FileCommands::OnFileSave() {
    if (!SaveDocument())
        return false;
    remove_autosave_copy(m_doc.m_strPathName);
    make_backup_copy();
    m_host.document_changed(m_doc);
    return true;
}

bool FileCommands::OnFileSaveAs() {
    // The automatic-save copy is all that may be left of the changes until
    // the new file is written, so it goes only after a successful save.
    const fs::path old_path = m_doc.m_strPathName;
    if (!SaveAsDialog())
        return false;
    remove_autosave_copy(old_path);
    remove_autosave_copy(m_doc.m_strPathName);
    make_backup_copy();
    m_host.document_changed(m_doc);
    return true;
}

bool FileCommands::SaveAsDialog() {
    platform::FileRequest request;
    request.title = platform::strings().get(kMsgSaveAsTitle);
    request.filter = "Marker Files(*.mkr)|*.mkr||";
    request.initial = m_doc.m_strPathName;
    if (m_settings.SetFileDirectory && !trim_blanks(m_settings.FileDirectory).empty())
        request.initial = setting_folder(m_settings.FileDirectory) / m_doc.m_strPathName.filename();
    const auto chosen = m_doc.m_prompt.save_file_name(request);
    if (!chosen)
        return false;
    fs::path path = trim_blanks(chosen->string());
    if (path.empty())
        return false;
    if (!path.has_extension())
        path += ".mkr";
    if (!CheckSaveFolder(path))
        return false;
    if (m_host.database_connected() && m_settings.AutoWriteDataBase) {
        m_doc.m_database_id = -1;
        m_host.write_database_record(m_doc, path);
    }
    // The writer has shown why it failed; the document keeps its old path and
    // stays modified.
    if (!m_doc.SaveMarkerFile(path))
        return false;
    set_path_name(path, true);
    return true;
}

bool FileCommands::SaveActiveMarkerOnly() {
    std::string name(trim_blanks(m_doc.m_strPathName.string()));
    std::string tail = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (tail != ".mkr")
        name += ".mkr";
    if (!CheckSaveFolder(name))
        return false;
    m_doc.m_save_one_marker = true;
    m_doc.m_save_marker_name = m_doc.m_name;
    if (m_doc.m_iActiveMarker >= 0)
        m_doc.StoreActiveMarker(m_doc.m_iActiveMarker);
    m_host.write_database_record(m_doc, name);
    m_doc.m_modified = true;
    m_doc.ClearSavedLay();
    m_doc.m_piece_write_mode = 0;
    m_doc.m_save_one_marker = false;
    m_host.document_changed(m_doc);
    return true;
}

bool FileCommands::SaveToPath(const fs::path& path) { return m_doc.SaveMarkerFile(path); }

bool FileCommands::AutoSaveToCurrentPath() { return m_doc.SaveMarkerFile(m_doc.m_strPathName); }

bool FileCommands::save_after_yes() {
    if (!CheckSaveFolder(m_doc.m_strPathName))
        return false;
    return IsUntitled(m_doc.m_strPathName) ? OnFileSaveAs() : OnFileSave();
}

bool FileCommands::ask_to_save(bool remove_autosave_on_no) {
    std::string text = appcore::replace_all(platform::strings().get(kMsgAskToSave), "%1",
                                            m_doc.m_strPathName.string());
    switch (m_doc.m_prompt.message(kMsgAskToSave, text, platform::Buttons::YesNoCancel, platform::Icon::Question)) {
    case platform::Answer::Yes:
        // A cancelled or failed save must not let the changes be thrown away.
        return save_after_yes();
    case platform::Answer::No:
        m_discarded_changes = true;
        if (remove_autosave_on_no)
            remove_autosave_copy(m_doc.m_strPathName);
        return true;
    default:
        return false;
    }
}

bool FileCommands::save_modified_prompt(bool remove_autosave_on_no) {
    if (m_host.queue_nesting_running())
        return true;
    if (m_doc.m_modified && !ask_to_save(remove_autosave_on_no))
        return false;
    m_doc.m_modified = false;
    return true;
}

bool FileCommands::SaveModifiedPrompt() { return save_modified_prompt(true); }

bool FileCommands::SaveModifiedPromptBatch() { return save_modified_prompt(false); }

bool FileCommands::AutoSave() {
    if (!m_settings.AutoSave || m_host.queue_nesting_running() || !m_doc.m_modified || m_doc.m_iActiveMarker < 0)
        return false;
    // A document that was never named has nowhere to go; the writer would
    // report the same failure at every tick.
    if (!m_settings.AutoSaveOther && m_doc.m_strPathName.empty())
        return false;
    if (m_settings.AutoSaveOther) {
        const std::string file(trim_blanks(m_settings.AutoSaveFile));
        if (file.empty())
            return false;
        // The flag keeps every marker's length at last save as it was.
        m_doc.m_autosave = true;
        const bool saved = m_doc.SaveMarkerFile(file);
        m_doc.m_autosave = false;
        return saved;
    }
    std::error_code ec;
    const fs::path target =
        fs::exists(m_doc.m_strPathName, ec) ? AutoSavePath(m_doc.m_strPathName) : m_doc.m_strPathName;
    const bool saved = SaveToPath(target);
    // Closing must still offer to save the real file.
    m_doc.m_modified = true;
    return saved;
}

}  // namespace document
