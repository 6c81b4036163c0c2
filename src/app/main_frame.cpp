#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QShowEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <ctime>
#include <utility>

#include "app/main_frame_app.h"
#include "appcore/marker_app_settings.h"
#include "views/qt_font.h"
#include "app/start_screen_wnd.h"
#include "app/tip_status_bar.h"
#include "appcore/dialog_pos.h"
#include "appcore/text_util.h"
#include "database/marker_database.h"
#include "database/sql_connection.h"
#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/string_table.h"
#include "views/core/marker_status.h"
#include "views/marker_wnd.h"

CMainFrame* g_pMainFrame = nullptr;

namespace {

constexpr int kCmdFileNew = 57600;
constexpr int kCmdFileOpen = 57601;
constexpr int kCmdFileSave = 57603;
constexpr int kCmdFileSaveAs = 57604;
constexpr int kCmdRecentFile1 = 57616;
constexpr int kCmdAppExit = 57665;
// Menu texts are keyed apart from the commands' own strings.
constexpr int kMenuTextBase = 1'000'000;
constexpr int kMenuFile = kMenuTextBase + 1;

constexpr int kTimerAutoSave = 700;
constexpr int kTimerDatabase = 664;
constexpr int kTimerCutPlan = 736;

constexpr int kPaneDatabase = 9;
constexpr int kPaneUnit = 8;
// Labels of panes 1 to 7.
constexpr int kPaneLabels[] = {61218, 20166, 20167, 20168, 20169, 20170, 20171};

QSize screen_size() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

// The system's interface language as a primary language and sub-language
// id: Chinese 4 (1 traditional, 2 simplified), Portuguese 22 (1 Brazil, 2
// Portugal), English 9 otherwise.
std::pair<uint16_t, uint16_t> system_language() {
    const QLocale locale = QLocale::system();
    switch (locale.language()) {
    case QLocale::Chinese:
        return {4, locale.script() == QLocale::TraditionalChineseScript ? uint16_t{1} : uint16_t{2}};
    case QLocale::Portuguese:
        return {22, locale.territory() == QLocale::Brazil ? uint16_t{1} : uint16_t{2}};
    default:
        return {9, 1};
    }
}

QString res(int id) { return QString::fromStdString(platform::strings().get(id)); }

// A menu text: "&" marks the mnemonic in both, "\t" starts the shortcut.
QString menu_text(int id) {
    QString text = res(id);
    return text.left(text.indexOf(QLatin1Char('\t')));
}

// The accelerator a menu text names after its tab ("保存[&S]\tCtrl+S"), so
// a command has exactly the key its text shows; none without a tab.
QKeySequence menu_shortcut(int id) {
    const QString text = res(id);
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {};
    return QKeySequence::fromString(text.mid(tab + 1), QKeySequence::PortableText);
}

}  // namespace

CMainFrame::CMainFrame(MainFrameApp& app) : m_app(app), m_settings(app.settings()) {
    g_pMainFrame = this;
    m_app.SetNestEngines(false, false, false);
    const auto [lang, sub_lang] = system_language();
    const platform::IniFile profile(m_settings.files().profile);
    m_wLangId = static_cast<uint16_t>(profile.get_int("Settings", "PriLanguageID", lang));
    m_wSubLangId = static_cast<uint16_t>(profile.get_int("Settings", "SubLanguageID", sub_lang));
    setObjectName(QStringLiteral("MainFrame"));
    setAcceptDrops(true);
    // The size of a first start, before any placement was saved.
    resize(1024, 768);
    connect(&m_autosave_timer, &QTimer::timeout, this, [this] { OnTimer(kTimerAutoSave); });
    connect(&m_database_timer, &QTimer::timeout, this, [this] { OnTimer(kTimerDatabase); });
    connect(&m_cut_plan_timer, &QTimer::timeout, this, [this] { OnTimer(kTimerCutPlan); });
}

CMainFrame::~CMainFrame() {
    // A connection attempt ends within the login timeout; its posted result
    // dies with this object.
    if (m_database_thread.joinable())
        m_database_thread.join();
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

QString CMainFrame::LoadResString(int id) { return res(id); }

database::ConnectionSettings MainFrameApp::database_settings() { return {}; }

bool CMainFrame::database_connected() const {
    const database::CSqlConnection* c = m_app.sql_connection();
    return c && c->exists();
}

void CMainFrame::write_database_record(CMarkerDoc& doc, const std::filesystem::path& path) {
    database::CSqlConnection* c = m_app.sql_connection();
    if (!c)
        return;
    // Save waits for the store; a failure has been shown and stored nothing.
    database::CMarkerDatabase db(*c, &doc.m_prompt);
    (void)db.StoreDocument(doc, path, {m_nCutPlanState});
}

void CMainFrame::StartDatabaseThread() {
    database::CSqlConnection* connection = m_app.sql_connection();
    if (!connection || m_settings.Preferences.DataBase == 0 || connection->exists())
        return;
    database::ConnectionSettings settings = m_app.database_settings();
    if (settings.dialect() != database::Dialect::SQLite && (settings.server.empty() || settings.database.empty()))
        return;
    if (m_database_busy.exchange(true))
        return;
    if (m_database_thread.joinable())
        m_database_thread.join();
    m_database_thread = std::thread([this, connection, settings = std::move(settings)] {
        database::CSqlConnection unused;
        database::CMarkerDatabase db(unused);
        // Never "CREATE DATABASE" here: only the dialog's Connect, with the
        // login the user typed, may make it.
        const bool reachable = db.GetDatabases(settings, false) == 1;
        auto live = std::make_shared<std::unique_ptr<database::LiveConnection>>();
        if (reachable)
            if (auto opened = db.Open(settings))
                *live = std::move(*opened);
        QMetaObject::invokeMethod(
            this,
            [this, connection, reachable, live] {
                m_database_busy = false;
                if (!reachable) {
                    m_settings.Preferences.DataBase = 0;
                    SetStatusPaneText(kPaneDatabase, QString());
                    return;
                }
                if (!*live) {
                    SetStatusPaneText(kPaneDatabase, QString());
                    return;
                }
                connection->Swap(std::move(*live));
                SetStatusPaneText(kPaneDatabase, res(20435));
            },
            Qt::QueuedConnection);
    });
}

void CMainFrame::write_trace(const char* milestone) {
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S\r\n", &local);
    m_trace += stamp;
    m_trace += milestone;
    // The trace only helps find where a start-up stopped; it never stops one.
    (void)platform::write_file_atomically(m_app.own_folder() / "Starting.info", m_trace);
}

bool CMainFrame::OnCreate() {
    m_trace.clear();
    write_trace("Begin of OnCreate\r\n");
    if (!OnCreateClient())
        return false;

    const QSize screen = screen_size();
    m_app.set_use_last_window_pos(appcore::check_screen_record(m_app.dialog_pos_path(), screen.width(), screen.height()));

    CStartScreenWnd::ShowStartScreen(this, m_wLangId, m_wSubLangId);
    write_trace("after ShowSplashScreen of OnCreate\r\n");
    create_menu();
    write_trace("after CreateToolbar of OnCreate\r\n");
    write_trace("after CreateCustomToolbar of OnCreate\r\n");
    if (!CreateStatusBar())
        return false;
    write_trace("after CreateStatusbar of OnCreate\r\n");
    if (m_settings.Other.TheFirstRun)
        setWindowState(windowState() | Qt::WindowMaximized);
    write_trace("after SetLanguage of OnCreate\r\n");

    if (m_settings.AutoSave.Save) {
        m_autosave_timer.stop();
        m_autosave_timer.start(autosave_period_ms(m_settings.AutoSave.Time));
    }
    RestoreWindowState();
    if (m_settings.Preferences.CheckCutPlan)
        m_cut_plan_timer.start(5000);
    write_trace("after LayoutToolBar of OnCreate\r\n");
    write_trace("after KFEngine of OnCreate\r\n");
    m_app.SetNestEngines(true, false, false);
    write_trace("after SetNestEnginer of OnCreate\r\n");
    m_marker_wnd->view().setFocus();
    m_pBufferView->setFocus();
    write_trace("End of OnCreate");

    OnUpdateFrameTitle();
    UpdateSplitterHeights();
    return true;
}

bool CMainFrame::OnCreateClient() {
    m_wndSplitter = new QSplitter(Qt::Vertical, this);
    m_wndSplitter->setObjectName(QStringLiteral("Splitter"));
    m_wndSplitter->setChildrenCollapsible(true);
    // The row heights are taken once the drag ends, as the piece box lays
    // itself out for the final height only.
    m_wndSplitter->setOpaqueResize(false);
    auto pane = [this](const char* name) {
        auto* w = new QWidget(m_wndSplitter);
        w->setObjectName(QString::fromLatin1(name));
        w->setFocusPolicy(Qt::StrongFocus);
        w->setAutoFillBackground(true);
        m_wndSplitter->addWidget(w);
        return w;
    };
    m_pShowBoxView = pane("ShowBoxView");
    m_marker_wnd = new CMarkerWnd(m_settings, m_app.ruler_width(), m_wndSplitter);
    m_marker_wnd->setObjectName(QStringLiteral("MarkerWnd"));
    m_wndSplitter->addWidget(m_marker_wnd);
    m_pMarkerWnd = m_marker_wnd;
    // Timer 2 belongs to the marker view; the frame starts it with the others.
    connect(&m_view_timer, &QTimer::timeout, m_marker_wnd, [this] { m_marker_wnd->view().ShowOverlapTip(); });
    views::RegisterTools(m_tools, [](int) { return std::unique_ptr<views::CViewTool>(); });
    m_marker_wnd->view().set_tools(&m_tools);
    m_marker_wnd->view().SetDocument(m_app.doc());
    m_marker_wnd->view().set_status_sink(
        [this](int pane_index, const std::string& text) { SetStatusPaneText(pane_index, text); });
    m_pBufferView = pane("BufferView");
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 0);
    m_wndSplitter->setStretchFactor(2, 1);
    // Row 0 starts empty until its height is computed; row 2 takes the rest.
    set_row_heights(0, m_settings.Other.MarkerViewHeight);
    setCentralWidget(m_wndSplitter);
    m_box = PieceBoxGeometry::from_settings(m_settings.Marker);
    connect(m_wndSplitter, &QSplitter::splitterMoved, this, [this](int, int index) {
        if (index != 1)
            return;
        m_box.end_drag(m_wndSplitter->sizes().value(0), m_settings.Marker);
    });
    // A drag of a row border starts with the overlap tip out of the way.
    for (int i = 1; i < m_wndSplitter->count(); ++i)
        m_wndSplitter->handle(i)->installEventFilter(this);
    return true;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && m_marker_wnd && m_wndSplitter &&
        watched->parent() == m_wndSplitter)
        m_marker_wnd->view().HideOverlapTip();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateSplitterHeights() {
    if (m_wndSplitter)
        set_row_heights(m_box.row_height_for(m_settings.Marker.Maxmarkscreen != 0), m_wndSplitter->sizes().value(1));
}

void CMainFrame::set_row_heights(int row0, int row1) {
    // Before the first layout the splitter is too small for the rows and
    // would scale them down; showEvent sets them again at the real size.
    const int free = m_wndSplitter->height() - m_wndSplitter->handleWidth() * 2;
    row0 = std::max(0, row0);
    row1 = std::max(0, row1);
    m_wndSplitter->setSizes({row0, row1, std::max(0, free - row0 - row1)});
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_rows_laid_out || !m_wndSplitter)
        return;
    m_rows_laid_out = true;
    set_row_heights(m_box.row_height_for(m_settings.Marker.Maxmarkscreen != 0), m_settings.Other.MarkerViewHeight);
}

bool CMainFrame::CreateStatusBar() {
    m_wndStatusBar = new CTipStatusBar(this);
    m_wndStatusBar->setFont(qfont_from_log_font(m_settings.m_fontStatus, m_wndStatusBar->font()));
    setStatusBar(m_wndStatusBar);
    ResetStatusPanes();
    const QString unit = QString::fromStdString(m_settings.m_strLengthUnit);
    SetStatusPaneText(kPaneUnit, unit);
    m_wndStatusBar->findChild<QWidget*>(QStringLiteral("StatusPane8"))
        ->setFixedWidth(m_wndStatusBar->fontMetrics().horizontalAdvance(unit) + 16);
    SetStatusPaneText(kPaneDatabase, QString());
    m_wndStatusBar->set_document(m_app.doc());
    return true;
}

void CMainFrame::SetStatusPaneText(int pane, const QString& text) {
    if (m_wndStatusBar)
        m_wndStatusBar->SetPaneText(pane, text);
}

void CMainFrame::ResetStatusPanes() {
    for (int i = 0; i < 7; ++i)
        SetStatusPaneText(i + 1, res(kPaneLabels[i]));
}

void CMainFrame::create_menu() {
    QMenu* file = menuBar()->addMenu(res(kMenuFile));
    auto add = [this, file](int id, void (CMainFrame::*handler)()) {
        QAction* a = file->addAction(menu_text(kMenuTextBase + id));
        a->setObjectName(QStringLiteral("Command%1").arg(id));
        a->setShortcut(menu_shortcut(kMenuTextBase + id));
        // Text fields keep their own keys (Ctrl+A selects all in them).
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    add(kCmdFileNew, &CMainFrame::OnFileNew);
    add(kCmdFileOpen, &CMainFrame::OnFileOpen);
    add(kCmdFileSave, &CMainFrame::OnFileSave);
    add(kCmdFileSaveAs, &CMainFrame::OnFileSaveAs);
    file->addSeparator();
    m_recent_menu = file->addMenu(menu_text(kMenuTextBase + kCmdRecentFile1));
    file->addSeparator();
    QAction* exit = file->addAction(menu_text(kMenuTextBase + kCmdAppExit));
    exit->setObjectName(QStringLiteral("Command%1").arg(kCmdAppExit));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(file, &QMenu::aboutToShow, this, &CMainFrame::update_command_states);
    fill_recent_menu();
    update_command_states();
}

QAction* CMainFrame::action(int command_id) const {
    return findChild<QAction*>(QStringLiteral("Command%1").arg(command_id));
}

void CMainFrame::fill_recent_menu() {
    if (!m_recent_menu)
        return;
    m_recent_menu->clear();
    const auto& files = m_app.recent_files();
    for (size_t i = 0; i < files.size(); ++i) {
        QAction* a = m_recent_menu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
        a->setObjectName(QStringLiteral("Command%1").arg(kCmdRecentFile1 + static_cast<int>(i)));
        connect(a, &QAction::triggered, this, [this, i] { OnOpenRecentFile(static_cast<int>(i)); });
    }
    m_recent_menu->setEnabled(!files.empty());
}

void CMainFrame::update_command_states() {
    document::FileCommands* commands = m_app.file_commands();
    if (!commands)
        return;
    for (int id : {kCmdFileNew, kCmdFileOpen})
        if (QAction* a = action(id))
            a->setEnabled(commands->OnUpdateFileNew());
    if (QAction* a = action(kCmdFileSave))
        a->setEnabled(commands->OnUpdateFileSave());
    if (QAction* a = action(kCmdFileSaveAs))
        a->setEnabled(commands->OnUpdateFileSaveAs());
}

void CMainFrame::OnFileNew() {
    if (auto* c = m_app.file_commands())
        c->OnFileNew();
}

void CMainFrame::OnFileOpen() {
    if (auto* c = m_app.file_commands())
        c->OnFileOpen();
}

void CMainFrame::OnFileSave() {
    if (auto* c = m_app.file_commands())
        c->OnFileSave();
    update_command_states();
}

void CMainFrame::OnFileSaveAs() {
    if (auto* c = m_app.file_commands())
        c->OnFileSaveAs();
    update_command_states();
}

void CMainFrame::OnOpenRecentFile(int index) {
    document::FileCommands* commands = m_app.file_commands();
    const auto& files = m_app.recent_files();
    if (!commands || index < 0 || static_cast<size_t>(index) >= files.size())
        return;
    const std::filesystem::path path = files[static_cast<size_t>(index)];
    // An entry that can no longer be read leaves the list.
    if (commands->OpenReplacing(path) == document::OpenResult::Failed) {
        m_app.RemoveFromRecentFileList(static_cast<size_t>(index));
        fill_recent_menu();
    }
}

void CMainFrame::document_changed(CMarkerDoc& doc) {
    show_marker_figures();
    PttnBoxHost& box = doc.m_pPttnBox->m_host;
    box.settings = PttnBoxSettings::Of(m_settings);
    box.set_pane_text = [this](int pane, const std::string& text) { SetStatusPaneText(pane, text); };
    box.format_length = [this](double value) { return views::FormatLength(m_settings, value); };
    doc.m_pPttnBox->Rebuild();
    // A tip about a piece or a figure of the old content must not stay.
    QToolTip::hideText();
    if (m_marker_wnd) {
        CMarkerView& view = m_marker_wnd->view();
        view.HideOverlapTip();
        view.SetDocument(&doc);
        if (views::MarkerEdit* edit = view.edit())
            edit->MarkOpenedMarker();
        view.OnUpdate(1);
        view.UpdateMarkerStatus();
    }
    UpdateSplitterHeights();
    OnUpdateFrameTitle();
    update_command_states();
    for (QWidget* w : {m_pShowBoxView, m_pMarkerWnd, m_pBufferView})
        if (w)
            w->update();
}

void CMainFrame::add_to_recent_files(const std::filesystem::path& path) {
    m_app.AddToRecentFileList(path);
    fill_recent_menu();
}

// The marker view writes panes 4 to 6 from the placed pieces; the plies are
// the document's own.
void CMainFrame::show_marker_figures() {
    const CMarkerDoc* doc = m_app.doc();
    if (!doc || doc->m_iActiveMarker < 0) {
        ResetStatusPanes();
        return;
    }
    SetStatusPaneText(7, appcore::replace_all(platform::strings().get(20182), "%d", std::to_string(doc->m_def.m_plies)));
}

QString CMainFrame::GetDocumentTitle() const {
    const CMarkerDoc* doc = m_app.doc();
    if (!doc || doc->m_strPathName.empty())
        return QStringLiteral("Untitled");
    return QString::fromStdString(doc->m_strPathName.string());
}

void CMainFrame::OnUpdateFrameTitle() {
    const QString title = res(2).section(QLatin1Char('\n'), 0, 0);
    setWindowTitle(title + QLatin1Char(' ') + GetDocumentTitle());
}

void CMainFrame::WriteScreenRecord() {
    const QSize screen = screen_size();
    (void)appcore::write_screen_record(m_app.dialog_pos_path(), screen.width(), screen.height(),
                                       m_app.use_last_window_pos());
}

bool CMainFrame::ReadWindowPlacement(WindowPlacement& placement) const {
    const platform::IniFile ini(m_settings.files().profile);
    const std::string text = ini.get_string("Settings", "WindowPos");
    if (text.empty())
        return false;
    const auto parsed = parse_window_placement(text);
    if (!parsed)
        return false;
    placement = *parsed;
    return true;
}

void CMainFrame::RestoreWindowState() {
    WindowPlacement p;
    if (!ReadWindowPlacement(p))
        return;
    setGeometry(QRect(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1)));
    if (p.show_cmd == kShowMaximised || (p.show_cmd == kShowMinimised && p.flags & kPlacementRestoreToMaximised))
        setWindowState(windowState() | Qt::WindowMaximized);
    const platform::IniFile ini(m_settings.files().profile);
    const std::string bars = ini.get_string("YQM-Bars", "State");
    if (!bars.empty())
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(bars)));
}

void CMainFrame::SaveWindowState() {
    WindowPlacement p;
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.flags = isMaximized() ? kPlacementRestoreToMaximised : 0;
    p.show_cmd = isMaximized() ? kShowMaximised : isMinimized() ? kShowMinimised : kShowNormal;
    p.left = normal.left();
    p.top = normal.top();
    p.right = normal.left() + normal.width();
    p.bottom = normal.top() + normal.height();
    platform::IniFile ini(m_settings.files().profile);
    ini.write_string("Settings", "WindowPos", format_window_placement(p));
    ini.write_string("YQM-Bars", "State", saveState().toBase64().toStdString());
    (void)ini.save();
}

void CMainFrame::start_startup_timers() {
    m_database_timer.start(60'000);
    // The overlap tip of the marker view (the buffer marker view's joins it once that view exists).
    m_view_timer.start(100);
}

int CMainFrame::autosave_period_ms(int32_t time_setting) {
    const int64_t period = int64_t{time_setting} * 90'000;
    if (period < 1)
        return 90'000'000;
    return static_cast<int>(std::min<int64_t>(period, INT_MAX));
}

void CMainFrame::OnTimer(int id) {
    switch (id) {
    case kTimerAutoSave:
        if (auto* c = m_app.file_commands())
            c->AutoSave();
        break;
    case kTimerDatabase:
        StartDatabaseThread();
        break;
    case kTimerCutPlan:
        // The poll needs an open database connection; there is none.
        break;
    default: break;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (isMinimized())
        showNormal();
    document::FileCommands* commands = m_app.file_commands();
    if (commands && !commands->SaveModifiedPrompt()) {
        event->ignore();
        return;
    }
    SaveWindowState();
    if (m_wndSplitter)
        m_settings.Other.MarkerViewHeight = m_wndSplitter->sizes().value(1);
    m_box.to_settings(m_settings.Marker);
    (void)m_settings.SaveSettings();
    if (CMarkerDoc* doc = m_app.doc())
        doc->m_modified = false;
    m_autosave_timer.stop();
    m_database_timer.stop();
    m_cut_plan_timer.stop();
    m_view_timer.stop();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (OpenDroppedUrls(event->mimeData()->urls()))
        event->acceptProposedAction();
}

bool CMainFrame::OpenDroppedUrls(const QList<QUrl>& urls) {
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    if (auto* c = m_app.file_commands())
        c->OpenDroppedFile(urls.first().toLocalFile().toStdString());
    return true;
}
