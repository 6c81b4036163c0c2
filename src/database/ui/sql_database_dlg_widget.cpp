#include "database/ui/sql_database_dlg_widget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>

#include "appcore/dialog_pos.h"
#include "platform/string_table.h"

namespace database {

namespace {

// Texts of template 125 by control id.
QString text(int control) {
    return QString::fromStdString(platform::strings().get(1250000 + control));
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void ServerCombo::showPopup() {
    emit about_to_drop_down();
    QComboBox::showPopup();
}

SqlDatabaseDlgWidget::SqlDatabaseDlgWidget(CSqlDatabaseDlg& dlg, QWidget* parent,
                                           std::optional<controls::DialogPosStore> positions)
    : QDialog(parent), m_dlg(dlg), m_positions(std::move(positions)) {
    setObjectName(CSqlDatabaseDlg::kDialogId);
    setWindowTitle(text(0));
    m_dlg.OnInitDialog();

    m_driver = new QComboBox(this);
    for (int id : {1041, 1042, 1043})
        m_driver->addItem(text(id));
    m_driver->setCurrentIndex(m_dlg.m_driver);
    m_server = new ServerCombo(this);
    m_server->setEditable(true);
    m_server->setEditText(q(m_dlg.m_strServer));
    m_user = new QLineEdit(q(m_dlg.m_strUserID), this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setText(q(m_dlg.m_strPassword));
    m_database = new QComboBox(this);
    m_database->setEditable(true);
    m_database->setEditText(q(m_dlg.m_strDatabase));
    m_refresh = new QPushButton(text(1029), this);
    m_connect = new QPushButton(text(1030), this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(text(1), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(text(2), QDialogButtonBox::RejectRole);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(text(1040), this), 0, 0);
    grid->addWidget(m_driver, 0, 1);
    grid->addWidget(new QLabel(text(1003), this), 1, 0);
    grid->addWidget(m_server, 1, 1);
    grid->addWidget(m_refresh, 1, 2);
    grid->addWidget(new QLabel(text(1006), this), 2, 0);
    grid->addWidget(m_user, 2, 1);
    grid->addWidget(new QLabel(text(1007), this), 3, 0);
    grid->addWidget(m_password, 3, 1);
    grid->addWidget(m_connect, 3, 2);
    grid->addWidget(new QLabel(text(1005), this), 4, 0);
    grid->addWidget(m_database, 4, 1);
    grid->addWidget(buttons, 5, 0, 1, 3);

    connect(buttons, &QDialogButtonBox::accepted, this, &SqlDatabaseDlgWidget::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SqlDatabaseDlgWidget::reject);
    connect(m_driver, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_dlg.OnSelChangeDriver(i);
        show_databases();
        update_enabled();
    });
    connect(m_server, &ServerCombo::about_to_drop_down, this, [this] {
        take_values();
        m_dlg.OnDropdownServer();
        const QSignalBlocker block(m_server);
        m_server->clear();
        for (const std::string& s : m_dlg.m_servers)
            m_server->addItem(q(s));
        m_server->setEditText(QString());
    });
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_server->showPopup(); });
    connect(m_connect, &QPushButton::clicked, this, [this] {
        take_values();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_dlg.OnConnect();
        QApplication::restoreOverrideCursor();
        show_databases();
        m_database->setFocus();
    });
    connect(m_database, &QComboBox::activated, this, [this](int i) {
        if (m_dlg.m_strUserID.empty() && m_dlg.m_driver != CSqlDatabaseDlg::kLocalFile)
            return;
        take_values();
        m_dlg.OnSelChangeDatabase(i);
    });
    update_enabled();
}

void SqlDatabaseDlgWidget::take_values() {
    m_dlg.m_driver = m_driver->currentIndex();
    m_dlg.m_strServer = m_server->currentText().trimmed().toStdString();
    m_dlg.m_strUserID = m_user->text().toStdString();
    m_dlg.m_strPassword = m_password->text().toStdString();
    m_dlg.m_strDatabase = m_database->currentText().trimmed().toStdString();
}

void SqlDatabaseDlgWidget::show_databases() {
    const QSignalBlocker block(m_database);
    m_database->clear();
    for (const std::string& s : m_dlg.m_databases)
        m_database->addItem(q(s));
    if (!m_dlg.m_databases.empty())
        m_database->setCurrentIndex(0);
}

void SqlDatabaseDlgWidget::update_enabled() {
    const bool server = m_driver->currentIndex() != CSqlDatabaseDlg::kLocalFile;
    for (QWidget* w : std::initializer_list<QWidget*>{m_server, m_user, m_password, m_refresh, m_database})
        w->setEnabled(server);
}

void SqlDatabaseDlgWidget::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_placed || !m_positions)
        return;
    m_placed = true;
    const appcore::DialogRestore r = appcore::restore_dialog_pos(m_positions->file, m_positions->use_last_position,
                                                                 m_positions->section, CSqlDatabaseDlg::kDialogId);
    if (r.placement == appcore::DialogPlacement::Move) {
        setGeometry(r.rect.left, r.rect.top, r.rect.right - r.rect.left, r.rect.bottom - r.rect.top);
    } else if (r.placement == appcore::DialogPlacement::Centre) {
        const QRect around = parentWidget() ? parentWidget()->geometry()
                                            : (screen() ? screen()->availableGeometry() : QRect());
        if (!around.isEmpty())
            move(around.center() - QPoint(width() / 2, height() / 2));
    }
}

void SqlDatabaseDlgWidget::accept() {
    take_values();
    if (!m_dlg.OnOK())
        return;
    if (m_positions) {
        const QRect g = geometry();
        (void)appcore::save_dialog_pos(m_positions->file, m_positions->use_last_position, m_positions->section,
                                       CSqlDatabaseDlg::kDialogId,
                                       appcore::DialogRect{g.left(), g.top(), g.right() + 1, g.bottom() + 1});
    }
    QDialog::accept();
}

void SqlDatabaseDlgWidget::reject() {
    m_dlg.OnCancel();
    QDialog::reject();
}

}  // namespace database
