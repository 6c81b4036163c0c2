#include "document/file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "appcore/color_set.h"
#include "appcore/marker_app_settings.h"
#include "marker_fixture.h"
#include "platform/files.h"

namespace fs = std::filesystem;
using document::FileCommands;
using platform::Answer;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vx_filecmd_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

class RecordingHost : public document::FileCommandHost {
public:
    int cut_plan_state() const override { return m_cut_plan_state; }
    void add_to_recent_files(const fs::path& path) override { m_recent.push_back(path); }
    void document_changed(CMarkerDoc&) override { ++m_changes; }
    bool edit_marker_definition(CMarkerDoc&) override { return m_definition_ok; }
    void write_database_record(CMarkerDoc& doc, const fs::path& path) override {
        m_database_paths.push_back(path);
        m_database_marker = doc.m_save_one_marker ? doc.m_save_marker_name : std::string("<all>");
    }

    int m_cut_plan_state = -1;
    bool m_definition_ok = true;
    std::vector<fs::path> m_recent;
    std::vector<fs::path> m_database_paths;
    std::string m_database_marker;
    int m_changes = 0;
};

// A document of two markers under a title in a folder of its own.
class FileCommandsTest : public ::testing::Test {
protected:
    FileCommandsTest()
        : settings(appcore::SettingsFiles::in_folder(dir.path)), doc(prompt), commands(doc, document::FileSettings::Of(settings), host) {}

    void fill_modified(const fs::path& path) {
        fixture::fill(doc);
        doc.m_strPathName = path;
        doc.m_modified = true;
    }

    void touch(const fs::path& path) { ASSERT_TRUE(platform::write_file_atomically(path, "x")); }

    TempDir dir;
    platform::ScriptedPrompt prompt;
    CMarkerAppSettings settings;
    RecordingHost host;
    CMarkerDoc doc;
    FileCommands commands;
};

TEST_F(FileCommandsTest, SaveThenOpenRoundTrips) {
    const fs::path path = dir.path / "a.mkr";
    fill_modified(path);
    touch(document::AutoSavePath(path));
    ASSERT_TRUE(commands.OnFileSave());
    EXPECT_FALSE(doc.m_modified);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(document::AutoSavePath(path)));

    platform::ScriptedPrompt other_prompt;
    CMarkerDoc reopened(other_prompt);
    FileCommands other(reopened, document::FileSettings::Of(settings), host);
    ASSERT_TRUE(other.OpenMarkerFile(path, true));
    EXPECT_EQ(reopened.m_strPathName, path);
    EXPECT_FALSE(reopened.m_modified);
    ASSERT_EQ(reopened.m_set.Count(), 2);
    EXPECT_EQ(reopened.m_set.At(0)->m_name, "Cotton");
    EXPECT_EQ(reopened.m_set.At(1)->m_placed.size(), 1u);
    EXPECT_EQ(reopened.m_iActiveMarker, 0);
    EXPECT_EQ(host.m_recent, std::vector<fs::path>{path});
    EXPECT_TRUE(other_prompt.asked().empty());
}

TEST_F(FileCommandsTest, OpenKeepsFiveRecentEntries) {
    const fs::path path = dir.path / "a.mkr";
    fixture::fill(doc);
    ASSERT_TRUE(commands.SaveToPath(path));
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(commands.OpenMarkerFile(path, true));
    EXPECT_EQ(settings.m_listRecentFiles, std::vector<std::string>(5, path.string()));
}

// A file that cannot be opened (missing, or not a marker file) leaves the
// document, its path, its modified flag and the views as they were; changes
// the user chose not to save stay marked unsaved.
TEST_F(FileCommandsTest, AFailedOpenLeavesTheDocumentAsItWas) {
    const fs::path path = dir.path / "a.mkr";
    fixture::fill(doc);
    ASSERT_TRUE(commands.SaveToPath(path));
    touch(dir.path / "notes.txt");
    struct Row { const char* name; const char* file; bool modified; Answer answer; int message; };
    for (const Row& r : {Row{"missing, unchanged document", "missing.mkr", false, Answer::Cancel, 20095},
                         Row{"missing, changes not saved", "missing.mkr", true, Answer::No, 20095},
                         Row{"not a marker file", "notes.txt", true, Answer::No, 20103}}) {
        SCOPED_TRACE(r.name);
        doc.m_strPathName = path;
        doc.m_modified = r.modified;
        prompt = platform::ScriptedPrompt();
        prompt.answer_path(dir.path / r.file);
        if (r.modified)
            prompt.answer(r.answer);
        host.m_changes = 0;
        commands.OnFileOpen();
        EXPECT_EQ(prompt.message_ids().back(), r.message);
        EXPECT_EQ(doc.m_set.Count(), 2);
        EXPECT_EQ(doc.m_iActiveMarker, 0);
        EXPECT_EQ(doc.m_strPathName, path);
        EXPECT_EQ(doc.m_modified, r.modified);
        EXPECT_EQ(host.m_changes, 0);  // nothing tells the views to refit
    }
    EXPECT_FALSE(commands.OpenMarkerFile(dir.path / "missing.mkr", false));
    EXPECT_EQ(doc.m_set.Count(), 2);
}

// Names differ by case on this system: the message shows the path as given.
TEST_F(FileCommandsTest, MessagesShowThePathWithItsCase) {
    const fs::path missing = dir.path / "Lay_Autumn.MKR";
    EXPECT_FALSE(commands.OpenMarkerFile(missing, true));
    ASSERT_EQ(prompt.message_ids(), std::vector<int>{20095});
    EXPECT_NE(prompt.asked().back().text.find(missing.string()), std::string::npos) << prompt.asked().back().text;

    touch(dir.path / "Notes.txt");
    EXPECT_FALSE(commands.OpenMarkerFile(dir.path / "Notes.txt", true));
    EXPECT_NE(prompt.asked().back().text.find((dir.path / "Notes.txt").string()), std::string::npos);
}

TEST_F(FileCommandsTest, OpenCollectsSizeColoursAndGivesCopiesTheirPiecesShrinkage) {
    const fs::path path = dir.path / "a.mkr";
    fixture::fill(doc);
    CPttn& copy = *doc.m_set.At(0)->m_placed.front();
    const CPttn& piece = *copy.m_pStylePttn;
    ASSERT_NE(piece.m_dZoomX, 1.0);
    copy.m_dZoomX = 1.0;
    copy.m_dZoomY = 1.0;
    ASSERT_TRUE(commands.SaveToPath(path));

    CColorSetEntry kept;
    kept.m_name = "S1";
    kept.m_color = 0x123456;
    settings.m_arSizeColors = {kept};
    platform::ScriptedPrompt other_prompt;
    CMarkerDoc reopened(other_prompt);
    FileCommands other(reopened, document::FileSettings::Of(settings), host);
    ASSERT_TRUE(other.OpenMarkerFile(path, true));

    // The active marker's sizes S0, S1, S2: a known name keeps its entry, new
    // ones take the piece colour of their position.
    ASSERT_EQ(settings.m_arSizeColors.size(), 3u);
    EXPECT_EQ(settings.m_arSizeColors[0], kept);
    EXPECT_EQ(settings.m_arSizeColors[1].m_name, "S0");
    EXPECT_EQ(settings.m_arSizeColors[1].m_color, g_crSetColors[1]);
    EXPECT_EQ(settings.m_arSizeColors[2].m_name, "S2");
    EXPECT_EQ(settings.m_arSizeColors[2].m_color, g_crSetColors[2]);

    const CPttn& read_copy = *reopened.m_set.At(0)->m_placed.front();
    EXPECT_EQ(read_copy.m_dZoomX, read_copy.m_pStylePttn->m_dZoomX);
    EXPECT_EQ(read_copy.m_dZoomY, read_copy.m_pStylePttn->m_dZoomY);
    EXPECT_FALSE(reopened.m_reading_shrinkage);
}

TEST_F(FileCommandsTest, SaveActiveMarkerOnlyStoresAndEmptiesTheActiveMarker) {
    struct Row {
        const char* name;
        std::string path;
        std::string stored;
    };
    const std::string folder = dir.path.string() + "/";
    for (const Row& r : {Row{"no extension", folder + "lay1", folder + "lay1.mkr"},
                         Row{"upper-case extension kept", folder + "lay1.MKR", folder + "lay1.MKR"},
                         Row{"short name", "a", "a.mkr"}}) {
        SCOPED_TRACE(r.name);
        host.m_database_paths.clear();
        fixture::fill(doc);
        doc.m_strPathName = r.path;
        doc.m_modified = false;
        CMarker& active = *doc.ActiveMarker();
        CMarker& other = *doc.m_set.At(1);
        ASSERT_FALSE(active.m_placed.empty());
        const size_t other_placed = other.m_placed.size();
        ASSERT_TRUE(commands.SaveActiveMarkerOnly());
        EXPECT_EQ(host.m_database_paths, std::vector<fs::path>{r.stored});
        EXPECT_EQ(host.m_database_marker, active.m_name);
        EXPECT_TRUE(doc.m_modified);
        EXPECT_FALSE(doc.m_save_one_marker);
        EXPECT_TRUE(active.m_placed.empty());
        EXPECT_TRUE(active.m_buffer.empty());
        EXPECT_TRUE(doc.m_marker_selection.empty());
        EXPECT_EQ(active.m_figures.utilisation, 0.0);
        for (const auto& style : active.m_styles)
            for (const auto& piece : style->m_plstPttns) {
                EXPECT_TRUE(piece->m_arPlacedCopies.empty());
                for (const PttnRow& row : piece->m_rows)
                    EXPECT_EQ(row.placed, 0);
            }
        EXPECT_EQ(other.m_placed.size(), other_placed);
        doc.DeleteContents();
    }
}

TEST_F(FileCommandsTest, SaveActiveMarkerOnlyOutsideTheStorageFolderStoresNothing) {
    settings.Preferences.SetFileDirectory = 1;
    settings.Preferences.FileDirectory = (dir.path / "store").string();
    fixture::fill(doc);
    doc.m_strPathName = dir.path / "other" / "lay1";
    const size_t placed = doc.ActiveMarker()->m_placed.size();
    EXPECT_FALSE(commands.SaveActiveMarkerOnly());
    EXPECT_TRUE(host.m_database_paths.empty());
    EXPECT_EQ(doc.ActiveMarker()->m_placed.size(), placed);
    EXPECT_EQ(prompt.message_ids(), std::vector<int>{20287});
}

TEST_F(FileCommandsTest, OpenAsksBeforeReplacingAModifiedDocument) {
    const fs::path path = dir.path / "a.mkr";
    fixture::fill(doc);
    ASSERT_TRUE(commands.SaveToPath(path));
    doc.DeleteContents();
    doc.m_strPathName = dir.path / "b.mkr";
    doc.m_modified = true;

    prompt.answer_path("  " + path.string() + " ");  // blanks around the name are trimmed
    prompt.answer(Answer::Cancel);
    commands.OnFileOpen();
    EXPECT_EQ(doc.m_strPathName, dir.path / "b.mkr");
    EXPECT_TRUE(doc.m_modified);
    EXPECT_EQ(settings.FilePath.MarkerFilePath, path.string());

    prompt.answer_path(path);
    prompt.answer(Answer::No);
    commands.OnFileOpen();
    EXPECT_EQ(doc.m_strPathName, path);
    EXPECT_EQ(doc.m_set.Count(), 2);
    EXPECT_EQ(prompt.message_ids(), (std::vector<int>{61699, 61699}));

    // A dropped file of another kind is tried all the same: its bytes decide.
    touch(dir.path / "notes.txt");
    EXPECT_TRUE(commands.OpenDroppedFile(dir.path / "notes.txt"));
    EXPECT_EQ(doc.m_set.Count(), 2);
    EXPECT_EQ(doc.m_strPathName, path);
    EXPECT_EQ(prompt.message_ids().back(), 20103);
}

TEST_F(FileCommandsTest, NewEmptiesTheDocumentUnderTheUntitledName) {
    fill_modified(dir.path / "a.mkr");
    doc.m_modified = false;
    commands.OnFileNew();
    EXPECT_EQ(doc.m_set.Count(), 0);
    EXPECT_EQ(doc.m_iActiveMarker, -1);
    EXPECT_EQ(doc.m_database_id, -1);
    EXPECT_EQ(doc.m_strPathName, fs::path("Untitled.mkr"));
    // Nothing in it can be saved: closing must not ask.
    EXPECT_FALSE(doc.m_modified);
    EXPECT_TRUE(host.m_recent.empty());
    EXPECT_TRUE(commands.SaveModifiedPrompt());
    EXPECT_TRUE(prompt.asked().empty());

    // In the storage folder, joined with a separator whether or not the setting ends in one.
    settings.Preferences.SetFileDirectory = 1;
    settings.Preferences.FileDirectory = (dir.path / "store").string();
    doc.m_modified = false;
    commands.OnFileNew();
    EXPECT_EQ(doc.m_strPathName, dir.path / "store" / "Untitled.mkr");
}

TEST_F(FileCommandsTest, NewStopsWithTheDocumentUnchanged) {
    struct Row { const char* name; int cut_plan_state; bool definition_ok; Answer answer; const char* file; };
    for (const Row& r : {Row{"cut plan being prepared", 0, true, Answer::No, "a.mkr"},
                         Row{"definition dialog cancelled", -1, false, Answer::No, "a.mkr"},
                         Row{"save question cancelled", -1, true, Answer::Cancel, "a.mkr"},
                         Row{"the wanted save failed", -1, true, Answer::Yes, "gone/a.mkr"}}) {
        SCOPED_TRACE(r.name);
        fill_modified(dir.path / r.file);
        host.m_cut_plan_state = r.cut_plan_state;
        host.m_definition_ok = r.definition_ok;
        prompt.answer(r.answer);
        commands.OnFileNew();
        EXPECT_EQ(doc.m_set.Count(), 2);
        EXPECT_EQ(doc.m_strPathName, dir.path / r.file);
        EXPECT_TRUE(doc.m_modified);
        doc.DeleteContents();
        prompt = platform::ScriptedPrompt();
    }
}

TEST_F(FileCommandsTest, SaveQuestionGoesOnOnlyWhenTheChangesAreSafe) {
    struct Row {
        const char* name;
        const char* title;    // document file name; Untitled.mkr asks for a name
        Answer answer;
        const char* save_as;  // name typed into the save dialog, "" = cancelled
        bool go_on;
        bool modified_after;
        bool autosave_copy_kept;
    };
    for (const Row& r : {
             Row{"cancel", "a.mkr", Answer::Cancel, "", false, true, true},
             Row{"no drops the changes", "a.mkr", Answer::No, "", true, false, false},
             Row{"yes saves", "a.mkr", Answer::Yes, "", true, false, false},
             Row{"yes into an unwritable file", "gone/a.mkr", Answer::Yes, "", false, true, true},
             Row{"yes, untitled, save as cancelled", "Untitled.mkr", Answer::Yes, "", false, true, true},
             Row{"yes, untitled, save as fails", "Untitled.mkr", Answer::Yes, "gone/b.mkr", false, true, true},
             Row{"yes, untitled, saved as", "Untitled.mkr", Answer::Yes, "b.mkr", true, false, false},
         }) {
        SCOPED_TRACE(r.name);
        TempDir here;
        const fs::path path = here.path / r.title;
        fill_modified(path);
        if (fs::exists(path.parent_path()))
            touch(document::AutoSavePath(path));
        prompt = platform::ScriptedPrompt();
        prompt.answer(r.answer);
        if (*r.save_as)
            prompt.answer_path(here.path / r.save_as);

        EXPECT_EQ(commands.SaveModifiedPrompt(), r.go_on);
        EXPECT_EQ(doc.m_modified, r.modified_after);
        if (fs::exists(path.parent_path())) {
            EXPECT_EQ(fs::exists(document::AutoSavePath(path)), r.autosave_copy_kept);
        }
        if (r.go_on && r.answer == Answer::Yes) {
            EXPECT_TRUE(fs::exists(doc.m_strPathName));
        }
        doc.DeleteContents();
    }
}

TEST_F(FileCommandsTest, SaveQuestionOnAnUnchangedDocumentAsksNothing) {
    fixture::fill(doc);
    EXPECT_TRUE(commands.SaveModifiedPrompt());
    EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(FileCommandsTest, SaveAsIntoAnUnwritableFileFailsAndKeepsTheDocument) {
    const fs::path path = dir.path / "a.mkr";
    fill_modified(path);
    touch(document::AutoSavePath(path));
    prompt.answer_path(dir.path / "no such folder" / "b.mkr");
    EXPECT_FALSE(commands.OnFileSaveAs());
    EXPECT_EQ(doc.m_strPathName, path);
    EXPECT_TRUE(doc.m_modified);
    EXPECT_TRUE(fs::exists(document::AutoSavePath(path)));
    ASSERT_FALSE(prompt.asked().empty());
    EXPECT_EQ(prompt.asked().back().text, "Can not open file!(-1)");

    // Cancelling keeps the automatic-save copy too.
    EXPECT_FALSE(commands.OnFileSaveAs());
    EXPECT_TRUE(fs::exists(document::AutoSavePath(path)));

    // A name typed without extension gets ".mkr"; both automatic-save copies go.
    touch(dir.path / "c.mkrbak");
    prompt.answer_path(dir.path / "c");
    EXPECT_TRUE(commands.OnFileSaveAs());
    EXPECT_EQ(doc.m_strPathName, dir.path / "c.mkr");
    EXPECT_FALSE(doc.m_modified);
    EXPECT_FALSE(fs::exists(document::AutoSavePath(path)));
    EXPECT_FALSE(fs::exists(dir.path / "c.mkrbak"));
    EXPECT_EQ(host.m_recent.back(), dir.path / "c.mkr");
}

TEST_F(FileCommandsTest, StorageFolderRuleComparesFolders) {
    const fs::path store = dir.path / "Mk";
    struct Row { const char* name; int rule; std::string setting; fs::path target; bool passes; };
    for (const Row& r : {
             Row{"rule off", 0, store.string(), dir.path / "Other" / "a.mkr", true},
             Row{"inside", 1, store.string(), store / "a.mkr", true},
             Row{"setting with a final separator", 1, store.string() + "/", store / "a.mkr", true},
             Row{"sub-folder", 1, store.string(), store / "2026" / "a.mkr", true},
             Row{"same letters, other folder", 1, store.string(), dir.path / "Mk2" / "a.mkr", false},
             Row{"climbing out", 1, store.string(), store / ".." / "Other" / "a.mkr", false},
             Row{"case differs", 1, store.string(), dir.path / "mk" / "a.mkr", false},
             Row{"no storage folder", 1, "", dir.path / "Other" / "a.mkr", true},
         }) {
        SCOPED_TRACE(r.name);
        prompt = platform::ScriptedPrompt();
        settings.Preferences.SetFileDirectory = r.rule;
        settings.Preferences.FileDirectory = r.setting;
        EXPECT_EQ(commands.CheckSaveFolder(r.target), r.passes);
        if (r.passes) {
            EXPECT_TRUE(prompt.asked().empty());
        } else {
            ASSERT_EQ(prompt.message_ids(), std::vector<int>{20287});
            const std::string& text = prompt.asked()[0].text;
            EXPECT_EQ(text.substr(text.size() - r.target.string().size() - 2), "  " + r.target.string());
        }
    }
}

TEST_F(FileCommandsTest, SaveAsOutsideTheStorageFolderWritesNothing) {
    settings.Preferences.SetFileDirectory = 1;
    settings.Preferences.FileDirectory = (dir.path / "Mk").string();
    fill_modified(dir.path / "Mk" / "Untitled.mkr");
    prompt.answer_path(dir.path / "b.mkr");
    EXPECT_FALSE(commands.OnFileSaveAs());
    EXPECT_FALSE(fs::exists(dir.path / "b.mkr"));
    EXPECT_EQ(prompt.message_ids(), std::vector<int>{20287});
}

TEST_F(FileCommandsTest, SaveCopiesIntoTheBackupFolder) {
    fs::create_directories(dir.path / "Bak");
    settings.Preferences.BackupFile = 1;
    settings.Preferences.BackupFileDirectory = (dir.path / "Bak").string();  // no final separator
    const fs::path path = dir.path / "a.mkr";
    fill_modified(path);
    ASSERT_TRUE(commands.OnFileSave());
    ASSERT_TRUE(fs::exists(dir.path / "Bak" / "a.mkr"));
    EXPECT_EQ(*platform::read_file(dir.path / "Bak" / "a.mkr"), *platform::read_file(path));
    EXPECT_FALSE(fs::exists(dir.path / "Baka.mkr"));
}

TEST_F(FileCommandsTest, AutoSaveWritesTheBackupCopyAndKeepsTheDocumentModified) {
    const fs::path path = dir.path / "a.mkr";
    fill_modified(path);
    touch(path);
    ASSERT_TRUE(commands.AutoSave());
    EXPECT_EQ(*platform::read_file(path), "x");
    EXPECT_TRUE(fs::exists(document::AutoSavePath(path)));
    EXPECT_TRUE(doc.m_modified);
    EXPECT_EQ(doc.m_strPathName, path);
    EXPECT_TRUE(host.m_recent.empty());

    // A file of the user's choice instead of the copy.
    settings.AutoSave.SaveOther = 1;
    settings.AutoSave.AutoSaveFile = (dir.path / "auto.mkr").string();
    ASSERT_TRUE(commands.AutoSave());
    EXPECT_TRUE(fs::exists(dir.path / "auto.mkr"));
    EXPECT_TRUE(doc.m_modified);
    EXPECT_FALSE(doc.m_autosave);

    struct Row { const char* name; int save; bool modified; int active; };
    for (const Row& r : {Row{"autosave off", 0, true, 0}, Row{"unchanged", 1, false, 0},
                         Row{"no active marker", 1, true, -1}}) {
        SCOPED_TRACE(r.name);
        settings.AutoSave.Save = r.save;
        doc.m_modified = r.modified;
        doc.m_iActiveMarker = r.active;
        EXPECT_FALSE(commands.AutoSave());
    }
}

}  // namespace

namespace {
// Buffers 1 unit wider than the outline on the left, counting its calls.
struct CountingBufferBuilder : model::BufferOutlineBuilder {
    bool BuildBuffer(const CPttn& p, const CRect&, int32_t, std::vector<CPoint>& out) const override {
        ++calls;
        const CRect r = p.m_rcOutline;
        out = {{r.left - 1, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left - 1, r.bottom}};
        return true;
    }
    mutable int calls = 0;
};
}  // namespace

// The marker set's buffer builder makes the buffers of the copies an open
// rebuilds; without one a copy's buffer is its outline.
TEST_F(FileCommandsTest, OpenBuildsBuffersWithTheSetsBuilder) {
    const fs::path path = dir.path / "a.mkr";
    fixture::fill(doc);
    for (const auto& marker : doc.m_set.m_markers)
        for (const auto& copy : marker->m_placed) {
            copy->m_rows.at(0).buffer = CRect(30, 30, 30, 30);
            copy->m_rows.at(0).rect_buffer = 0;
        }
    ASSERT_TRUE(commands.SaveToPath(path));

    const CountingBufferBuilder builder;
    platform::ScriptedPrompt other_prompt;
    CMarkerDoc reopened(other_prompt);
    reopened.m_set.m_buffer_builder = &builder;
    FileCommands other(reopened, document::FileSettings::Of(settings), host);
    ASSERT_TRUE(other.OpenMarkerFile(path, true));
    EXPECT_EQ(reopened.m_set.m_buffer_builder, &builder);
    EXPECT_GT(builder.calls, 0);
    const CPttn& copy = *reopened.m_set.At(0)->m_placed.front();
    EXPECT_EQ(copy.m_rcBuffer.left, copy.m_rcOutline.left - 1);

    CMarkerDoc plain(other_prompt);
    FileCommands third(plain, document::FileSettings::Of(settings), host);
    ASSERT_TRUE(third.OpenMarkerFile(path, true));
    const CPttn& plain_copy = *plain.m_set.At(0)->m_placed.front();
    EXPECT_EQ(plain_copy.m_rcBuffer, plain_copy.m_rcOutline);
}
