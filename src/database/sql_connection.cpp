#include "database/sql_connection.h"

#include <array>
#include <system_error>

namespace database {

namespace fs = std::filesystem;

fs::path default_sqlite_file(const fs::path& data_folder) {
    return data_folder / "database" / (std::string(kProgramDatabase) + ".db");
}

namespace {

// The driver by its registered name, else by its library file (a machine
// whose odbcinst.ini lacks the entry still has the file).
std::string sqlite_driver(const std::string& name) {
    if (odbc::driver_registered(name))
        return name;
    static const std::array<const char*, 3> kFiles = {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                                                      "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
                                                      "/usr/lib/odbc/libsqlite3odbc.so"};
    for (const char* f : kFiles) {
        std::error_code ec;
        if (fs::exists(f, ec))
            return f;
    }
    return name;
}

// "host" or "host,port".
void split_server(const std::string& server, std::string& host, std::string& port) {
    const size_t comma = server.find(',');
    host = server.substr(0, comma);
    port = comma == std::string::npos ? std::string() : server.substr(comma + 1);
}

}  // namespace

Result<std::string> make_connection_string(const ConnectionSettings& s, bool admin) {
    using odbc::Attribute;
    std::vector<Attribute> a;
    const DialectInfo& d = dialect_info(s.dialect());
    switch (s.dialect()) {
    case Dialect::SQLite: {
        const fs::path file = s.sqlite_file;
        if (file.empty())
            return Status::error("no database file");
        std::error_code ec;
        const fs::path folder = file.parent_path();
        if (!folder.empty() && !fs::exists(folder, ec)) {
            fs::create_directories(folder, ec);
            if (ec)
                return Status::error("cannot create " + folder.string() + ": " + ec.message());
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
        }
        a = {{"Driver", sqlite_driver(s.driver.empty() ? "SQLite3" : s.driver)},
             {"Database", file.string(), true},
             {"Timeout", "5000"}};
        break;
    }
    case Dialect::SqlServer: {
        std::string host, port;
        split_server(s.server, host, port);
        a = {{"Driver", s.driver}, {"Server", host}};
        if (!port.empty())
            a.push_back({"Port", port});
        a.push_back({"UID", s.user});
        a.push_back({"PWD", s.password});
        a.push_back({"Database", admin ? d.admin_database : s.database});
        a.push_back({"ClientCharset", "UTF-8"});
        break;
    }
    case Dialect::PostgreSQL: {
        std::string host, port;
        split_server(s.server, host, port);
        a = {{"Driver", s.driver}, {"Servername", host}};
        if (!port.empty())
            a.push_back({"Port", port});
        a.push_back({"UID", s.user});
        a.push_back({"PWD", s.password});
        a.push_back({"Database", admin ? d.admin_database : s.database});
        break;
    }
    }
    return odbc::build_connection_string(a);
}

bool CSqlConnection::exists() const {
    std::lock_guard lock(m_mutex);
    return m_live != nullptr;
}

void CSqlConnection::Swap(std::unique_ptr<LiveConnection> next) {
    {
        std::lock_guard lock(m_mutex);
        m_live.swap(next);
    }
    // `next` now holds the old connection; it closes here, outside the lock.
}

CSqlConnection::Lease CSqlConnection::Acquire() {
    std::unique_lock lock(m_mutex);
    LiveConnection* live = m_live.get();
    return Lease(std::move(lock), live);
}

}  // namespace database
