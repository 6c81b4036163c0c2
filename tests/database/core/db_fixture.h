#pragma once
// A real SQLite database in a temporary folder, reached through the ODBC
// driver as the program reaches it.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "database/marker_database.h"
#include "database/sql_connection.h"

namespace dbtest {

inline std::filesystem::path temp_folder(const std::string& stem) {
    std::random_device rd;
    const auto folder =
        std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    return folder;
}

struct SqliteDb {
    SqliteDb() : folder(temp_folder("vx-db")) {
        settings.driver = "SQLite3";
        settings.sqlite_file = database::default_sqlite_file(folder);
    }
    ~SqliteDb() {
        connection.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Connects the program's connection; fails the test when it cannot.
    void connect() {
        database::CMarkerDatabase db(connection);
        ASSERT_EQ(db.Connect(settings), 1) << db.last_error().detail();
    }
    // A second, independent connection to the same file.
    std::unique_ptr<database::odbc::Connection> raw() {
        auto text = database::make_connection_string(settings);
        EXPECT_TRUE(text);
        auto c = database::odbc::Connection::open(*text);
        EXPECT_TRUE(c) << c.status().detail();
        return c ? std::move(*c) : nullptr;
    }
    int64_t count(database::odbc::Connection& c, const char* sql) {
        database::odbc::Statement st(c);
        EXPECT_TRUE(st.execute(sql)) << sql;
        EXPECT_TRUE(st.fetch());
        return st.get_int("N").value_or(-1);
    }

    std::filesystem::path folder;
    database::ConnectionSettings settings;
    database::CSqlConnection connection;
};

}  // namespace dbtest
