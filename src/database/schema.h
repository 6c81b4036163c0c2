#pragma once
// Every table and column name the program uses, the program's own tables and
// the SQL dialects it speaks. SQL texts are built from these constants alone:
// no identifier or value from outside is ever put into a statement.
#include <string>
#include <string_view>
#include <vector>

namespace database {

// The program's database.
inline constexpr std::string_view kProgramDatabase = "VXGCAD";

namespace table {
inline constexpr const char* MarkerFileInfo = "YQM_MarkerFileInfo";
inline constexpr const char* StyleInfo = "YQM_StyleInfo";
inline constexpr const char* MarkerInfo = "YQM_MarkerInfo";
inline constexpr const char* MarkerProperty = "YQM_MarkerProperty";
inline constexpr const char* MarkerStyleInfo = "YQM_MarkerStyleInfo";
// The planning system's tables (never created by the program).
inline constexpr const char* CutPlan = "PQD_CutPlan";
inline constexpr const char* SpreadItem = "PQD_SpreadItem";
inline constexpr const char* SpreadItemAMOrder = "PQD_SpreadItemAMOrder";
inline constexpr const char* SpreadItemSizeQty = "PQD_SpreadItemSizeQty";
inline constexpr const char* OrderItem = "PQD_OrderItem";
inline constexpr const char* Fabric = "PQD_Fabric";
inline constexpr const char* Style = "ZFC_Style";
// The design system's style information, read for modification times.
inline constexpr const char* StyleFileInfo = "ZFCFileInforT";
}  // namespace table

enum class Dialect { SQLite, SqlServer, PostgreSQL };

// What differs between the servers the program can use.
struct DialectInfo {
    Dialect kind;
    const char* driver;          // ODBC driver name of "Preferences"/"SQLDriver"
    const char* text;            // long text
    const char* short_text;      // the 50-character host name column
    const char* datetime;
    const char* binary;          // long binary
    const char* real;            // floating column
    const char* identity;        // the generated ID column
    const char* file_id;         // MarkerFileID of YQM_MarkerFileInfo
    // Run first inside a store's transaction: keeps a second writer out of
    // YQM_MarkerFileInfo until the commit, so the free number stays free.
    const char* lock_marker_files;
    const char* lock_queue;      // the same for PQD_SpreadItemAMOrder
    const char* database_list;   // query of the server's databases; empty when none
    const char* admin_database;  // database to connect to for the list and CREATE DATABASE
};

const DialectInfo& dialect_info(Dialect d);
// The dialect of a "Preferences"/"SQLDriver" name; SQLite for anything unknown.
Dialect dialect_of_driver(std::string_view driver);
// The dialect from the DBMS name a connection reports.
Dialect dialect_of_dbms(std::string_view dbms_name, Dialect fallback);

// One table the program creates: its name, its CREATE statement for a
// dialect, and the columns the program writes or reads in it.
struct TableDef {
    const char* name;
    std::vector<const char*> used_columns;
};
// The five tables in the order they are created.
const std::vector<TableDef>& program_tables();
std::string create_table_sql(const TableDef& table, Dialect d);

// A table or column name given by a caller, checked against the constants:
// the constant's own text (the only text ever put into a statement), or null
// when the name is not one the program knows.
const char* known_table(std::string_view table);
const char* known_column(const char* table, std::string_view column);

// Case-insensitive comparison of names: PostgreSQL folds unquoted names to
// lower case, SQL Server compares them without case.
bool same_name(std::string_view a, std::string_view b);

}  // namespace database
