#include "appcore/dialog_pos.h"

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "temp_dir.h"

using appcore::DialogPlacement;
using appcore::DialogRect;
using appcore_test::TempDir;

TEST(DialogPos, SectionPerInterfaceLanguage) {
    struct Row { int primary; int sub; const char* want; };
    for (const Row& r : {Row{4, 2, "CHINESE_GB_YQM_DIALOG_POS"}, Row{4, 1, "CHINESE_BIG5_YQM_DIALOG_POS"},
                         Row{4, 3, "CHINESE_BIG5_YQM_DIALOG_POS"}, Row{10, 9, "SPALISH_COLAMBIA_YQM_DIALOG_POS"},
                         Row{10, 1, "SPALISH_YQM_DIALOG_POS"}, Row{21, 5, "POLISH_YQM_DIALOG_POS"},
                         Row{30, 0, "THAI_YQM_DIALOG_POS"}, Row{9, 1, "ENGLISH_YQM_DIALOG_POS"},
                         Row{3, 2, "ENGLISH_YQM_DIALOG_POS"}, Row{31, 2, "ENGLISH_YQM_DIALOG_POS"}}) {
        SCOPED_TRACE(r.want);
        EXPECT_EQ(appcore::dialog_pos_section(r.primary, r.sub), r.want);
    }
}

TEST(DialogPos, StoredValueDecidesThePlacement) {
    struct Row { const char* value; DialogPlacement placement; DialogRect rect; };
    for (const Row& r : {
             Row{"", DialogPlacement::Centre, {}},
             Row{"   ", DialogPlacement::Centre, {}},
             Row{"10,20,310,220", DialogPlacement::Move, {10, 20, 310, 220}},
             Row{" -5, 7 ,100,200 ", DialogPlacement::Move, {-5, 7, 100, 200}},
             Row{"a,b,c,d", DialogPlacement::Move, {0, 0, 0, 0}},
             Row{"1,2,3,4,5", DialogPlacement::Move, {1, 2, 3, 4}},
             Row{"1,2,3", DialogPlacement::KeepTemplate, {}},
             Row{"100", DialogPlacement::KeepTemplate, {}},
         }) {
        SCOPED_TRACE(r.value);
        const appcore::DialogRestore got = appcore::parse_dialog_rect(r.value);
        EXPECT_EQ(got.placement, r.placement);
        EXPECT_EQ(got.rect, r.rect);
    }
}

TEST(DialogPos, SavedPlaceComesBackOnlyWithTheOptionOnAndTheSameLanguage) {
    TempDir dir;
    const auto file = dir.path / "VX_YQM_DIALOG_POS.ini";
    const std::string gb = appcore::dialog_pos_section(4, 2);
    const DialogRect rect{30, 40, 530, 440};

    EXPECT_EQ(appcore::restore_dialog_pos(file, true, gb, "IDD_MARKERDEF").placement, DialogPlacement::Centre);
    ASSERT_TRUE(appcore::save_dialog_pos(file, false, gb, "IDD_MARKERDEF", rect));
    EXPECT_FALSE(std::filesystem::exists(file));  // option off: nothing written

    ASSERT_TRUE(appcore::save_dialog_pos(file, true, gb, "IDD_MARKERDEF", rect));
    EXPECT_EQ(platform::IniFile(file).get_string(gb, "IDD_MARKERDEF"), "30,40,530,440");
    const appcore::DialogRestore back = appcore::restore_dialog_pos(file, true, gb, "IDD_MARKERDEF");
    EXPECT_EQ(back.placement, DialogPlacement::Move);
    EXPECT_EQ(back.rect, rect);
    EXPECT_EQ(appcore::restore_dialog_pos(file, false, gb, "IDD_MARKERDEF").placement, DialogPlacement::Centre);
    EXPECT_EQ(appcore::restore_dialog_pos(file, true, appcore::dialog_pos_section(9, 1), "IDD_MARKERDEF").placement,
              DialogPlacement::Centre);
}

TEST(DialogPos, ChangedScreenDropsEverySavedPlace) {
    struct Row { const char* name; const char* record; bool kept; int32_t use_last; };
    for (const Row& r : {
             Row{"same screen", "DEVICEWIDTH=1920\nDEVICEHEIGHT=1080\nIS_VALID_USING_LAST_WND_POS=1\n", true, 1},
             Row{"other width", "DEVICEWIDTH=1280\nDEVICEHEIGHT=1080\nIS_VALID_USING_LAST_WND_POS=1\n", false, 0},
             Row{"other height", "DEVICEWIDTH=1920\nDEVICEHEIGHT=1200\nIS_VALID_USING_LAST_WND_POS=1\n", false, 0},
             Row{"height missing", "DEVICEWIDTH=1280\nIS_VALID_USING_LAST_WND_POS=1\n", true, 1},
             Row{"no record", "", true, 0},
         }) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        const auto file = dir.write("VX_YQM_DIALOG_POS.ini", std::string("[CHINESE_GB_YQM_DIALOG_POS]\nIDD_FONTS=1,2,3,4\n"
                                                                         "[WINDOWS_DEVICE_CAP]\n") + r.record);
        EXPECT_EQ(appcore::check_screen_record(file, 1920, 1080), r.use_last);
        EXPECT_EQ(std::filesystem::exists(file), r.kept);
    }

    TempDir dir;
    const auto file = dir.path / "VX_YQM_DIALOG_POS.ini";
    ASSERT_TRUE(appcore::write_screen_record(file, 1024, 768, 1));
    EXPECT_EQ(appcore::check_screen_record(file, 1024, 768), 1);
    EXPECT_EQ(appcore::check_screen_record(file, 800, 600), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}
