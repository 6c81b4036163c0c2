#pragma once
// The program's one top-level window: a splitter of three rows (piece box,
// marker window, buffer marker), the status bar, the File menu, the frame's
// timers and the close sequence. It is the document commands' host: they
// tell it when the document changed.
#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "app/piece_box_rows.h"
#include "app/window_placement.h"
#include "document/file_commands.h"
#include "views/core/view_tool.h"

class CMarkerAppSettings;
class MainFrameApp;
class CMarkerWnd;
class CTipStatusBar;
class QAction;
class QMenu;
class QSplitter;

class CMainFrame : public QMainWindow, public document::FileCommandHost {
    Q_OBJECT
public:
    explicit CMainFrame(MainFrameApp& app);
    ~CMainFrame() override;

    // Builds the window: client splitter, status bar, menu, placement,
    // autosave timer. False when a part cannot be made.
    bool OnCreate();

    void SetStatusPaneText(int pane, const QString& text);
    void SetStatusPaneText(int pane, const std::string& text) { SetStatusPaneText(pane, QString::fromStdString(text)); }
    // The labels of panes 1 to 7 again.
    void ResetStatusPanes();
    // Row 0 follows the piece-box geometry; 0 high while the piece window is hidden.
    void UpdateSplitterHeights();
    // The document's path, or "Untitled".
    QString GetDocumentTitle() const;
    void OnUpdateFrameTitle();
    static QString LoadResString(int id);

    // Records the screen size the saved dialog positions were made for.
    void WriteScreenRecord();
    bool ReadWindowPlacement(WindowPlacement& placement) const;
    // The saved placement and bar layout; nothing when no placement was saved.
    void RestoreWindowState();
    void SaveWindowState();

    // The timers of start-up: database state (664, 60 s) and the marker view's (2, 100 ms).
    void start_startup_timers();
    // Timer ticks by their designed ids: 700 autosave, 664 database state, 736 production poll.
    void OnTimer(int id);
    // Period of timer 700 as the frame starts it: "AutoSave" / "Time" x 90 s.
    static int autosave_period_ms(int32_t time_setting);

    // File menu commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnOpenRecentFile(int index);
    // The first of the files dropped on the window; false when it is not a local file.
    bool OpenDroppedUrls(const QList<QUrl>& urls);
    void update_command_states();

    CTipStatusBar* status_bar() const { return m_wndStatusBar; }
    QSplitter* splitter() const { return m_wndSplitter; }
    QAction* action(int command_id) const;
    bool autosave_running() const { return m_autosave_timer.isActive(); }
    int autosave_interval() const { return m_autosave_timer.interval(); }

    // The database thread: connects on a worker when "DataBase" is on and
    // there is no connection yet, then posts its result here (pane 9, or
    // "DataBase" off when the server cannot be reached).
    void StartDatabaseThread();
    bool database_thread_running() const { return m_database_busy; }

    // FileCommandHost
    int cut_plan_state() const override { return m_nCutPlanState; }
    bool database_connected() const override;
    void write_database_record(CMarkerDoc& doc, const std::filesystem::path& path) override;
    void document_changed(CMarkerDoc& doc) override;
    void add_to_recent_files(const std::filesystem::path& path) override;

    // Views of the three rows; rows 0 and 2 are plain panes until their views exist.
    QWidget* m_pShowBoxView = nullptr;
    QWidget* m_pMarkerWnd = nullptr;
    QWidget* m_pBufferView = nullptr;
    // The interface language: primary language and sub-language ids,
    // "Settings" / "PriLanguageID" and "SubLanguageID", the system's by default.
    uint16_t m_wLangId = 0;
    uint16_t m_wSubLangId = 0;
    int m_nToolCmd = 601;
    int m_nSavedToolCmd = 601;
    int m_nTempToolState = 0;
    // Production cut plan: -1 none, 0 being prepared, 1 being processed.
    int m_nCutPlanState = -1;
    PieceBoxGeometry m_box;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool OnCreateClient();
    bool CreateStatusBar();
    void create_menu();
    void fill_recent_menu();
    void show_marker_figures();
    void set_row_heights(int row0, int row1);
    void write_trace(const char* milestone);

    MainFrameApp& m_app;
    CMarkerAppSettings& m_settings;
    CMarkerWnd* m_marker_wnd = nullptr;  // row 1; owned by the splitter
    QSplitter* m_wndSplitter = nullptr;
    CTipStatusBar* m_wndStatusBar = nullptr;
    QMenu* m_recent_menu = nullptr;
    QTimer m_autosave_timer;  // 700
    QTimer m_database_timer;  // 664
    QTimer m_cut_plan_timer;  // 736
    QTimer m_view_timer;      // 2, the marker view's
    // The interaction tools and their shared gesture state, for every view.
    views::ToolContext m_tools;
    std::string m_trace;
    bool m_rows_laid_out = false;
    std::thread m_database_thread;
    std::atomic<bool> m_database_busy{false};
};

// Set by the constructor.
extern CMainFrame* g_pMainFrame;
