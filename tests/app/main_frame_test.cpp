#include "app/main_frame.h"

#include <array>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/main_frame_app.h"
#include "app/piece_box_rows.h"
#include "appcore/marker_app_settings.h"
#include "app/start_screen_wnd.h"
#include "app/tip_status_bar.h"
#include "app/window_placement.h"
#include "document/marker_doc.h"
#include "document/marker_fixture.h"

TEST(WindowPlacement, ReadsOnlyAllTenNumbers) {
    struct Row { const char* name; const char* text; bool read; };
    for (const Row& r : {Row{"ten", "2,3,-1,-1,-8,-8,10,20,810,620", true},
                         Row{"blanks before numbers", "2, 3, -1,-1,-8,-8,10,20,810, 620", true},
                         Row{"text after the tenth", "2,3,-1,-1,-8,-8,10,20,810,620,99x", true},
                         Row{"nine", "2,3,-1,-1,-8,-8,10,20,810", false},
                         Row{"letters", "2,3,a,-1,-8,-8,10,20,810,620", false},
                         Row{"empty", "", false}}) {
        SCOPED_TRACE(r.name);
        const auto p = parse_window_placement(r.text);
        ASSERT_EQ(p.has_value(), r.read);
        if (r.read) {
            EXPECT_EQ(p->flags, 2u);
            EXPECT_EQ(p->show_cmd, 3u);
            EXPECT_EQ(p->max_x, -8);
            EXPECT_EQ(p->bottom, 620);
        }
    }
    const WindowPlacement p{2, 3, -1, -1, -8, -8, 10, 20, 810, 620};
    EXPECT_EQ(parse_window_placement(format_window_placement(p)), p);
}

TEST(PieceBoxRows, RowHeightFollowsCellsBandAndSizeList) {
    appcore::MarkerSection marker{};
    marker.ShowBoxHeight = 65;
    marker.SizeBoxHeight = 60;
    marker.Height = 60;
    PieceBoxGeometry g = PieceBoxGeometry::from_settings(marker);
    EXPECT_EQ(g.row_height_for(true), 0);
    EXPECT_EQ(g.row_height_for(false), 65 + 2 + 60);
    g.band_shown = true;
    EXPECT_EQ(g.row_height_for(false), 65 + 2 + 16 + 60);
    g.band_shown = false;
    g.size_list_height = 0;  // collapsed: the saved height comes back
    EXPECT_EQ(g.row_height_for(false), 127);
}

TEST(PieceBoxRows, DragEndSplitsTheRowBetweenCellsAndSizeList) {
    struct Row { const char* name; int height; bool changes; int size_list; int show_size_box; int hidden; };
    for (const Row& r : {Row{"same height", 60, false, 60, 7, 7}, Row{"taller", 100, true, 33, 1, 0},
                         Row{"cells only", 50, true, 0, 0, 0}, Row{"closed", 0, true, 0, 0, 1}}) {
        SCOPED_TRACE(r.name);
        appcore::MarkerSection marker{};
        marker.ShowBoxHeight = 65;
        marker.SizeBoxHeight = 60;
        marker.Height = 60;
        marker.Showsizebox = 7;
        marker.Maxmarkscreen = 7;
        PieceBoxGeometry g = PieceBoxGeometry::from_settings(marker);
        EXPECT_EQ(g.end_drag(r.height, marker), r.changes);
        EXPECT_EQ(g.size_list_height, r.size_list);
        EXPECT_EQ(marker.Showsizebox, r.show_size_box);
        EXPECT_EQ(marker.Maxmarkscreen, r.hidden);
    }
}

TEST(StartScreen, PictureFollowsTheInterfaceLanguage) {
    struct Row { uint16_t lang; uint16_t sub; int picture; };
    for (const Row& r : {Row{4, 2, 102}, Row{4, 1, 102}, Row{22, 1, 472}, Row{22, 2, 469}, Row{9, 1, 469},
                         Row{0, 0xFFFF, 469}}) {
        SCOPED_TRACE(testing::Message() << r.lang << "/" << r.sub);
        EXPECT_EQ(CStartScreenWnd::PictureId(r.lang, r.sub), r.picture);
    }
}

TEST(MainFrame, AutosavePeriodAtStart) {
    struct Row { int32_t time; int period; };
    for (const Row& r : {Row{30, 2'700'000}, Row{1, 90'000}, Row{0, 90'000'000}, Row{-5, 90'000'000},
                         Row{2'000'000'000, INT_MAX}}) {
        SCOPED_TRACE(r.time);
        EXPECT_EQ(CMainFrame::autosave_period_ms(r.time), r.period);
    }
}

TEST(StatusBar, PanesAreAsWideAsTheirText) {
    CTipStatusBar bar;
    bar.SetPaneText(5, QStringLiteral("幅长:12.5"));
    const int wide = bar.findChild<QWidget*>(QStringLiteral("StatusPane5"))->width();
    bar.SetPaneText(5, QStringLiteral("幅长:1"));
    const int narrow = bar.findChild<QWidget*>(QStringLiteral("StatusPane5"))->width();
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(narrow, bar.fontMetrics().horizontalAdvance(QStringLiteral("幅长:1")));
    bar.SetPaneText(9, QString());
    EXPECT_FALSE(bar.findChild<QWidget*>(QStringLiteral("StatusPane9"))->isVisibleTo(&bar));
}

TEST(StatusBar, TipSharesTheUtilisationByStyle) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    EXPECT_EQ(utilisation_share_text(doc), "");

    auto marker = std::make_unique<CMarker>();
    CStyle* shirt = marker->m_styles.emplace_back(fixture::style("shirt", 1)).get();
    CStyle* pants = marker->m_styles.emplace_back(fixture::style("pants", 1)).get();
    CPttn* front = shirt->AddPttn(fixture::piece("front", "", 1, 3000, 1000, false));
    CPttn* leg = pants->AddPttn(fixture::piece("leg", "", 1, 4000, 1000, false));
    doc.m_set.Add(std::move(marker));
    doc.ActivateMarker(0);
    doc.m_figures.utilisation = 80.0;
    EXPECT_EQ(utilisation_share_text(doc), "shirt:0.00%\npants:0.00%");  // nothing placed yet

    CMarker& m = *doc.m_set.At(0);
    fixture::place(m, *front, 0, true, 0, 0, 0.0, 0, false);
    fixture::place(m, *front, 0, true, 5000, 0, 90.0, 0, false);
    fixture::place(m, *leg, 0, true, 9000, 0, 0.0, 0, false);
    fixture::place(m, *leg, 0, false, 0, 0, 0.0, 0, false);  // the buffer marker does not count
    EXPECT_EQ(utilisation_share_text(doc), "shirt:48.00%\npants:32.00%");
}

namespace {

// The frame over an application object of the test's own: it needs nothing
// of CMarkerApp but what MainFrameApp offers.
struct FrameOnlyApp : MainFrameApp {
    explicit FrameOnlyApp(const std::filesystem::path& folder)
        : folder(folder), stored(appcore::SettingsFiles::in_folder(folder)), document(prompt) {}

    CMarkerAppSettings& settings() override { return stored; }
    CMarkerDoc* doc() override { return &document; }
    document::FileCommands* file_commands() override { return nullptr; }
    const std::filesystem::path& own_folder() const override { return folder; }
    std::filesystem::path dialog_pos_path() const override { return folder / "positions.ini"; }
    const std::vector<std::string>& recent_files() const override { return recent; }
    void AddToRecentFileList(const std::filesystem::path& path) override { recent.insert(recent.begin(), path.string()); }
    void RemoveFromRecentFileList(size_t) override {}
    void SetNestEngines(bool qlk, bool kestrelfold, bool auto_nester) override {
        engines = {qlk, kestrelfold, auto_nester};
        ++engine_calls;
    }
    int32_t ruler_width() const override { return 13; }
    void set_use_last_window_pos(int32_t use) override { use_last = use; }
    int32_t use_last_window_pos() const override { return use_last; }

    std::filesystem::path folder;
    platform::ScriptedPrompt prompt;
    CMarkerAppSettings stored;
    CMarkerDoc document;
    std::vector<std::string> recent;
    std::array<bool, 3> engines{true, true, true};
    int engine_calls = 0;
    int32_t use_last = -1;
};

}  // namespace

TEST(MainFrame, SettlesTheNestingEngineThroughItsApplicationInterface) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vx_frame_only";
    std::filesystem::create_directories(folder);
    {
        FrameOnlyApp app(folder);
        CMainFrame frame(app);
        EXPECT_EQ(app.engines, (std::array<bool, 3>{false, false, false}));
        ASSERT_TRUE(frame.OnCreate());
        EXPECT_EQ(app.engines, (std::array<bool, 3>{true, false, false}));
        EXPECT_EQ(app.engine_calls, 2);
        EXPECT_NE(app.use_last, -1);
        EXPECT_TRUE(frame.windowTitle().endsWith(QStringLiteral(" Untitled")));
    }
    std::filesystem::remove_all(folder);
}
