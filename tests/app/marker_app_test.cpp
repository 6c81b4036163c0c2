#include "app/marker_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QSplitter>

#include "app/instance_lock.h"
#include "app/main_frame.h"
#include "app/tip_status_bar.h"
#include "appcore/units.h"
#include "document/file_commands.h"
#include "document/marker_doc.h"
#include "document/marker_fixture.h"
#include "model/pttn.h"
#include "model/style.h"
#include "model/decimals.h"
#include "views/marker_view.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace fs = std::filesystem;
using platform::Answer;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vx_app_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// The program started in-process on a settings folder of its own, with
// scripted answers, and a marker file of two markers beside it.
class Program : public ::testing::Test {
protected:
    Program() : marker(dir.path / "a.mkr") {
        platform::ScriptedPrompt quiet;
        CMarkerDoc doc(quiet);
        fixture::fill(doc);
        EXPECT_TRUE(doc.SaveMarkerFile(marker));
    }
    ~Program() override {
        theApp.ExitInstance();
        QApplication::processEvents();
    }

    bool start(std::vector<std::string> args) {
        StartOptions options;
        options.args = std::move(args);
        options.settings_folder = dir.path / "settings";
        fs::create_directories(options.settings_folder);
        options.prompt = &prompt;
        options.register_file_type = false;
        options.start_screen = false;
        return theApp.InitInstance(options);
    }

    CMainFrame& frame() { return *theApp.frame(); }
    CMarkerDoc& doc() { return *theApp.doc(); }
    platform::IniFile profile() const { return platform::IniFile(dir.path / "settings" / "VX-YQM.ini"); }

    TempDir dir;
    fs::path marker;
    platform::ScriptedPrompt prompt;
};

TEST_F(Program, StartsWithTheMarkerFileOfItsCommandLine) {
    ASSERT_TRUE(start({marker.string()}));
    EXPECT_EQ(doc().m_set.Count(), 2);
    EXPECT_EQ(doc().m_strPathName, marker);
    EXPECT_FALSE(doc().m_modified);
    EXPECT_TRUE(frame().isVisible());
    EXPECT_TRUE(frame().windowTitle().endsWith(QString::fromStdString(" " + marker.string())));
    EXPECT_TRUE(theApp.m_bFirstInstance);
    EXPECT_TRUE(theApp.m_bQlkEngine);
    EXPECT_EQ(theApp.Other.TheFirstRun, 0);
    EXPECT_EQ(theApp.recent_files(), std::vector<std::string>{marker.string()});

    // Three rows: the piece box, the marker window, the buffer marker.
    const QSplitter* rows = frame().splitter();
    ASSERT_EQ(rows->count(), 3);
    EXPECT_EQ(rows->widget(0)->objectName(), QStringLiteral("ShowBoxView"));
    EXPECT_EQ(rows->widget(1)->objectName(), QStringLiteral("MarkerWnd"));
    EXPECT_EQ(rows->widget(2)->objectName(), QStringLiteral("BufferView"));

    const CTipStatusBar* bar = frame().status_bar();
    // The file's styles order cotton, and no size of the fixture is placed as
    // a whole set (two copies a size, one ply): no set, surplus pieces.
    EXPECT_EQ(bar->pane_text(1), QStringLiteral("每套用料:0米0厘米【有不成套纸样】"));
    // The marker view recomputes the utilisation from the placed pieces
    // rather than showing the figure stored in the file.
    EXPECT_EQ(bar->pane_text(4), QStringLiteral("利用率: ") +
                                     QString::fromStdString(FormatDouble(doc().m_figures.utilisation, 2, true)) +
                                     QStringLiteral("%"));
    EXPECT_NE(bar->pane_text(4), QStringLiteral("利用率: 81.50%"));
    EXPECT_EQ(bar->pane_text(7), QStringLiteral("层数:3"));
    EXPECT_EQ(bar->pane_text(8), QString::fromStdString(theApp.m_strLengthUnit));
    EXPECT_TRUE(bar->pane_text(9).isEmpty());

    EXPECT_TRUE(frame().autosave_running());
    EXPECT_EQ(frame().autosave_interval(), 30 * 90'000);
    const auto trace = platform::read_file(dir.path / "settings" / "Starting.info");
    ASSERT_TRUE(trace);
    EXPECT_TRUE(trace->starts_with("20"));
    EXPECT_TRUE(trace->ends_with("\r\nEnd of OnCreate"));
}

TEST_F(Program, AFileThatCannotBeReadIsReportedAndTheProgramGoesOn) {
    const fs::path missing = dir.path / "Missing.mkr";
    ASSERT_TRUE(start({missing.string()}));
    EXPECT_EQ(prompt.message_ids(), std::vector<int>{20095});
    EXPECT_NE(prompt.asked().back().text.find(missing.string()), std::string::npos);
    EXPECT_TRUE(frame().isVisible());
    EXPECT_EQ(doc().m_set.Count(), 0);
    EXPECT_FALSE(doc().m_modified);
    EXPECT_TRUE(doc().m_strPathName.empty());
    EXPECT_TRUE(frame().windowTitle().endsWith(QStringLiteral(" Untitled")));
    EXPECT_TRUE(theApp.recent_files().empty());
    // Nothing to save: closing asks nothing.
    EXPECT_TRUE(frame().close());
    EXPECT_EQ(prompt.message_ids(), std::vector<int>{20095});
}

TEST_F(Program, ASecondCopyStartsButIsNotTheFirst) {
    fs::create_directories(dir.path / "settings");
    InstanceLock first;
    ASSERT_TRUE(first.acquire(dir.path / "settings" / "vx_yqm.lock"));
    ASSERT_TRUE(start({}));
    EXPECT_FALSE(theApp.m_bFirstInstance);
    EXPECT_TRUE(frame().isVisible());
    EXPECT_TRUE(frame().windowTitle().endsWith(QStringLiteral(") Untitled")));

    // A dialog-position file made for another screen is dropped at the next start.
    frame().WriteScreenRecord();
    ASSERT_TRUE(frame().close());
    theApp.ExitInstance();
    const fs::path positions = dir.path / "settings" / "VX_YQM_DIALOG_POS.ini";
    platform::IniFile ini(positions);
    ASSERT_TRUE(ini.has_key("WINDOWS_DEVICE_CAP", "DEVICEWIDTH"));
    ini.write_int("WINDOWS_DEVICE_CAP", "DEVICEWIDTH", ini.get_int("WINDOWS_DEVICE_CAP", "DEVICEWIDTH", 0) + 1);
    ASSERT_TRUE(ini.save());
    ASSERT_TRUE(start({}));
    EXPECT_FALSE(fs::exists(positions));
}

TEST_F(Program, NewClearsAndSaveAsThenOpenRoundTrips) {
    ASSERT_TRUE(start({marker.string()}));
    doc().m_def.m_plies = 9;
    doc().m_modified = true;
    const fs::path copy = dir.path / "b.mkr";
    prompt.answer_path(copy);
    frame().OnFileSaveAs();
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_FALSE(doc().m_modified);
    EXPECT_EQ(doc().m_strPathName, copy);

    frame().OnFileNew();
    EXPECT_EQ(doc().m_set.Count(), 0);
    EXPECT_EQ(doc().m_strPathName, fs::path("Untitled.mkr"));
    EXPECT_EQ(frame().status_bar()->pane_text(7), QStringLiteral("层数:?"));

    // The empty document of New holds nothing to save: Open asks nothing.
    EXPECT_FALSE(doc().m_modified);
    prompt.answer_path(copy);
    frame().OnFileOpen();
    EXPECT_TRUE(prompt.message_ids().empty());
    EXPECT_EQ(doc().m_set.Count(), 2);
    EXPECT_EQ(doc().m_def.m_plies, 9);
    EXPECT_EQ(theApp.recent_files(), (std::vector<std::string>{copy.string(), marker.string()}));
    EXPECT_TRUE(frame().action(57603) && !frame().action(57603)->isEnabled());
}

TEST_F(Program, AFailedOpenKeepsTheDocumentTheViewAndTheTitle) {
    ASSERT_TRUE(start({marker.string()}));
    const QString title = frame().windowTitle();
    const double scale = g_pMarkerView->mapping().m_dScaleX;
    g_pMarkerView->ZoomAtPoint(CRect(100, 100, 100, 100), false);
    const double zoom = g_pMarkerView->marker_viewport().m_dZoom;
    ASSERT_GT(zoom, 1.0);

    prompt.answer_path(dir.path / "gone.mkr");
    frame().OnFileOpen();
    EXPECT_EQ(prompt.message_ids(), std::vector<int>{20095});
    EXPECT_EQ(doc().m_set.Count(), 2);
    EXPECT_EQ(doc().m_strPathName, marker);
    EXPECT_EQ(frame().windowTitle(), title);
    EXPECT_DOUBLE_EQ(g_pMarkerView->marker_viewport().m_dZoom, zoom);
    EXPECT_NE(g_pMarkerView->mapping().m_dScaleX, scale);
    EXPECT_EQ(frame().status_bar()->pane_text(7), QStringLiteral("层数:3"));
}

// Every change of the document takes the tip about the old pieces away.
TEST_F(Program, TheOverlapTipGoesWithTheDocumentItDescribes) {
    ASSERT_TRUE(start({marker.string()}));
    CMarker::PttnList* placed = doc().PlacedPttns();
    ASSERT_TRUE(placed && !placed->empty());
    theApp.Preferences.ShowOverlap = 1;
    g_pMarkerView->SelectPiece(placed->front().get(), false, false);
    g_pMarkerView->ShowOverlapTip();
    ASSERT_TRUE(g_pMarkerView->overlap_tip() && g_pMarkerView->overlap_tip()->isVisible());

    prompt.answer_path(marker);
    frame().OnFileOpen();  // the same file again
    EXPECT_FALSE(g_pMarkerView->overlap_tip()->isVisible());

    g_pMarkerView->SelectPiece(doc().PlacedPttns()->front().get(), false, false);
    g_pMarkerView->ShowOverlapTip();
    ASSERT_TRUE(g_pMarkerView->overlap_tip()->isVisible());
    frame().OnFileNew();
    EXPECT_FALSE(g_pMarkerView->overlap_tip()->isVisible());
}

// The File commands carry the keys their menu texts show; Ctrl+A in a text
// field selects the text there and opens no Save As.
TEST_F(Program, MenuKeysAreThoseOfTheMenuTexts) {
    ASSERT_TRUE(start({marker.string()}));
    EXPECT_EQ(frame().action(57600)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(frame().action(57601)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(frame().action(57603)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(frame().action(57604)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_TRUE(frame().action(57604)->text().contains(QStringLiteral("&A")));
    EXPECT_TRUE(frame().action(57665)->shortcut().isEmpty());

    auto* field = new QLineEdit(QStringLiteral("front"), &frame());
    field->show();
    field->setFocus();
    field->deselect();
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(field, &press);
    EXPECT_TRUE(press.isAccepted());  // the field takes the key before any shortcut
    delete field;
}

TEST_F(Program, ClosingAModifiedDocumentAsksAndEachAnswerDoesWhatItSays) {
    struct Row { const char* name; Answer answer; bool closes; bool file_written; };
    for (const Row& r : {Row{"cancel", Answer::Cancel, false, false}, Row{"no", Answer::No, true, false},
                         Row{"yes", Answer::Yes, true, true}}) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(start({marker.string()}));
        doc().m_modified = true;
        fs::remove(marker);
        prompt = platform::ScriptedPrompt();
        prompt.answer(r.answer);
        EXPECT_EQ(frame().close(), r.closes);
        EXPECT_EQ(prompt.message_ids(), std::vector<int>{61699});
        EXPECT_EQ(frame().isVisible(), !r.closes);
        EXPECT_EQ(doc().m_modified, !r.closes);
        EXPECT_EQ(fs::exists(marker), r.file_written);
        // Placement and settings are written only by a close that goes through.
        EXPECT_EQ(profile().has_key("Settings", "WindowPos"), r.closes);
        theApp.ExitInstance();
        fs::remove(dir.path / "settings" / "VX-YQM.ini");
        platform::ScriptedPrompt quiet;
        CMarkerDoc again(quiet);
        fixture::fill(again);
        ASSERT_TRUE(again.SaveMarkerFile(marker));
    }
}

TEST_F(Program, AnUnwritableTargetKeepsTheWindowOpenAndTheDocumentModified) {
    ASSERT_TRUE(start({marker.string()}));
    doc().m_strPathName = dir.path / "gone" / "a.mkr";
    doc().m_modified = true;
    prompt.answer(Answer::Yes);
    EXPECT_FALSE(frame().close());
    EXPECT_TRUE(frame().isVisible());
    EXPECT_TRUE(doc().m_modified);
    EXPECT_EQ(prompt.message_ids(), (std::vector<int>{61699, 0}));
    EXPECT_EQ(prompt.asked().back().text, "Can not open file!(-1)");
}

TEST_F(Program, CloseKeepsPlacementAndSettingsForTheNextStart) {
    ASSERT_TRUE(start({marker.string()}));
    frame().setGeometry(40, 50, 900, 700);
    theApp.Other.ComboWidth = 321;
    ASSERT_TRUE(frame().close());
    theApp.ExitInstance();

    const platform::IniFile ini = profile();
    EXPECT_EQ(ini.get_string("Settings", "WindowPos"), "0,1,-1,-1,-1,-1,40,50,940,750");
    EXPECT_EQ(ini.get_int("Other", "ComboWidth", 0), 321);
    EXPECT_EQ(ini.get_int("Other", "TheFirstRun", 1), 0);
    EXPECT_EQ(ini.get_string("Recent File List", "File1"), marker.string());

    ASSERT_TRUE(start({}));
    EXPECT_EQ(frame().geometry(), QRect(40, 50, 900, 700));
    EXPECT_EQ(theApp.Other.ComboWidth, 321);
    EXPECT_EQ(theApp.recent_files(), std::vector<std::string>{marker.string()});
}

TEST_F(Program, TheFrameTakesTheStoredInterfaceLanguage) {
    fs::create_directories(dir.path / "settings");
    ASSERT_TRUE(platform::write_file_atomically(dir.path / "settings" / "VX-YQM.ini",
                                                "[Settings]\nPriLanguageID=22\nSubLanguageID=1\n"));
    ASSERT_TRUE(start({}));
    EXPECT_EQ(frame().m_wLangId, 22);
    EXPECT_EQ(frame().m_wSubLangId, 1);
}

TEST_F(Program, RowsTakeTheirHeightsAndTheMarkerRowIsKept) {
    fs::create_directories(dir.path / "settings");
    ASSERT_TRUE(platform::write_file_atomically(dir.path / "settings" / "VX-YQM.ini",
                                                "[Marker]\nMaxmarkscreen=0\n[Other]\nMarkerViewHeight=150\n"));
    ASSERT_TRUE(start({}));
    frame().resize(800, 600);
    QApplication::processEvents();
    QList<int> rows = frame().splitter()->sizes();
    EXPECT_EQ(rows[0], 65 + 2 + 60);  // cells, border, size list
    EXPECT_EQ(rows[1], 150);
    EXPECT_GT(rows[2], 100);

    frame().splitter()->setSizes({rows[0], 180, rows[2] - 30});
    ASSERT_TRUE(frame().close());
    EXPECT_EQ(profile().get_int("Other", "MarkerViewHeight", 0), 180);
}

TEST_F(Program, ADroppedFileIsOpened) {
    ASSERT_TRUE(start({}));
    EXPECT_FALSE(frame().OpenDroppedUrls({QUrl(QStringLiteral("https://example.org/a.mkr"))}));
    EXPECT_TRUE(frame().OpenDroppedUrls({QUrl::fromLocalFile(QString::fromStdString(marker.string())),
                                         QUrl::fromLocalFile(QStringLiteral("/elsewhere/b.mkr"))}));
    EXPECT_EQ(doc().m_strPathName, marker);
    EXPECT_EQ(doc().m_set.Count(), 2);
    EXPECT_EQ(theApp.FilePath.MarkerFilePath, marker.string());
}

TEST_F(Program, ARecentFileThatIsGoneLeavesTheList) {
    ASSERT_TRUE(start({marker.string()}));
    const fs::path other = dir.path / "b.mkr";
    fs::copy_file(marker, other);
    frame().OnOpenRecentFile(0);  // the open one again
    ASSERT_TRUE(frame().OpenDroppedUrls({QUrl::fromLocalFile(QString::fromStdString(other.string()))}));
    EXPECT_EQ(theApp.recent_files(), (std::vector<std::string>{other.string(), marker.string()}));

    // Changes the user chose not to keep are still there, unsaved, when the
    // file cannot be read.
    fs::remove(marker);
    doc().m_modified = true;
    prompt.answer(Answer::No);
    frame().OnOpenRecentFile(1);
    EXPECT_EQ(prompt.message_ids(), (std::vector<int>{61699, 20095}));
    EXPECT_EQ(theApp.recent_files(), std::vector<std::string>{other.string()});
    EXPECT_EQ(doc().m_set.Count(), 2);  // the open document stays
    EXPECT_EQ(doc().m_strPathName, other);
    EXPECT_TRUE(doc().m_modified);
}

TEST_F(Program, AutosaveTickWritesTheBackupCopy) {
    ASSERT_TRUE(start({marker.string()}));
    doc().m_modified = true;
    frame().OnTimer(700);
    EXPECT_TRUE(fs::exists(document::AutoSavePath(marker)));
    EXPECT_TRUE(doc().m_modified);
}

TEST_F(Program, TheViewTimerShowsTheOverlapTipOfTheSelection) {
    ASSERT_TRUE(start({marker.string()}));
    CMarker::PttnList* placed = doc().PlacedPttns();
    ASSERT_TRUE(placed && !placed->empty());
    theApp.Preferences.ShowOverlap = 1;
    ASSERT_NE(g_pMarkerView, nullptr);
    g_pMarkerView->SelectPiece(placed->front().get(), false, false);

    // Timer 2 ticks every 100 ms from the start on.
    QEventLoop loop;
    QTimer::singleShot(350, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_NE(g_pMarkerView->overlap_tip(), nullptr);
    EXPECT_TRUE(g_pMarkerView->overlap_tip()->isVisible());
    EXPECT_FALSE(g_pMarkerView->overlap_tip()->text().isEmpty());

    // Pressing on a row border, as a drag of it starts, hides the tip.
    QSplitterHandle* border = frame().splitter()->handle(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 1), border->mapToGlobal(QPointF(5, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(border, &press);
    EXPECT_FALSE(g_pMarkerView->overlap_tip()->isVisible());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 1), border->mapToGlobal(QPointF(5, 1)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(border, &release);
}

}  // namespace

TEST_F(Program, PlacedPiecesGetBuffersOfTheStoredConstruction) {
    struct Row { const char* name; const char* profile; bool square; };
    for (const Row& r : {Row{"side chains by default", "", false},
                         Row{"right angles", "[Preferences]\nRightAngleBuffer=1\n", true}}) {
        SCOPED_TRACE(r.name);
        theApp.ExitInstance();
        fs::create_directories(dir.path / "settings");
        ASSERT_TRUE(platform::write_file_atomically(dir.path / "settings" / "VX-YQM.ini", r.profile));
        ASSERT_TRUE(start({}));
        CStyle style;
        style.m_nResolution = 100;
        style.SetSizeCount(1);
        auto source = std::make_unique<CPttn>();
        source->SetRowCount(1);
        CPttnElement outline(model::kElemOutline);
        for (const CPoint& p : std::vector<CPoint>{{0, 0}, {1000, 0}, {1000, 500}, {0, 500}}) {
            CGradedItem item;
            item.AddSize(0, p.x, p.y);
            outline.m_listItems.push_back(item);
        }
        source->m_arOutline.push_back(outline);
        // Placed copies are built with the document's builder.
        auto piece = style.AddPttn(std::move(source))->CloneRows(0, true, theApp.doc()->m_set.m_buffer_builder);
        piece->m_rows[0].buffer = CRect(100, 100, 100, 100);
        piece->Rebuild();
        const CRect o = piece->m_rcOutline;
        EXPECT_EQ(piece->m_rcBuffer, CRect(o.left - 100, o.top - 100, o.right + 100, o.bottom + 100));
        EXPECT_EQ(piece->m_ptsBuffer.size() == 4, r.square);
    }
}
