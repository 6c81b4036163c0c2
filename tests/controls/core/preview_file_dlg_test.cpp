// The style and bitmap open dialogs' logic.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "appcore/marker_app_settings.h"
#include "bitmap_fixture.h"
#include "controls/core/preview_file_dlg.h"

namespace fs = std::filesystem;

namespace {

void le(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>(v >> (8 * i));
}

std::string grading(int v, const std::string& description, const std::string& picture) {
    std::string s;
    le(s, 0xAAAAAAAA);
    le(s, static_cast<uint32_t>(v));
    le(s, 3);
    le(s, 4);
    s += std::string(70, 'x');
    le(s, 5);
    for (const std::string& t : {std::string(), std::string(), std::string(), description, picture}) {
        le(s, static_cast<uint32_t>(t.size()));
        s += t;
    }
    return s;
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("vx_preview_dlg_" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    fs::path file(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
};

}  // namespace

TEST(PreviewFileDlg, DescriptionAndPicture) {
    Folder dir;
    dir.file("pic.png", "png");
    CPreviewFileDlg dlg;
    auto shown = dlg.ShowStyleInfo(dir.file("a.ptn", grading(120, "", "C:\\x\\PIC.png")));
    EXPECT_TRUE(shown.set_description);
    EXPECT_EQ(shown.description, "说明:");
    ASSERT_TRUE(shown.picture);
    EXPECT_EQ(shown.picture->filename(), "pic.png");

    shown = dlg.ShowStyleInfo(dir.file("old.ptn", grading(115, "d", "pic.png")));
    EXPECT_FALSE(shown.set_description) << "the description keeps its previous text";
    EXPECT_TRUE(shown.set_picture);
    EXPECT_FALSE(shown.picture) << "the cross";

    shown = dlg.ShowStyleInfo(std::nullopt);
    EXPECT_TRUE(shown.set_picture);
    EXPECT_FALSE(shown.picture);
    EXPECT_FALSE(shown.set_description);
}

TEST(PreviewFileDlg, SettingsStoredOnClose) {
    CMarkerAppSettings settings(appcore::SettingsFiles::in_folder("/nonexistent"));
    auto& prefs = settings.Preferences;
    CPreviewFileDlg dlg;
    dlg.OnInitDialog(prefs);
    EXPECT_EQ(dlg.m_show, 1);
    EXPECT_EQ(dlg.m_read_bmp, 0);
    dlg.m_show = 0;
    dlg.m_read_bmp = 1;
    dlg.OnDestroy(prefs);
    EXPECT_EQ(prefs.PreviewStyleFile, 0);
    EXPECT_EQ(prefs.ReadBMPData, 1);
}

TEST(PreviewBitmapDlg, OkOnlyAfterALoadableBitmapWhileThePreviewIsOn) {
    Folder dir;
    const fs::path good = dir.file("a.bmp", bitmap_fixture::bmp24(4, 2));
    const fs::path bad = dir.file("b.bmp", "BMnot a bitmap");
    CPreviewBitmapDlg dlg;
    dlg.OnFileNameChange(bad);
    EXPECT_EQ(dlg.PrepareForPaint(), nullptr);
    EXPECT_FALSE(dlg.m_ok_enabled);
    dlg.ToggleShow(bad);
    EXPECT_EQ(dlg.PrepareForPaint(), nullptr);
    EXPECT_FALSE(dlg.m_ok_enabled) << "off after a failed load keeps OK disabled";
    dlg.ToggleShow(good);
    const controls::CDibBitmap* shown = dlg.PrepareForPaint();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 4);
    EXPECT_TRUE(dlg.m_ok_enabled);
    fs::remove(good);
    EXPECT_EQ(dlg.PrepareForPaint(), shown) << "the bitmap is kept, not read at every paint";
    dlg.OnFolderChange();
    EXPECT_EQ(dlg.PrepareForPaint(), nullptr);
}
