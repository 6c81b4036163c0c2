#pragma once
// A thin, owning layer over the ODBC driver manager (unixODBC). Every SQL text
// the program runs is a constant; values reach the server only as bound
// parameters. Errors come back as Status, with the driver's diagnostics and any
// password scrubbed out of them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/result.h"

namespace database::odbc {

// One "KEY=value" pair of a connection string.
struct Attribute {
    std::string key;
    std::string value;
    // For a driver that reads this value itself and knows no braces (the
    // SQLite driver's file name): written bare, and refused when it holds a
    // ";", a brace or blanks at either end.
    bool bare = false;
    friend bool operator==(const Attribute& a, const Attribute& b) { return a.key == b.key && a.value == b.value; }
};

// "K1=v1;K2={v;2}": a value holding ";", a brace or blanks at either end is
// braced with its "}" doubled, so nothing inside a value can start another
// attribute. A key must be a plain name; a NUL anywhere is refused (the
// driver would cut the string there).
Result<std::string> build_connection_string(const std::vector<Attribute>& attributes);
// The attributes of such a string, as a driver manager reads them; nullopt for
// a string that is not well formed.
std::optional<std::vector<Attribute>> parse_connection_string(std::string_view text);
// The string with the value of every PWD attribute replaced by "***": the only
// form in which a connection string may be logged.
std::string mask_connection_string(std::string_view text);
// `text` with every occurrence of `secret` replaced by "***".
std::string scrub_secret(std::string text, std::string_view secret);

struct Timestamp {
    int16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    friend bool operator==(const Timestamp&, const Timestamp&) = default;
};
// The local time now, seconds precision.
Timestamp local_now();
// "%Y-%m-%d %H:%M:%S".
std::string format_timestamp(const Timestamp& t);

// Bytes of a binary column, kept apart from text so that binding picks the
// binary type.
struct Bytes {
    std::string data;
};

// A parameter or column value. Widening happens on reading: a column of any
// integer kind (bit, short, long, big) reads as int64_t, any floating kind as
// double.
using Value = std::variant<std::monostate, int64_t, double, std::string, Bytes, Timestamp>;

// A parameter bound as a 4-byte float (the columns the program writes as single
// precision).
struct Real32 {
    float value;
};

// Long binary and text values are read in chunks up to this size; a larger
// value is an error rather than an allocation the machine cannot make.
inline constexpr size_t kMaxLongValueBytes = size_t{256} << 20;
inline constexpr int kLoginTimeoutSeconds = 5;
inline constexpr int kQueryTimeoutSeconds = 30;

class Environment;
class Statement;

// An open connection. Autocommit is on except inside a Transaction.
class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a connection from a string made by build_connection_string.
    // `secret` (the password) is scrubbed from any diagnostic.
    static Result<std::unique_ptr<Connection>> open(const std::string& connection_string,
                                                    std::string secret = {});

    // Runs one constant statement without parameters and drops its results.
    Status execute(std::string_view sql);
    // Names of the user tables (catalog call, no SQL).
    Result<std::vector<std::string>> table_names();
    // Names of the columns of one table (catalog call, no SQL).
    Result<std::vector<std::string>> column_names(const std::string& table);
    // The driver's DBMS name ("SQLite", "PostgreSQL", "Microsoft SQL Server").
    std::string dbms_name();

    Status set_autocommit(bool on);
    Status commit();
    Status rollback();

    void* handle() const { return m_dbc; }
    const std::string& secret() const { return m_secret; }

private:
    Connection() = default;
    friend class Statement;

    std::shared_ptr<Environment> m_env;
    void* m_dbc = nullptr;
    std::string m_secret;
};

// A prepared statement. Parameters are numbered from 1 in the order of the
// "?" marks; their values are copied and live until the next bind.
class Statement {
public:
    explicit Statement(Connection& connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Status prepare(std::string_view sql);
    void bind(int index, int32_t value);
    void bind(int index, int64_t value);
    void bind(int index, double value);
    void bind(int index, Real32 value);
    void bind(int index, std::string_view text);
    void bind(int index, const char* text) { bind(index, std::string_view(text)); }
    void bind(int index, const Bytes& bytes);
    void bind(int index, const Timestamp& time);
    void bind_null(int index);
    void clear_bindings();

    // Runs the prepared statement with the bound values.
    Status execute();
    // prepare + execute of a statement without parameters.
    Status execute(std::string_view sql);
    // Rows touched by the last INSERT, UPDATE or DELETE; -1 when unknown.
    int64_t affected_rows();

    // Moves to the next row and reads all its columns; false at the end or on
    // an error (then error() tells).
    bool fetch();
    const Status& error() const { return m_error; }
    // Closes the cursor so that the statement can run again.
    void close_cursor();

    // Column values of the current row by name (any letter case). nullopt for
    // SQL NULL, a missing column or a value that does not convert.
    std::optional<int64_t> get_int(std::string_view column) const;
    std::optional<double> get_double(std::string_view column) const;
    std::optional<std::string> get_text(std::string_view column) const;
    std::optional<std::string> get_bytes(std::string_view column) const;
    std::optional<Timestamp> get_time(std::string_view column) const;
    const Value* get(std::string_view column) const;
    bool has_column(std::string_view column) const;

private:
    struct Column {
        std::string name;
        int16_t sql_type = 0;
    };
    Status describe_columns();
    Status read_column(size_t index, Value& out);
    Status diagnose(std::string_view what, int16_t ret);

    Connection& m_connection;
    void* m_stmt = nullptr;
    std::vector<std::pair<int, Value>> m_params;
    std::vector<bool> m_param_float;  // parallel: bind as a 4-byte float
    std::vector<Column> m_columns;
    std::vector<Value> m_row;
    Status m_error;
};

// Turns autocommit off for its life and rolls back unless commit() ran.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const Status& begun() const { return m_begun; }
    Status commit();

private:
    Connection& m_connection;
    Status m_begun;
    bool m_done = false;
};

// The names of the data sources the driver manager knows (odbc.ini).
std::vector<std::string> data_source_names();
// True when the driver manager has a driver registered under `name`.
bool driver_registered(std::string_view name);

}  // namespace database::odbc
