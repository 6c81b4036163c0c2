#pragma once
// The connection dialog ("IDD_SQL_DATABASE_DLG"): driver, server, login,
// password and database. It never touches the program's live connection:
// Connect lists the databases with the typed login (creating "VXGCAD" on a
// server without it), and after OK the caller opens the chosen database with
// OpenChosen() and swaps the result in. Cancel leaves everything as it was.
#include <memory>
#include <string>
#include <vector>

#include "database/marker_database.h"
#include "database/sql_connection.h"
#include "platform/prompt.h"

namespace database {

class CSqlDatabaseDlg {
public:
    static constexpr const char* kDialogId = "IDD_SQL_DATABASE_DLG";
    // The choices of the driver box, in order.
    enum DriverChoice { kLocalFile = 0, kSqlServer = 1, kPostgreSQL = 2 };

    // `current` holds the settings as they stand (the password from the
    // secret store, the local database file).
    CSqlDatabaseDlg(ConnectionSettings current, platform::Prompt* prompt = nullptr);

    // Keeps the values as they were when the dialog opened.
    void OnInitDialog();
    // The server box's drop-down: the configured data sources and the last server.
    void OnDropdownServer();
    void OnRefresh() { OnDropdownServer(); }
    // Lists the databases of the server with the typed login.
    void OnConnect();
    // A database picked from the list.
    void OnSelChangeDatabase(int index);
    void OnSelChangeDriver(int choice);
    // True when the values can be taken (a server and a database, unless the
    // local file is chosen).
    bool OnOK();
    void OnCancel();

    // The settings the fields describe.
    ConnectionSettings settings() const;
    // After OK: a connection of its own to the chosen database, with the
    // program's tables; the caller swaps it in.
    Result<std::unique_ptr<LiveConnection>> OpenChosen();

    int m_driver = kLocalFile;
    std::string m_strServer;
    std::string m_strUserID;
    std::string m_strPassword;
    std::string m_strDatabase;
    std::vector<std::string> m_servers;
    std::vector<std::string> m_databases;
    int m_database_selected = -1;
    bool m_accepted = false;

    // The values when the dialog opened, for the caller after Cancel.
    ConnectionSettings m_opened;

private:
    ConnectionSettings m_current;
    platform::Prompt* m_prompt;
};

// The driver box's choice for a "SQLDriver" name and back.
int driver_choice(const std::string& driver);
const char* driver_name(int choice);

}  // namespace database
