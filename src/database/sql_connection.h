#pragma once
// The program's one production-database connection (the app owns it and hands
// it by reference to every CMarkerDatabase). A new connection is opened by the
// caller without any lock and swapped in under the mutex; every operation
// holds the same mutex for its whole run, so a swap never pulls a connection
// from under a statement.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "database/odbc.h"
#include "database/schema.h"

namespace database {

// Where and how to connect: "Preferences" / "SQLDriver", "SQLServer",
// "SQLUserId", the password (from the secret store, never the profile) and
// "SQLDatabase". With the SQLite driver the database is `sqlite_file`.
struct ConnectionSettings {
    std::string driver = "SQLite3";
    std::string server;
    std::string user;
    std::string password;
    std::string database;
    std::filesystem::path sqlite_file;

    Dialect dialect() const { return dialect_of_driver(driver); }
};

// <data folder>/database/VXGCAD.db
std::filesystem::path default_sqlite_file(const std::filesystem::path& data_folder);

// The connection string of the settings; `admin` connects to the server's
// administrative database (for the database list and CREATE DATABASE). The
// SQLite file's folder is created owner-only.
Result<std::string> make_connection_string(const ConnectionSettings& settings, bool admin = false);

// An open connection with what was learnt about its tables.
struct LiveConnection {
    std::unique_ptr<odbc::Connection> connection;
    Dialect dialect = Dialect::SQLite;
    // Columns the program needs that the existing tables lack ("Table.Column").
    std::vector<std::string> missing_columns;
    bool missing_reported = false;
};

class CSqlConnection {
public:
    CSqlConnection() = default;
    CSqlConnection(const CSqlConnection&) = delete;
    CSqlConnection& operator=(const CSqlConnection&) = delete;

    // The strings the connection dialog shows and edits.
    std::string m_strServer;
    std::string m_strPassword;
    std::string m_strUserID;
    std::string m_strDatabase;
    std::string m_strDriver = "SQLite3";

    // "The connection exists".
    bool exists() const;
    // Puts `next` in place of the live connection (null drops it); the old
    // one is closed after the lock is released.
    void Swap(std::unique_ptr<LiveConnection> next);
    void Close() { Swap(nullptr); }

    // Holds the connection for one operation.
    class Lease {
    public:
        LiveConnection* operator->() const { return m_live; }
        LiveConnection* get() const { return m_live; }
        explicit operator bool() const { return m_live != nullptr; }

    private:
        friend class CSqlConnection;
        Lease(std::unique_lock<std::mutex> lock, LiveConnection* live) : m_lock(std::move(lock)), m_live(live) {}
        std::unique_lock<std::mutex> m_lock;
        LiveConnection* m_live;
    };
    Lease Acquire();

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<LiveConnection> m_live;
};

}  // namespace database
