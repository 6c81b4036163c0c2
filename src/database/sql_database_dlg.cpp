#include "database/sql_database_dlg.h"

namespace database {

int driver_choice(const std::string& driver) {
    switch (dialect_of_driver(driver)) {
    case Dialect::SqlServer: return CSqlDatabaseDlg::kSqlServer;
    case Dialect::PostgreSQL: return CSqlDatabaseDlg::kPostgreSQL;
    case Dialect::SQLite: break;
    }
    return CSqlDatabaseDlg::kLocalFile;
}

const char* driver_name(int choice) {
    switch (choice) {
    case CSqlDatabaseDlg::kSqlServer: return dialect_info(Dialect::SqlServer).driver;
    case CSqlDatabaseDlg::kPostgreSQL: return dialect_info(Dialect::PostgreSQL).driver;
    default: return dialect_info(Dialect::SQLite).driver;
    }
}

CSqlDatabaseDlg::CSqlDatabaseDlg(ConnectionSettings current, platform::Prompt* prompt)
    : m_current(std::move(current)), m_prompt(prompt) {
    m_driver = driver_choice(m_current.driver);
    m_strServer = m_current.server;
    m_strUserID = m_current.user;
    m_strPassword = m_current.password;
    m_strDatabase = m_current.database;
}

void CSqlDatabaseDlg::OnInitDialog() { m_opened = settings(); }

void CSqlDatabaseDlg::OnDropdownServer() {
    CSqlConnection unused;
    CMarkerDatabase db(unused);
    db.GetServers(m_current.server);
    m_servers = db.m_arrServers;
    // Dropping the list down starts the choice afresh.
    m_strServer.clear();
}

void CSqlDatabaseDlg::OnConnect() {
    m_databases.clear();
    m_database_selected = -1;
    if (m_driver != kLocalFile) {
        if (m_strServer.empty())
            return;
        // Without a login there is nothing to ask the server.
        if (m_strUserID.empty())
            return;
    }
    CSqlConnection unused;
    CMarkerDatabase db(unused, m_prompt);
    if (db.GetDatabases(settings(), true) == 1)
        m_databases = db.m_arrDatabases;
    if (!m_databases.empty())
        OnSelChangeDatabase(0);
}

void CSqlDatabaseDlg::OnSelChangeDatabase(int index) {
    if (index < 0 || index >= static_cast<int>(m_databases.size()))
        return;
    m_database_selected = index;
    m_strDatabase = m_databases[static_cast<size_t>(index)];
}

void CSqlDatabaseDlg::OnSelChangeDriver(int choice) {
    m_driver = choice;
    m_databases.clear();
    m_database_selected = -1;
}

bool CSqlDatabaseDlg::OnOK() {
    if (m_driver != kLocalFile && (m_strServer.empty() || m_strDatabase.empty()))
        return false;
    if (m_driver == kLocalFile)
        m_strDatabase = std::string(kProgramDatabase);
    m_accepted = true;
    return true;
}

void CSqlDatabaseDlg::OnCancel() { m_accepted = false; }

ConnectionSettings CSqlDatabaseDlg::settings() const {
    ConnectionSettings s = m_current;
    s.driver = driver_name(m_driver);
    s.server = m_strServer;
    s.user = m_strUserID;
    s.password = m_strPassword;
    s.database = m_strDatabase;
    return s;
}

Result<std::unique_ptr<LiveConnection>> CSqlDatabaseDlg::OpenChosen() {
    if (!m_accepted)
        return Status::error("the connection dialog was not confirmed");
    CSqlConnection unused;
    CMarkerDatabase db(unused, m_prompt);
    return db.Open(settings());
}

}  // namespace database
