// The plot-file dialog's unit choices and the folder browser.
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "appcore/marker_app_settings.h"
#include "controls/core/browse_folder.h"
#include "controls/core/load_plt_file.h"

namespace fs = std::filesystem;

TEST(LoadPltFileDialog, StoredIndicesSelectTheirEntries) {
    CMarkerAppSettings settings(appcore::SettingsFiles::in_folder("/nonexistent"));
    auto& prefs = settings.Preferences;
    struct Row {
        const char* name;
        int kind;
        int stored;
        const char* unit;
    };
    for (const Row& r : {Row{"plot 2", CLoadPltFileDialog::kPlotFile, 2, "0.0254"},
                         Row{"cut 3", CLoadPltFileDialog::kCutFile, 3, "0.0254"},
                         Row{"cut 1", CLoadPltFileDialog::kCutFile, 1, "0.254"},
                         Row{"plot out of range", CLoadPltFileDialog::kPlotFile, 3, "0.025"},
                         Row{"cut negative", CLoadPltFileDialog::kCutFile, -1, "0.1"}}) {
        SCOPED_TRACE(r.name);
        prefs.UnitIndexHPGL = prefs.UnitIndex274D = r.stored;
        CLoadPltFileDialog dlg;
        dlg.m_nFileKind = r.kind;
        dlg.OnInitDialog(prefs);
        dlg.OnDestroy(prefs);
        EXPECT_EQ(dlg.m_strUnitScale, r.unit);
    }
}

TEST(LoadPltFileDialog, GapTextStoredOnCancelToo) {
    CMarkerAppSettings settings(appcore::SettingsFiles::in_folder("/nonexistent"));
    auto& prefs = settings.Preferences;
    EXPECT_EQ(prefs.SizeGap, "50.0");
    CLoadPltFileDialog dlg;
    dlg.OnInitDialog(prefs);
    EXPECT_EQ(dlg.m_gap_text, "50.0");
    dlg.m_gap_text = "";
    dlg.m_gap_unit = 3;
    dlg.m_unit_index = 1;
    dlg.OnDestroy(prefs);
    EXPECT_EQ(dlg.m_strSizeGap, "");
    EXPECT_EQ(prefs.SizeGap, "");
    EXPECT_EQ(prefs.UnitIndexSizeGap, 3);
    EXPECT_EQ(prefs.UnitIndexHPGL, 1);

    CLoadPltFileDialog longer;
    longer.OnInitDialog(prefs);
    longer.m_gap_text = std::string(45, '9');
    longer.OnDestroy(prefs);
    EXPECT_EQ(longer.m_strSizeGap, std::string(40, '9'));
}

TEST(BrowseFolder, StatusTextAndResults) {
    const std::string p35(35, 'a');
    EXPECT_EQ(CBrowseFolder::ShortenStatus(p35), p35);
    EXPECT_EQ(CBrowseFolder::ShortenStatus(p35 + "b"), p35 + "...");
    // Characters, not bytes: 36 two-byte letters.
    std::string wide;
    for (int i = 0; i < 36; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(CBrowseFolder::ShortenStatus(wide), wide.substr(0, 70) + "...");

    CBrowseFolder empty;
    EXPECT_EQ(empty.OnInitialized(), "");

    CBrowseFolder b("/tmp");
    b.OnInitialized();
    EXPECT_EQ(b.Finish(false, "/var"), CBrowseFolder::kCancel);
    EXPECT_EQ(b.GetFolder(), "/tmp");
    b.OnSelChanged("/usr");
    EXPECT_EQ(b.GetFolder(), "/usr/");
    EXPECT_EQ(b.Finish(true, "/usr/"), CBrowseFolder::kOk);
    EXPECT_EQ(b.GetFolder(), "/usr");
    EXPECT_EQ(b.Finish(true, "/"), CBrowseFolder::kOk);
    EXPECT_EQ(b.GetFolder(), "/") << "a root keeps its separator";
}

TEST(BrowseFolder, OkOnlyWhileTheFolderHoldsAMatch) {
    const fs::path dir = fs::temp_directory_path() / ("vx_browse_" + std::to_string(::getpid()));
    fs::create_directories(dir / "empty");
    std::ofstream(dir / "A.MKR") << "x";
    CBrowseFolder any;
    EXPECT_TRUE(any.OnSelChanged((dir / "empty").string()).ok_enabled);
    CBrowseFolder markers("", "*.mkr");
    EXPECT_TRUE(markers.OnSelChanged(dir.string()).ok_enabled) << "letter case ignored";
    EXPECT_FALSE(markers.OnSelChanged((dir / "empty").string()).ok_enabled);
    EXPECT_FALSE(any.OnSelChanged((dir / "missing").string()).ok_enabled);
    fs::remove_all(dir);
}
