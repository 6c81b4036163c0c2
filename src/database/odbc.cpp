#include "database/odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>

namespace database::odbc {

class Environment {
public:
    Environment() {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env))) {
            m_env = SQL_NULL_HENV;
            return;
        }
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Environment() {
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    SQLHENV get() const { return m_env; }

private:
    SQLHENV m_env = SQL_NULL_HENV;
};

namespace {

bool plain_key(std::string_view key) {
    if (key.empty())
        return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ' ';
    });
}

bool iequal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return low(x) == low(y);
           });
}

std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle, std::string_view secret) {
    std::string text;
    for (SQLSMALLINT i = 1; i < 20; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length);
        if (!SQL_SUCCEEDED(r))
            break;
        if (!text.empty())
            text += "; ";
        text += reinterpret_cast<const char*>(state);
        text += ": ";
        text += reinterpret_cast<const char*>(message);
    }
    if (text.empty())
        text = "unknown ODBC error";
    return scrub_secret(std::move(text), secret);
}

Status failure(std::string_view what, SQLSMALLINT type, SQLHANDLE handle, std::string_view secret) {
    return Status::error(std::string(what) + ": " + diagnostics(type, handle, secret));
}

}  // namespace

Result<std::string> build_connection_string(const std::vector<Attribute>& attributes) {
    std::string out;
    for (const Attribute& a : attributes) {
        if (!plain_key(a.key))
            return Status::error("connection attribute name not allowed: " + a.key);
        if (a.value.find('\0') != std::string::npos)
            return Status::error("connection attribute " + a.key + " holds a NUL character");
        if (!out.empty())
            out += ';';
        out += a.key;
        if (a.bare) {
            if (a.value.find_first_of(";{}") != std::string::npos ||
                (!a.value.empty() && (a.value.front() == ' ' || a.value.back() == ' ')))
                return Status::error("connection attribute " + a.key + " holds characters the driver cannot take");
            out += '=';
            out += a.value;
            continue;
        }
        // Braces only where a value needs them: some drivers (psqlODBC for
        // numbers) keep braces they did not expect as part of the value.
        const bool braced = a.value.find_first_of(";{}") != std::string::npos ||
                            (!a.value.empty() && (a.value.front() == ' ' || a.value.back() == ' '));
        if (!braced) {
            out += '=';
            out += a.value;
            continue;
        }
        out += "={";
        for (char c : a.value) {
            out += c;
            if (c == '}')
                out += '}';
        }
        out += '}';
    }
    return out;
}

std::optional<std::vector<Attribute>> parse_connection_string(std::string_view text) {
    std::vector<Attribute> out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t eq = text.find('=', i);
        if (eq == std::string_view::npos)
            return std::nullopt;
        Attribute a;
        a.key = std::string(text.substr(i, eq - i));
        if (!plain_key(a.key))
            return std::nullopt;
        i = eq + 1;
        if (i < text.size() && text[i] == '{') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '}') {
                    if (i + 1 < text.size() && text[i + 1] == '}') {
                        a.value += '}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                a.value += text[i++];
            }
            if (!closed)
                return std::nullopt;
            if (i < text.size() && text[i] != ';')
                return std::nullopt;
        } else {
            const size_t semi = std::min(text.find(';', i), text.size());
            a.value = std::string(text.substr(i, semi - i));
            if (a.value.find_first_of("{}") != std::string::npos)
                return std::nullopt;
            i = semi;
        }
        if (i < text.size())
            ++i;  // the ';'
        out.push_back(std::move(a));
    }
    return out;
}

std::string mask_connection_string(std::string_view text) {
    auto parsed = parse_connection_string(text);
    if (!parsed)
        return "(connection string not shown)";
    for (Attribute& a : *parsed)
        if (iequal(a.key, "PWD") || iequal(a.key, "Password"))
            a.value = "***";
    auto built = build_connection_string(*parsed);
    return built ? *built : std::string("(connection string not shown)");
}

std::string scrub_secret(std::string text, std::string_view secret) {
    if (secret.empty())
        return text;
    size_t at = 0;
    while ((at = text.find(secret, at)) != std::string::npos) {
        text.replace(at, secret.size(), "***");
        at += 3;
    }
    return text;
}

Timestamp local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {static_cast<int16_t>(tm.tm_year + 1900), static_cast<uint16_t>(tm.tm_mon + 1),
            static_cast<uint16_t>(tm.tm_mday), static_cast<uint16_t>(tm.tm_hour),
            static_cast<uint16_t>(tm.tm_min), static_cast<uint16_t>(tm.tm_sec)};
}

std::string format_timestamp(const Timestamp& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

Connection::~Connection() {
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
}

Result<std::unique_ptr<Connection>> Connection::open(const std::string& connection_string, std::string secret) {
    std::unique_ptr<Connection> c(new Connection);
    c->m_secret = std::move(secret);
    c->m_env = std::make_shared<Environment>();
    if (c->m_env->get() == SQL_NULL_HENV)
        return Status::error("cannot allocate an ODBC environment");
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, c->m_env->get(), &dbc)))
        return failure("cannot allocate an ODBC connection", SQL_HANDLE_ENV, c->m_env->get(), c->m_secret);
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);
    SQLSMALLINT out_length = 0;
    const SQLRETURN r = SQLDriverConnect(dbc, nullptr,
                                         reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection_string.c_str())),
                                         SQL_NTS, nullptr, 0, &out_length, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(r)) {
        Status st = failure("cannot connect", SQL_HANDLE_DBC, dbc, c->m_secret);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return st;
    }
    c->m_dbc = dbc;
    return c;
}

Status Connection::execute(std::string_view sql) {
    Statement st(*this);
    return st.execute(sql);
}

namespace {

Result<std::vector<std::string>> catalog_names(Connection& c, bool columns, const std::string& table) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, c.handle(), &stmt)))
        return failure("cannot allocate a statement", SQL_HANDLE_DBC, c.handle(), c.secret());
    SQLRETURN r;
    if (columns) {
        r = SQLColumns(stmt, nullptr, 0, nullptr, 0,
                       reinterpret_cast<SQLCHAR*>(const_cast<char*>(table.c_str())), SQL_NTS, nullptr, 0);
    } else {
        static char kTable[] = "TABLE";
        r = SQLTables(stmt, nullptr, 0, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(kTable), SQL_NTS);
    }
    std::vector<std::string> names;
    Status st;
    if (!SQL_SUCCEEDED(r)) {
        st = failure(columns ? "cannot list columns" : "cannot list tables", SQL_HANDLE_STMT, stmt, c.secret());
    } else {
        // TABLE_NAME is the third column of SQLTables, COLUMN_NAME the fourth of SQLColumns.
        const SQLUSMALLINT column = columns ? 4 : 3;
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            char buf[512] = {};
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_CHAR, buf, sizeof buf, &ind)) && ind != SQL_NULL_DATA)
                names.emplace_back(buf);
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (!st)
        return st;
    return names;
}

}  // namespace

Result<std::vector<std::string>> Connection::table_names() { return catalog_names(*this, false, {}); }

Result<std::vector<std::string>> Connection::column_names(const std::string& table) {
    return catalog_names(*this, true, table);
}

std::string Connection::dbms_name() {
    char buf[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_DBMS_NAME, buf, sizeof buf, &length)))
        return {};
    return buf;
}

Status Connection::set_autocommit(bool on) {
    const SQLRETURN r = SQLSetConnectAttr(
        m_dbc, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)), 0);
    if (!SQL_SUCCEEDED(r))
        return failure("cannot change autocommit", SQL_HANDLE_DBC, m_dbc, m_secret);
    return {};
}

Status Connection::commit() {
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT)))
        return failure("commit failed", SQL_HANDLE_DBC, m_dbc, m_secret);
    return {};
}

Status Connection::rollback() {
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK)))
        return failure("rollback failed", SQL_HANDLE_DBC, m_dbc, m_secret);
    return {};
}

Statement::Statement(Connection& connection) : m_connection(connection) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.handle(), &m_stmt))) {
        m_stmt = nullptr;
        m_error = failure("cannot allocate a statement", SQL_HANDLE_DBC, connection.handle(), connection.secret());
        return;
    }
    SQLSetStmtAttr(m_stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(kQueryTimeoutSeconds), 0);
}

Statement::~Statement() {
    if (m_stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

Status Statement::diagnose(std::string_view what, int16_t ret) {
    (void)ret;
    return failure(what, SQL_HANDLE_STMT, m_stmt, m_connection.secret());
}

Status Statement::prepare(std::string_view sql) {
    if (!m_stmt)
        return m_error;
    close_cursor();
    clear_bindings();
    m_columns.clear();
    const std::string text(sql);
    const SQLRETURN r =
        SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS);
    if (!SQL_SUCCEEDED(r))
        return diagnose("cannot prepare a statement", r);
    return {};
}

namespace {
template <class T>
void put(std::vector<std::pair<int, Value>>& params, std::vector<bool>& as_float, int index, T value,
         bool is_float = false) {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].first == index) {
            params[i].second = std::move(value);
            as_float[i] = is_float;
            return;
        }
    params.emplace_back(index, std::move(value));
    as_float.push_back(is_float);
}
}  // namespace

void Statement::bind(int index, int32_t value) { put(m_params, m_param_float, index, int64_t{value}); }
void Statement::bind(int index, int64_t value) { put(m_params, m_param_float, index, value); }
void Statement::bind(int index, double value) { put(m_params, m_param_float, index, value); }
void Statement::bind(int index, Real32 value) {
    put(m_params, m_param_float, index, static_cast<double>(value.value), true);
}
void Statement::bind(int index, std::string_view text) { put(m_params, m_param_float, index, std::string(text)); }
void Statement::bind(int index, const Bytes& bytes) { put(m_params, m_param_float, index, bytes); }
void Statement::bind(int index, const Timestamp& time) { put(m_params, m_param_float, index, time); }
void Statement::bind_null(int index) { put(m_params, m_param_float, index, std::monostate{}); }

void Statement::clear_bindings() {
    m_params.clear();
    m_param_float.clear();
    if (m_stmt)
        SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
}

Status Statement::execute() {
    if (!m_stmt)
        return m_error;
    close_cursor();
    SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
    // The buffers the driver reads at execute time: kept here until it returns.
    std::vector<SQLLEN> lengths(m_params.size());
    std::vector<SQL_TIMESTAMP_STRUCT> times(m_params.size());
    std::vector<float> floats(m_params.size());
    static char kEmpty[1] = {0};
    for (size_t i = 0; i < m_params.size(); ++i) {
        const auto number = static_cast<SQLUSMALLINT>(m_params[i].first);
        Value& v = m_params[i].second;
        SQLLEN& len = lengths[i];
        SQLRETURN r = SQL_SUCCESS;
        if (std::holds_alternative<std::monostate>(v)) {
            len = SQL_NULL_DATA;
            r = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, kEmpty, 0, &len);
        } else if (auto* n = std::get_if<int64_t>(&v)) {
            len = 0;
            if (*n >= INT32_MIN && *n <= INT32_MAX) {
                // Most columns are INTEGER; a 32-bit value binds as one.
                floats[i] = 0;
                r = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_INTEGER, 0, 0, n, 0, &len);
            } else {
                r = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, n, 0, &len);
            }
        } else if (auto* d = std::get_if<double>(&v)) {
            len = 0;
            if (m_param_float[i]) {
                floats[i] = static_cast<float>(*d);
                r = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_FLOAT, SQL_REAL, 0, 0, &floats[i], 0,
                                     &len);
            } else {
                r = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, d, 0, &len);
            }
        } else if (auto* s = std::get_if<std::string>(&v)) {
            // UTF-8 bytes to a national-character column: the driver converts,
            // so Chinese names survive a server whose code page lacks them.
            len = static_cast<SQLLEN>(s->size());
            char* data = s->empty() ? kEmpty : s->data();
            const SQLULEN column = std::max<SQLULEN>(1, s->size());
            r = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR,
                                 s->size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, column, 0, data, len, &len);
        } else if (auto* b = std::get_if<Bytes>(&v)) {
            len = static_cast<SQLLEN>(b->data.size());
            char* data = b->data.empty() ? kEmpty : b->data.data();
            const SQLULEN column = std::max<SQLULEN>(1, b->data.size());
            r = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, column, 0, data,
                                 len, &len);
        } else if (auto* t = std::get_if<Timestamp>(&v)) {
            times[i] = SQL_TIMESTAMP_STRUCT{t->year, t->month, t->day, t->hour, t->minute, t->second, 0};
            len = sizeof(SQL_TIMESTAMP_STRUCT);
            r = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                                 &times[i], 0, &len);
        }
        if (!SQL_SUCCEEDED(r))
            return diagnose("cannot bind a parameter", r);
    }
    const SQLRETURN r = SQLExecute(m_stmt);
    if (r == SQL_NO_DATA) {
        m_columns.clear();
        return {};
    }
    if (!SQL_SUCCEEDED(r))
        return diagnose("statement failed", r);
    return describe_columns();
}

Status Statement::execute(std::string_view sql) {
    if (Status st = prepare(sql); !st)
        return st;
    return execute();
}

int64_t Statement::affected_rows() {
    SQLLEN n = -1;
    if (!m_stmt || !SQL_SUCCEEDED(SQLRowCount(m_stmt, &n)))
        return -1;
    return n;
}

Status Statement::describe_columns() {
    m_columns.clear();
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_stmt, &count)))
        return diagnose("cannot read the result's columns", 0);
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[256] = {};
        SQLSMALLINT name_length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeCol(m_stmt, static_cast<SQLUSMALLINT>(i), name, sizeof name, &name_length,
                                          &type, &size, &digits, &nullable)))
            return diagnose("cannot describe a column", 0);
        m_columns.push_back({reinterpret_cast<const char*>(name), type});
    }
    return {};
}

namespace {

// Reads a long character or binary value in chunks; `text` drops the
// terminating NUL the driver adds to each chunk.
Status read_long(SQLHSTMT stmt, SQLUSMALLINT column, bool text, std::optional<std::string>& out,
                 std::string_view secret) {
    std::string data;
    char chunk[65536];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN r = SQLGetData(stmt, column, text ? SQL_C_CHAR : SQL_C_BINARY, chunk, sizeof chunk, &ind);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r))
            return failure("cannot read a column", SQL_HANDLE_STMT, stmt, secret);
        if (ind == SQL_NULL_DATA) {
            out.reset();
            return {};
        }
        const size_t room = text ? sizeof chunk - 1 : sizeof chunk;
        const size_t got = (ind == SQL_NO_TOTAL || ind < 0 || static_cast<size_t>(ind) > room)
                               ? room
                               : static_cast<size_t>(ind);
        if (data.size() + got > kMaxLongValueBytes)
            return Status::error("a column value is larger than 256 MiB");
        data.append(chunk, got);
        if (r == SQL_SUCCESS)
            break;
    }
    out = std::move(data);
    return {};
}

}  // namespace

Status Statement::read_column(size_t index, Value& out) {
    const auto column = static_cast<SQLUSMALLINT>(index + 1);
    const int16_t type = m_columns[index].sql_type;
    SQLLEN ind = 0;
    switch (type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
        int64_t n = 0;
        if (!SQL_SUCCEEDED(SQLGetData(m_stmt, column, SQL_C_SBIGINT, &n, 0, &ind)))
            return diagnose("cannot read a column", 0);
        out = ind == SQL_NULL_DATA ? Value{} : Value{n};
        return {};
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
        double d = 0;
        if (!SQL_SUCCEEDED(SQLGetData(m_stmt, column, SQL_C_DOUBLE, &d, 0, &ind)))
            return diagnose("cannot read a column", 0);
        out = ind == SQL_NULL_DATA ? Value{} : Value{d};
        return {};
    }
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE: {
        SQL_TIMESTAMP_STRUCT t{};
        if (!SQL_SUCCEEDED(SQLGetData(m_stmt, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &ind)))
            return diagnose("cannot read a column", 0);
        out = ind == SQL_NULL_DATA ? Value{}
                                   : Value{Timestamp{static_cast<int16_t>(t.year), t.month, t.day, t.hour,
                                                     t.minute, t.second}};
        return {};
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        std::optional<std::string> bytes;
        if (Status st = read_long(m_stmt, column, false, bytes, m_connection.secret()); !st)
            return st;
        out = bytes ? Value{Bytes{std::move(*bytes)}} : Value{};
        return {};
    }
    default: {
        std::optional<std::string> text;
        if (Status st = read_long(m_stmt, column, true, text, m_connection.secret()); !st)
            return st;
        out = text ? Value{std::move(*text)} : Value{};
        return {};
    }
    }
}

bool Statement::fetch() {
    m_error = {};
    m_row.clear();
    if (!m_stmt || m_columns.empty())
        return false;
    const SQLRETURN r = SQLFetch(m_stmt);
    if (r == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(r)) {
        m_error = diagnose("cannot fetch a row", r);
        return false;
    }
    m_row.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (Status st = read_column(i, m_row[i]); !st) {
            m_error = st;
            m_row.clear();
            return false;
        }
    return true;
}

void Statement::close_cursor() {
    if (m_stmt)
        SQLFreeStmt(m_stmt, SQL_CLOSE);
    m_row.clear();
}

const Value* Statement::get(std::string_view column) const {
    for (size_t i = 0; i < m_columns.size() && i < m_row.size(); ++i)
        if (iequal(m_columns[i].name, column))
            return &m_row[i];
    return nullptr;
}

bool Statement::has_column(std::string_view column) const {
    return std::any_of(m_columns.begin(), m_columns.end(), [&](const Column& c) { return iequal(c.name, column); });
}

std::optional<int64_t> Statement::get_int(std::string_view column) const {
    const Value* v = get(column);
    if (!v)
        return std::nullopt;
    if (auto* n = std::get_if<int64_t>(v))
        return *n;
    if (auto* d = std::get_if<double>(v))
        return static_cast<int64_t>(*d);
    if (auto* s = std::get_if<std::string>(v)) {
        int64_t n = 0;
        const char* end = s->data() + s->size();
        if (std::from_chars(s->data(), end, n).ptr == end && !s->empty())
            return n;
    }
    return std::nullopt;
}

std::optional<double> Statement::get_double(std::string_view column) const {
    const Value* v = get(column);
    if (!v)
        return std::nullopt;
    if (auto* d = std::get_if<double>(v))
        return *d;
    if (auto* n = std::get_if<int64_t>(v))
        return static_cast<double>(*n);
    if (auto* s = std::get_if<std::string>(v)) {
        double d = 0;
        const char* end = s->data() + s->size();
        if (std::from_chars(s->data(), end, d).ptr == end && !s->empty())
            return d;
    }
    return std::nullopt;
}

std::optional<std::string> Statement::get_text(std::string_view column) const {
    const Value* v = get(column);
    if (!v)
        return std::nullopt;
    if (auto* s = std::get_if<std::string>(v))
        return *s;
    if (auto* n = std::get_if<int64_t>(v))
        return std::to_string(*n);
    if (auto* t = std::get_if<Timestamp>(v))
        return format_timestamp(*t);
    if (auto* b = std::get_if<Bytes>(v))
        return b->data;
    return std::nullopt;
}

std::optional<std::string> Statement::get_bytes(std::string_view column) const {
    const Value* v = get(column);
    if (!v)
        return std::nullopt;
    if (auto* b = std::get_if<Bytes>(v))
        return b->data;
    if (auto* s = std::get_if<std::string>(v))
        return *s;
    return std::nullopt;
}

std::optional<Timestamp> Statement::get_time(std::string_view column) const {
    const Value* v = get(column);
    if (!v)
        return std::nullopt;
    if (auto* t = std::get_if<Timestamp>(v))
        return *t;
    if (auto* s = std::get_if<std::string>(v)) {
        Timestamp t;
        int y = 0;
        unsigned mo = 0, d = 0, h = 0, mi = 0, se = 0;
        if (std::sscanf(s->c_str(), "%d-%u-%u %u:%u:%u", &y, &mo, &d, &h, &mi, &se) >= 3) {
            t = {static_cast<int16_t>(y), static_cast<uint16_t>(mo), static_cast<uint16_t>(d),
                 static_cast<uint16_t>(h), static_cast<uint16_t>(mi), static_cast<uint16_t>(se)};
            return t;
        }
    }
    return std::nullopt;
}

Transaction::Transaction(Connection& connection) : m_connection(connection) {
    m_begun = connection.set_autocommit(false);
    m_done = !m_begun;
}

Transaction::~Transaction() {
    if (!m_done)
        (void)m_connection.rollback();
    if (m_begun)
        (void)m_connection.set_autocommit(true);
}

Status Transaction::commit() {
    if (!m_begun)
        return m_begun;
    Status st = m_connection.commit();
    if (st)
        m_done = true;
    return st;
}

std::vector<std::string> data_source_names() {
    Environment env;
    std::vector<std::string> names;
    if (env.get() == SQL_NULL_HENV)
        return names;
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT name_length = 0, description_length = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(env.get(), direction, name, sizeof name, &name_length, description,
                                        sizeof description, &description_length))) {
        names.emplace_back(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

bool driver_registered(std::string_view wanted) {
    Environment env;
    if (env.get() == SQL_NULL_HENV)
        return false;
    SQLCHAR name[256];
    SQLCHAR attributes[1024];
    SQLSMALLINT name_length = 0, attributes_length = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env.get(), direction, name, sizeof name, &name_length, attributes,
                                    sizeof attributes, &attributes_length))) {
        if (iequal(reinterpret_cast<const char*>(name), wanted))
            return true;
        direction = SQL_FETCH_NEXT;
    }
    return false;
}

}  // namespace database::odbc
