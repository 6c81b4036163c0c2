// The file dialogs on screen (offscreen): the marker open dialog over real
// marker files, the reference marker window, the picture window and the
// folder browser. No dialog is run modally; nothing waits for input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QImage>
#include <QPushButton>

#include <unistd.h>

#include <fstream>

#include "appcore/marker_app_settings.h"
#include "controls/browse_folder_widget.h"
#include "controls/load_plt_file_widget.h"
#include "controls/preview_file_dlg_widget.h"
#include "controls/marker_view_dlg.h"
#include "controls/picture_wnd.h"
#include "controls/preview_marker_file_dialog.h"
#include "document/marker_doc.h"
#include "document/marker_fixture.h"
#include "views/core/view_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path = fs::temp_directory_path() / ("vx_dialogs_" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    fs::path file(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
};

// The fixture's two markers ("Cotton" with placed pieces, "Lining") as a
// marker file, with the active marker `active`.
std::string marker_file(int active, int32_t width) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    doc.m_set.At(0)->m_def.m_width = width;
    doc.m_set.At(0)->m_def.m_margin_top = 3000;
    doc.m_set.At(0)->m_def.m_margin_left = 5000;
    doc.m_iActiveMarker = active;
    doc.m_def = doc.m_set.At(active)->m_def;
    document::MemoryFile bytes;
    EXPECT_TRUE(doc.WriteMarkerToFile(bytes));
    return bytes.bytes();
}

template <class Done>
bool spin_until(Done done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

TEST(PreviewDialogs, MarkerOpenDialogFollowsTheSelection) {
    Folder dir;
    const fs::path a = dir.file("a.mkr", marker_file(0, 150000));
    const fs::path b = dir.file("b.MKR", marker_file(1, 120000));
    dir.file("notes.txt", "not a marker");
    auto settings = view_test::make_settings();
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    doc.m_def.m_width = 4321;
    doc.m_nest_block.NestTime = 5;
    const CMarkerDef def = doc.m_def;
    const NestBlock nest = doc.m_nest_block;

    controls::PreviewMarkerFileDialog dialog(doc, *settings, QStringLiteral("open"),
                                             QString::fromStdString(dir.path.string()),
                                             "Marker Files(*.mkr;*.kqm)|*.mkr;*.kqm||", false);
    dialog.resize(760, 520);
    dialog.show();
    controls::MarkerPreviewPane* pane = dialog.pane();

    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(spin_until([&] { return model->index(QString::fromStdString(b.string())).isValid(); }));
    dialog.selectFile(QString::fromStdString(a.string()));
    ASSERT_TRUE(spin_until([&] { return !pane->figures_text().isEmpty(); })) << "the selection reaches the preview";
    EXPECT_EQ(pane->chooser()->count(), 2);
    EXPECT_EQ(pane->chooser()->itemText(0), "Cotton");
    EXPECT_EQ(pane->chooser()->currentIndex(), 0);
    const QString first = pane->figures_text();
    EXPECT_TRUE(first.contains(QStringLiteral("幅宽:1500"))) << first.toStdString();

    dialog.selectFile(QString::fromStdString(b.string()));
    ASSERT_TRUE(spin_until([&] { return pane->chooser()->currentIndex() == 1; }))
        << "an upper-case .MKR is listed " << dialog.nameFilters().join("|").toStdString() << " "
        << dialog.selectedFiles().join("|").toStdString() << " " << pane->figures_text().toStdString();
    EXPECT_NE(pane->figures_text(), first);
    EXPECT_EQ(doc.m_preview_index, 1) << "the file's active marker";
    pane->chooser()->setCurrentIndex(0);
    EXPECT_EQ(doc.m_preview_index, 0) << "the chooser's pick";
    EXPECT_TRUE(pane->figures_text().contains(QStringLiteral("幅宽:1200")));

    // Set VX_PREVIEW_PNG to look at the dialog as drawn.
    if (const char* png = std::getenv("VX_PREVIEW_PNG")) {
        spin_until([] { return false; }, 300);
        dialog.grab().save(QString::fromUtf8(png));
    }

    // The preview switched off: another file clears the lines.
    pane->show_box()->setChecked(false);
    pane->file_selected(QString::fromStdString(a.string()));
    EXPECT_TRUE(pane->figures_text().isEmpty());

    dialog.reject();
    EXPECT_EQ(doc.m_def, def);
    EXPECT_EQ(doc.m_nest_block, nest);
    EXPECT_EQ(doc.m_set.Count(), 0);
    EXPECT_TRUE(prompt.asked().empty());
}

TEST(PreviewDialogs, ReferenceWindowLaysOutAndScrolls) {
    Folder dir;
    const fs::path a = dir.file("ref.mkr", marker_file(0, 150000));
    auto settings = view_test::make_settings();
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    std::string last_path;
    controls::CMarkerViewDlg window(doc, *settings, last_path);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(window.load_file(QStringLiteral("  ") + QString::fromStdString(a.string()) + QStringLiteral(" ")));
    EXPECT_TRUE(window.chooser()->isEnabled());
    EXPECT_EQ(window.chooser()->count(), 2);
    EXPECT_TRUE(window.miniature_layout().bar_shown()) << "a 6 m marker in a 400-pixel window";
    EXPECT_FALSE(window.scroll_bar()->isHidden());
    EXPECT_FALSE(window.title_line()->text().isEmpty());
    if (const char* png = std::getenv("VX_REFERENCE_PNG"))
        window.grab().save(QString::fromUtf8(png));
    EXPECT_FALSE(window.load_file(QString::fromStdString((dir.path / "missing.mkr").string())));
    EXPECT_FALSE(window.loaded());
    EXPECT_EQ(doc.m_set.Count(), 0);
}

TEST(PreviewDialogs, PictureWindowShowsCrossOrPicture) {
    Folder dir;
    QImage img(40, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const fs::path png = dir.path / "p.PNG";
    ASSERT_TRUE(img.save(QString::fromStdString(png.string()), "PNG"));
    controls::CPictureWnd wnd;
    wnd.resize(100, 100);
    EXPECT_FALSE(wnd.SetPicture(QString()));
    EXPECT_FALSE(wnd.has_picture());
    EXPECT_TRUE(wnd.SetPicture(QString::fromStdString(png.string())));
    const QImage shot = wnd.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(50, 50)), QColor(Qt::blue)) << "fitted across the middle";
    EXPECT_FALSE(wnd.SetPicture(QString::fromStdString(dir.file("x.pcx", "pcx").string())));
    EXPECT_TRUE(wnd.has_picture()) << "an undecodable file shows the background, not the cross";
}

TEST(PreviewDialogs, FolderBrowserCancelAndOkState) {
    Folder dir;
    fs::create_directories(dir.path / "sub");
    CBrowseFolder browser(dir.path.string(), "*.mkr");
    controls::BrowseFolderWidget widget(browser);
    widget.show();
    widget.selection_changed(QString::fromStdString((dir.path / "sub").string()));
    EXPECT_FALSE(widget.ok_enabled());
    dir.file("sub/a.mkr", "x");
    widget.selection_changed(QString::fromStdString((dir.path / "sub").string()));
    EXPECT_TRUE(widget.ok_enabled());
    widget.reject();
    EXPECT_EQ(browser.Finish(false, {}), CBrowseFolder::kCancel);
}

TEST(PreviewDialogs, PlotFileRowStoresItsChoicesOnCancel) {
    CMarkerAppSettings settings(appcore::SettingsFiles::in_folder("/nonexistent"));
    settings.Preferences.UnitIndex274D = 3;
    CLoadPltFileDialog dlg;
    dlg.m_nFileKind = CLoadPltFileDialog::kCutFile;
    {
        const std::array<std::string, 6> units{"mm", "cm", "m", "in", "ft", "yd"};
        controls::LoadPltFileWidget widget(dlg, settings.Preferences, units, QString());
        EXPECT_EQ(widget.unit_list()->count(), 4);
        EXPECT_EQ(widget.unit_list()->currentText(), "0.0254");
        EXPECT_EQ(widget.gap_edit()->text(), "50.0");
        widget.unit_list()->setCurrentIndex(1);
        widget.gap_edit()->setText("12.5");
        widget.gap_unit_list()->setCurrentIndex(2);
        widget.reject();
    }
    EXPECT_EQ(dlg.m_strUnitScale, "0.254");
    EXPECT_EQ(dlg.m_strSizeGap, "12.5");
    EXPECT_EQ(settings.Preferences.UnitIndex274D, 1);
    EXPECT_EQ(settings.Preferences.UnitIndexSizeGap, 2);
    EXPECT_EQ(settings.Preferences.SizeGap, "12.5");
}

TEST(PreviewDialogs, StyleDialogShowsDescriptionAndKeepsItsSwitches) {
    Folder dir;
    std::string style;
    const auto le = [&style](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            style += static_cast<char>(v >> (8 * i));
    };
    le(0xAAAAAAAA);
    le(120);
    le(0);
    le(0);
    style += std::string(70, 'x');
    le(0);
    for (const std::string t : {"", "", "", "front", "none.png"}) {
        le(static_cast<uint32_t>(t.size()));
        style += t;
    }
    const fs::path file = dir.file("coat.ptn", style);
    CMarkerAppSettings settings(appcore::SettingsFiles::in_folder("/nonexistent"));
    {
        controls::PreviewFileDlgWidget widget(settings.Preferences, QStringLiteral("styles"),
                                              QString::fromStdString(dir.path.string()), "Styles(*.ptn)|*.ptn||", true);
        EXPECT_TRUE(widget.show_box()->isChecked());
        EXPECT_FALSE(widget.read_pictures_box()->isChecked());
        widget.file_selected(QString::fromStdString(file.string()));
        EXPECT_EQ(widget.description()->text(), QStringLiteral("说明:front"));
        EXPECT_FALSE(widget.picture()->has_picture()) << "a missing picture shows the cross";
        widget.read_pictures_box()->setChecked(true);
        widget.show_box()->setChecked(false);
        widget.reject();
    }
    EXPECT_EQ(settings.Preferences.ReadBMPData, 1);
    EXPECT_EQ(settings.Preferences.PreviewStyleFile, 0);
}
