#include "database/schema.h"

#include <algorithm>

namespace database {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Table locks: SQLite takes its write lock with the first writing statement
// (one that deletes nothing is enough); the servers have their own forms.
const DialectInfo kDialects[] = {
    {Dialect::SQLite, "SQLite3", "TEXT", "NVARCHAR(50)", "DATETIME", "BLOB", "FLOAT", "ID INTEGER PRIMARY KEY AUTOINCREMENT",
     "MarkerFileID INTEGER UNIQUE NOT NULL", "DELETE FROM YQM_MarkerFileInfo WHERE 1=0",
     "DELETE FROM PQD_SpreadItemAMOrder WHERE 1=0", "", ""},
    {Dialect::SqlServer, "FreeTDS", "NVARCHAR(MAX)", "NVARCHAR(50)", "DATETIME", "VARBINARY(MAX)", "FLOAT",
     "ID INT IDENTITY(1,1) NOT NULL", "MarkerFileID BIGINT PRIMARY KEY NOT NULL",
     "SELECT COUNT(*) FROM YQM_MarkerFileInfo WITH (TABLOCKX, HOLDLOCK)",
     "SELECT COUNT(*) FROM PQD_SpreadItemAMOrder WITH (TABLOCKX, HOLDLOCK)",
     "SELECT name FROM sys.databases ORDER BY name", "master"},
    {Dialect::PostgreSQL, "PostgreSQL Unicode", "TEXT", "VARCHAR(50)", "TIMESTAMP", "BYTEA", "DOUBLE PRECISION",
     "ID SERIAL NOT NULL", "MarkerFileID BIGINT PRIMARY KEY NOT NULL",
     "LOCK TABLE YQM_MarkerFileInfo IN EXCLUSIVE MODE", "LOCK TABLE PQD_SpreadItemAMOrder IN EXCLUSIVE MODE",
     "SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname", "postgres"},
};

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

const DialectInfo& dialect_info(Dialect d) {
    switch (d) {
    case Dialect::SqlServer: return kDialects[1];
    case Dialect::PostgreSQL: return kDialects[2];
    case Dialect::SQLite: break;
    }
    return kDialects[0];
}

Dialect dialect_of_driver(std::string_view driver) {
    for (const DialectInfo& d : kDialects)
        if (same_name(driver, d.driver))
            return d.kind;
    if (same_name(driver, "PostgreSQL ANSI") || same_name(driver, "PostgreSQL"))
        return Dialect::PostgreSQL;
    if (same_name(driver, "SQL Server") || same_name(driver, "ODBC Driver 17 for SQL Server") ||
        same_name(driver, "ODBC Driver 18 for SQL Server"))
        return Dialect::SqlServer;
    return Dialect::SQLite;
}

Dialect dialect_of_dbms(std::string_view dbms, Dialect fallback) {
    std::string low(dbms);
    std::transform(low.begin(), low.end(), low.begin(), lower);
    if (low.find("sqlite") != std::string::npos)
        return Dialect::SQLite;
    if (low.find("postgres") != std::string::npos)
        return Dialect::PostgreSQL;
    if (low.find("sql server") != std::string::npos)
        return Dialect::SqlServer;
    return fallback;
}

const std::vector<TableDef>& program_tables() {
    static const std::vector<TableDef> tables = {
        {table::MarkerFileInfo,
         {"ID", "MarkerFileID", "MarkerFileName", "SaveTime", "Operator", "IP", "MarkerFileData"}},
        {table::StyleInfo, {}},
        {table::MarkerInfo,
         {"MarkerFileID", "MarkerID", "MaterialName", "MarkerLength", "MarkerWidth", "LeftMargin", "TopMargin",
          "RightMargin", "DownMargin", "Layers", "LayoutMode", "ShrinkageX", "ShrinkageY", "OverlapMax", "Comment",
          "Efficiency", "PatternTotal", "PatternDoneCount", "MarkerPttnsData"}},
        {table::MarkerProperty, {}},
        {table::MarkerStyleInfo,
         {"MarkerFileID", "MarkerID", "StyleID", "SizeName", "Qty", "RQty", "DoneQty", "UndoQty"}},
    };
    return tables;
}

namespace {

struct Columns {
    const char* table;
    std::vector<const char*> columns;
};

const std::vector<Columns>& catalog() {
    static const std::vector<Columns> all = {
        {table::MarkerFileInfo,
         {"ID", "MarkerFileID", "MarkerFileName", "SaveTime", "Operator", "IP", "MarkerFileData"}},
        {table::StyleInfo, {"MarkerFileID", "StyleID", "StyleName", "OrderID", "Customer", "PatternCount", "LoadTime"}},
        {table::MarkerInfo,
         {"MarkerFileID", "MarkerID", "MaterialName", "Efficiency", "PatternTotal", "PatternDoneCount", "MarkerLength",
          "MarkerWidth", "LeftMargin", "TopMargin", "RightMargin", "DownMargin", "Layers", "LayoutMode", "ShrinkageX",
          "ShrinkageY", "OverlapMax", "Comment", "MarkerPttnsData"}},
        {table::MarkerProperty,
         {"MarkerFileID", "MarkerID", "MaterialName", "MarkerLength", "MarkerWidth", "LeftMargin", "TopMargin",
          "RightMargin", "DownMargin", "MaxLineX", "MaxLineY", "Layers", "LayoutMode", "ShrinkageX", "ShrinkageY",
          "OverlapMax", "Comment"}},
        {table::MarkerStyleInfo, {"MarkerFileID", "MarkerID", "StyleID", "SizeName", "Qty", "RQty", "DoneQty", "UndoQty"}},
        {table::CutPlan, {"ID", "Name", "PathName", "NestStatus"}},
        {table::SpreadItem,
         {"ID", "CutPlanID", "SpreadItemName", "FabricID", "Plies", "SpreadMode", "GroupNo", "MarkerID",
          "MarkerFileID", "Efficiency", "MarkerLength", "MarkerState", "AMConfig", "SuperNestPara"}},
        {table::SpreadItemAMOrder, {"SpreadItemID", "Planing", "AMOrder"}},
        {table::SpreadItemSizeQty, {"SpreadItemID", "OrderItemID", "Size", "Qty"}},
        {table::OrderItem, {"ID", "PtnFileName", "PtnFileID"}},
        {table::Fabric, {"MaterialID", "Name", "Width"}},
        {table::Style, {"StyleID", "FileData", "FilePath"}},
        {table::StyleFileInfo, {"StyleID", "ZFC_Modify_Time"}},
    };
    return all;
}

}  // namespace

const char* known_table(std::string_view name) {
    for (const Columns& c : catalog())
        if (same_name(name, c.table))
            return c.table;
    return nullptr;
}

const char* known_column(const char* table, std::string_view column) {
    for (const Columns& c : catalog())
        if (table && same_name(table, c.table))
            for (const char* col : c.columns)
                if (same_name(column, col))
                    return col;
    return nullptr;
}

std::string create_table_sql(const TableDef& t, Dialect d) {
    const DialectInfo& x = dialect_info(d);
    const std::string text = x.text;
    const std::string real = x.real;
    const std::string name = t.name;
    if (name == table::MarkerFileInfo)
        return "CREATE TABLE YQM_MarkerFileInfo(" + std::string(x.identity) + "," + x.file_id +
               ",MarkerFileName " + text + " NOT NULL,SaveTime " + x.datetime +
               " NOT NULL,Operator " + x.short_text + ",IP " + text + ",MarkerFileData " + x.binary + ")";
    if (name == table::StyleInfo)
        return "CREATE TABLE YQM_StyleInfo(MarkerFileID INTEGER NOT NULL,StyleID INTEGER NOT NULL,StyleName " + text +
               ",OrderID " + text + ",Customer " + text + ",PatternCount INTEGER,LoadTime " + x.datetime + ")";
    if (name == table::MarkerInfo)
        return "CREATE TABLE YQM_MarkerInfo(MarkerFileID INTEGER NOT NULL,MarkerID INTEGER,MaterialName " + text +
               ",Efficiency " + real + " NOT NULL,PatternTotal INTEGER,PatternDoneCount INTEGER,MarkerLength " +
               real + ",MarkerWidth " + real + ",LeftMargin " + real + ",TopMargin " + real + ",RightMargin " +
               real + ",DownMargin " + real + ",Layers INTEGER,LayoutMode " + text + ",ShrinkageX " + real +
               ",ShrinkageY " + real + ",OverlapMax " + real + ",Comment " + text + ",MarkerPttnsData " +
               x.binary + ")";
    if (name == table::MarkerProperty)
        return "CREATE TABLE YQM_MarkerProperty(MarkerFileID INTEGER NOT NULL,MarkerID INTEGER,MaterialName " + text +
               ",MarkerLength " + real + " NOT NULL,MarkerWidth " + real + " NOT NULL,LeftMargin " + real +
               ",TopMargin " + real + ",RightMargin " + real + ",DownMargin " + real + ",MaxLineX " + real +
               ",MaxLineY " + real + ",Layers INTEGER NOT NULL,LayoutMode " + text + " NOT NULL,ShrinkageX " +
               real + " NOT NULL,ShrinkageY " + real + " NOT NULL,OverlapMax " + real + ",Comment " + text + ")";
    return "CREATE TABLE YQM_MarkerStyleInfo(MarkerFileID INTEGER NOT NULL,MarkerID INTEGER NOT NULL,StyleID "
           "INTEGER,SizeName " +
           text + ",Qty INTEGER,RQty INTEGER,DoneQty INTEGER,UndoQty INTEGER)";
}

}  // namespace database
