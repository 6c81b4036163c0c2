#include "database/marker_database.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>

#include "appcore/marker_app_settings.h"
#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "document/write_buffer.h"
#include "model/style.h"

namespace database {

namespace {

using odbc::Statement;

constexpr int kStoreAttempts = 3;

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

float mm(int32_t hundredths) { return static_cast<float>(CMarkerAppSettings::UnitsToLengthIn(hundredths, 0)); }

int32_t to_int32(std::optional<int64_t> v) {
    if (!v)
        return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(*v, INT32_MIN, INT32_MAX));
}

// The piece-box list of one marker for counting, put in the document's place
// for as long as it lives (CountCompleteSets reads the document's list).
class MarkerBox {
public:
    MarkerBox(CMarkerDoc& doc, const CMarker& marker) : m_doc(doc) {
        auto box = std::make_unique<CPttnBoxList>(doc);
        // The same settings as the document's own list, so that its numbering
        // of the pieces matches what the piece box shows.
        box->m_host.settings = doc.m_pPttnBox->m_host.settings;
        for (const auto& style : marker.m_styles)
            box->m_pStyles.push_back(style.get());
        box->Rebuild();
        box->UpdateStatusPanes();
        m_saved = std::move(doc.m_pPttnBox);
        doc.m_pPttnBox = std::move(box);
    }
    ~MarkerBox() { m_doc.m_pPttnBox = std::move(m_saved); }
    MarkerBox(const MarkerBox&) = delete;
    MarkerBox& operator=(const MarkerBox&) = delete;
    int32_t total() const { return m_doc.m_pPttnBox->m_nTotal; }

private:
    CMarkerDoc& m_doc;
    std::unique_ptr<CPttnBoxList> m_saved;
};

constexpr const char* kSelectFileIds = "SELECT MarkerFileID FROM YQM_MarkerFileInfo ORDER BY MarkerFileID";
constexpr const char* kDeleteFile = "DELETE FROM YQM_MarkerFileInfo WHERE MarkerFileID=?";
constexpr const char* kDeleteMarkers = "DELETE FROM YQM_MarkerInfo WHERE MarkerFileID=?";
constexpr const char* kDeleteSizes = "DELETE FROM YQM_MarkerStyleInfo WHERE MarkerFileID=?";
constexpr const char* kInsertFile =
    "INSERT INTO YQM_MarkerFileInfo(MarkerFileID,MarkerFileName,SaveTime,Operator,IP,MarkerFileData) "
    "VALUES(?,?,?,?,?,?)";
constexpr const char* kInsertMarker =
    "INSERT INTO YQM_MarkerInfo(MarkerFileID,MarkerID,MaterialName,MarkerLength,MarkerWidth,LeftMargin,"
    "TopMargin,RightMargin,DownMargin,Layers,LayoutMode,ShrinkageX,ShrinkageY,OverlapMax,Comment,Efficiency,"
    "PatternTotal,PatternDoneCount,MarkerPttnsData) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kInsertSize =
    "INSERT INTO YQM_MarkerStyleInfo(MarkerFileID,MarkerID,StyleID,SizeName,Qty,RQty,DoneQty,UndoQty) "
    "VALUES(?,?,?,?,?,?,?,?)";
constexpr const char* kStyleModifyTime = "SELECT ZFC_Modify_Time FROM ZFCFileInforT WHERE StyleID=?";

}  // namespace

std::string LayoutModeText(int32_t fold_top, int32_t fold_bottom, int32_t fold_left) {
    std::string text;
    if (fold_top)
        text += "T";
    if (fold_bottom)
        text += "  B";
    if (fold_left)
        text += "  L";
    return text;
}

void GetHostNameAndAddress(std::string& host, std::string& address) {
    char name[256] = {};
    host = gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
    address.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            address = text;
            break;
        }
    }
    freeifaddrs(list);
}

CMarkerDatabase::CMarkerDatabase(CSqlConnection& connection, platform::Prompt* prompt)
    : m_connection(connection), m_prompt(prompt) {}

Status CMarkerDatabase::report(Status st) {
    if (!st) {
        m_last_error = st;
        if (m_prompt)
            m_prompt->message(st.message_id(), st.detail(), platform::Buttons::Ok, platform::Icon::Error);
    }
    return st;
}

int CMarkerDatabase::ClearLists() {
    m_arrServers.clear();
    m_arrDatabases.clear();
    return 1;
}

int CMarkerDatabase::GetServers(const std::string& last_server) {
    m_arrServers = odbc::data_source_names();
    if (!last_server.empty() &&
        std::find(m_arrServers.begin(), m_arrServers.end(), last_server) == m_arrServers.end())
        m_arrServers.push_back(last_server);
    return m_arrServers.empty() ? 0 : 1;
}

int CMarkerDatabase::SplitList(std::string text, std::vector<std::string>& out, char separator) {
    out.clear();
    text = trim(text);
    if (text.empty())
        return 0;
    if (text.back() != separator)
        text += separator;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(separator, start);
        std::string item = trim(std::string_view(text).substr(start, end - start));
        if (!item.empty())
            out.push_back(std::move(item));
        start = end + 1;
    }
    return 1;
}

int CMarkerDatabase::GetDatabases(const ConnectionSettings& settings, bool create_missing) {
    m_arrDatabases.clear();
    const Dialect dialect = settings.dialect();
    const DialectInfo& d = dialect_info(dialect);
    if (dialect == Dialect::SQLite) {
        // The local file is the program's database; the first connection makes it.
        m_arrDatabases.emplace_back(kProgramDatabase);
        return 1;
    }
    if (settings.server.empty())
        return 0;
    auto text = make_connection_string(settings, true);
    if (!text)
        return 0;
    auto c = odbc::Connection::open(*text, settings.password);
    if (!c) {
        m_last_error = c.status();
        return 0;
    }
    Statement st(**c);
    if (!st.execute(d.database_list))
        return 0;
    std::optional<std::string> found;
    while (st.fetch()) {
        const odbc::Value* v = st.get(d.kind == Dialect::PostgreSQL ? "datname" : "name");
        if (auto* s = v ? std::get_if<std::string>(v) : nullptr) {
            if (same_name(*s, kProgramDatabase))
                found = *s;
            m_arrDatabases.push_back(*s);
        }
    }
    if (found) {
        // The server's own spelling: PostgreSQL folded "CREATE DATABASE
        // VXGCAD" to lower case, and its logins compare names exactly.
        m_arrDatabases.assign(1, *found);
    } else if (create_missing) {
        // A constant statement; the login is the one the user typed.
        if (Status made = (*c)->execute("CREATE DATABASE VXGCAD"); !made)
            report(made);
    }
    return 1;
}

Result<std::unique_ptr<LiveConnection>> CMarkerDatabase::Open(const ConnectionSettings& settings) {
    auto text = make_connection_string(settings);
    if (!text)
        return text.status();
    auto c = odbc::Connection::open(*text, settings.password);
    if (!c)
        return c.status();
    auto live = std::make_unique<LiveConnection>();
    live->connection = std::move(*c);
    live->dialect = dialect_of_dbms(live->connection->dbms_name(), settings.dialect());
    if (Status st = CreateTables(*live); !st)
        return st;
    return live;
}

int CMarkerDatabase::Connect(const ConnectionSettings& settings) {
    auto live = Open(settings);
    if (!live) {
        report(live.status());
        return 0;
    }
    m_connection.Swap(std::move(*live));
    return 1;
}

Status CMarkerDatabase::CreateTables(LiveConnection& live) {
    auto names = live.connection->table_names();
    if (!names)
        return report(names.status());
    live.missing_columns.clear();
    for (const TableDef& t : program_tables()) {
        const auto found = std::find_if(names->begin(), names->end(),
                                        [&](const std::string& n) { return same_name(n, t.name); });
        if (found == names->end()) {
            if (Status st = live.connection->execute(create_table_sql(t, live.dialect)); !st)
                report(st);
            continue;
        }
        // Existing tables are never altered; what they lack is reported.
        auto columns = live.connection->column_names(*found);
        if (!columns)
            continue;
        for (const char* needed : t.used_columns)
            if (std::none_of(columns->begin(), columns->end(),
                             [&](const std::string& c) { return same_name(c, needed); }))
                live.missing_columns.push_back(std::string(t.name) + "." + needed);
    }
    return {};
}

Result<std::vector<std::string>> CMarkerDatabase::GetTableNames() {
    auto lease = m_connection.Acquire();
    if (!lease)
        return Status::error("no database connection");
    return lease->connection->table_names();
}

Status CMarkerDatabase::StoreDocument(CMarkerDoc& doc, const std::filesystem::path& path,
                                      const StoreOptions& options) {
    auto lease = m_connection.Acquire();
    if (!lease)
        return Status::error("no database connection");
    LiveConnection& live = *lease.get();
    if (!live.missing_columns.empty()) {
        std::string names;
        for (const std::string& c : live.missing_columns)
            names += (names.empty() ? "" : ", ") + c;
        Status st = Status::error("the database tables lack the columns " + names + "; nothing was stored");
        if (!live.missing_reported) {
            live.missing_reported = true;
            report(st);
        } else {
            m_last_error = st;
        }
        return st;
    }
    if (doc.m_iActiveMarker >= 0)
        doc.StoreActiveMarker(doc.m_iActiveMarker);
    const DialectInfo& d = dialect_info(live.dialect);
    const std::string file_name = path.string();
    Status st;
    for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
        const int32_t old_number = doc.m_database_id;
        bool chose_number = false;
        st = store_once(*live.connection, d, doc, file_name, options, chose_number);
        if (st)
            return st;
        doc.m_database_id = old_number;
        // Another writer took the number between our choice and the insert.
        if (!chose_number)
            break;
    }
    return report(st);
}

Status CMarkerDatabase::store_once(odbc::Connection& c, const DialectInfo& d, CMarkerDoc& doc,
                                   const std::string& path, const StoreOptions& options, bool& chose_number) {
    const odbc::Timestamp now = odbc::local_now();
    std::string host, address;
    GetHostNameAndAddress(host, address);

    odbc::Transaction tx(c);
    if (!tx.begun())
        return tx.begun();
    if (Status st = c.execute(d.lock_marker_files); !st)
        return st;

    int32_t number = doc.m_database_id;
    if (number == -1) {
        Statement ids(c);
        if (Status st = ids.execute(kSelectFileIds); !st)
            return st;
        int64_t n = 0;
        while (ids.fetch()) {
            const auto v = ids.get_int("MarkerFileID");
            if (!v || *v < n)
                continue;
            if (*v != n)
                break;
            ++n;
        }
        if (!ids.error())
            return ids.error();
        if (n > INT32_MAX)
            return Status::error("no free marker file number");
        number = static_cast<int32_t>(n);
        chose_number = true;
    }
    // The stored file carries the number it is stored under.
    doc.m_database_id = number;
    document::MemoryFile file;
    if (Status st = doc.WriteMarkerToFile(file); !st)
        return st;

    for (const char* sql : {kDeleteFile, kDeleteMarkers, kDeleteSizes}) {
        Statement del(c);
        if (Status st = del.prepare(sql); !st)
            return st;
        del.bind(1, number);
        if (Status st = del.execute(); !st)
            return st;
    }
    {
        Statement ins(c);
        if (Status st = ins.prepare(kInsertFile); !st)
            return st;
        ins.bind(1, number);
        ins.bind(2, std::string_view(path));
        ins.bind(3, now);
        ins.bind(4, std::string_view(host));
        ins.bind(5, std::string_view(address));
        ins.bind(6, odbc::Bytes{file.take()});
        if (Status st = ins.execute(); !st)
            return st;
    }

    Statement marker_row(c);
    if (Status st = marker_row.prepare(kInsertMarker); !st)
        return st;
    Statement size_row(c);
    if (Status st = size_row.prepare(kInsertSize); !st)
        return st;
    const int count = doc.m_set.Count();
    for (int i = 0; i < count; ++i) {
        if (options.production_state != -1 && i != doc.m_iActiveMarker)
            continue;
        CMarker& marker = *doc.m_set.At(i);
        const int32_t position = i + 1;
        marker.m_def.m_reserved_index = position;
        if (i == doc.m_iActiveMarker)
            doc.m_def.m_reserved_index = position;
        const CMarkerDef& def = marker.m_def;
        const MarkerBox box(doc, marker);
        document::MemoryFile pieces;
        if (Status st = doc.WriteOutlinesToFile(pieces, marker); !st)
            return st;
        using odbc::Real32;
        marker_row.bind(1, number);
        marker_row.bind(2, position);
        marker_row.bind(3, std::string_view(marker.m_name));
        marker_row.bind(4, Real32{mm(marker.m_figures.used_length)});
        marker_row.bind(5, Real32{mm(def.m_width)});
        marker_row.bind(6, Real32{mm(def.m_margin_left)});
        marker_row.bind(7, Real32{mm(def.m_margin_top)});
        marker_row.bind(8, Real32{mm(def.m_margin_right)});
        marker_row.bind(9, Real32{mm(def.m_margin_bottom)});
        marker_row.bind(10, def.m_plies);
        marker_row.bind(11, std::string_view(LayoutModeText(def.m_fold_top, def.m_fold_bottom, def.m_fold_left)));
        marker_row.bind(12, Real32{static_cast<float>(def.m_shrink_x)});
        marker_row.bind(13, Real32{static_cast<float>(def.m_shrink_y)});
        // The definition keeps the overlap in millimetres already.
        marker_row.bind(14, Real32{static_cast<float>(def.m_max_overlap)});
        marker_row.bind(15, std::string_view(def.m_description));
        marker_row.bind(16, Real32{static_cast<float>(marker.m_figures.utilisation / 100.0)});
        marker_row.bind(17, box.total());
        marker_row.bind(18, static_cast<int32_t>(marker.m_placed.size()));
        marker_row.bind(19, odbc::Bytes{pieces.take()});
        if (Status st = marker_row.execute(); !st)
            return st;

        for (const auto& style : marker.m_styles) {
            const CStyle* s = style.get();
            for (int size = 0; size < s->m_nSizes && size < static_cast<int>(s->m_arSizeNames.size()); ++size) {
                const std::string& name = s->m_arSizeNames[static_cast<size_t>(size)];
                int done = doc.CountCompleteSets(def.m_plies, s, name, size);
                // "No piece needed" is no count of sets.
                if (done == CMarkerDoc::kUnlimitedSets)
                    done = 0;
                const int undo = doc.CountSurplusPttns(def.m_plies, done, s, name, size);
                const auto at = [](const std::vector<int32_t>& v, int k) {
                    return k < static_cast<int>(v.size()) ? v[static_cast<size_t>(k)] : 0;
                };
                size_row.bind(1, number);
                size_row.bind(2, position);
                size_row.bind(3, s->m_nStyleId);
                size_row.bind(4, std::string_view(name));
                size_row.bind(5, at(s->m_arSets, size));
                size_row.bind(6, at(s->m_arReverseSets, size));
                size_row.bind(7, static_cast<int32_t>(done));
                size_row.bind(8, static_cast<int32_t>(undo));
                if (Status st = size_row.execute(); !st)
                    return st;
            }
        }
    }
    return tx.commit();
}

std::optional<odbc::Timestamp> CMarkerDatabase::GetStyleModifyTime(int32_t style_id) {
    return read_one<odbc::Timestamp>(kStyleModifyTime, style_id,
                                     [](const Statement& s) { return s.get_time("ZFC_Modify_Time"); });
}

template <class T, class Read>
std::optional<T> CMarkerDatabase::read_one(const char* sql, int32_t id, Read read) {
    auto lease = m_connection.Acquire();
    if (!lease) {
        m_last_error = Status::error("no database connection");
        return std::nullopt;
    }
    Statement st(*lease->connection);
    if (Status s = st.prepare(sql); !s) {
        report(s);
        return std::nullopt;
    }
    st.bind(1, id);
    if (Status s = st.execute(); !s) {
        report(s);
        return std::nullopt;
    }
    if (!st.fetch()) {
        if (!st.error())
            report(st.error());
        return std::nullopt;
    }
    return read(st);
}

// The production tables.

namespace {

constexpr const char* kSpreadItemById = "SELECT * FROM PQD_SpreadItem WHERE ID=?";
constexpr const char* kCutPlanById = "SELECT * FROM PQD_CutPlan WHERE ID=?";
constexpr const char* kOrderItemById = "SELECT * FROM PQD_OrderItem WHERE ID=?";
constexpr const char* kFabricById = "SELECT * FROM PQD_Fabric WHERE MaterialID=?";
constexpr const char* kStyleById = "SELECT * FROM ZFC_Style WHERE StyleID=?";

auto int_column(const char* column) {
    return [column](const Statement& s) -> std::optional<int32_t> {
        auto v = s.get_int(column);
        return v ? std::optional<int32_t>(to_int32(v)) : std::nullopt;
    };
}
auto text_column(const char* column) {
    return [column](const Statement& s) { return s.get_text(column); };
}

// The writers take a table name as the program always did, but only the one
// table each is meant for: the statement is picked, never built.
bool is_table(std::string_view given, const char* expected) { return same_name(given, expected); }

}  // namespace

std::optional<TakenCutPlan> CMarkerDatabase::TakeCutPlanFromQueue() {
    auto lease = m_connection.Acquire();
    if (!lease)
        return std::nullopt;
    odbc::Connection& c = *lease->connection;
    const DialectInfo& d = dialect_info(lease->dialect);
    TakenCutPlan taken;
    // One short transaction: the rows are marked and handed over; the markers
    // are made afterwards by the production flow, outside it.
    odbc::Transaction tx(c);
    if (!tx.begun()) {
        report(tx.begun());
        return std::nullopt;
    }
    if (Status st = c.execute(d.lock_queue); !st) {
        report(st);
        return std::nullopt;
    }
    std::vector<int32_t> queued;
    {
        Statement q(c);
        if (Status st = q.prepare("SELECT SpreadItemID FROM PQD_SpreadItemAMOrder WHERE Planing=?"); !st) {
            report(st);
            return std::nullopt;
        }
        q.bind(1, int32_t{0});
        if (Status st = q.execute(); !st) {
            report(st);
            return std::nullopt;
        }
        while (q.fetch())
            queued.push_back(to_int32(q.get_int("SpreadItemID")));
        if (!q.error()) {
            report(q.error());
            return std::nullopt;
        }
    }
    Statement item(c);
    Statement mark(c);
    if (Status st = item.prepare(kSpreadItemById); !st) {
        report(st);
        return std::nullopt;
    }
    if (Status st = mark.prepare("UPDATE PQD_SpreadItemAMOrder SET Planing=? WHERE SpreadItemID=?"); !st) {
        report(st);
        return std::nullopt;
    }
    for (int32_t id : queued) {
        item.bind(1, id);
        if (Status st = item.execute(); !st) {
            report(st);
            return std::nullopt;
        }
        if (!item.fetch())
            continue;
        const int32_t cut_plan = to_int32(item.get_int("CutPlanID"));
        const int32_t state = to_int32(item.get_int("MarkerState"));
        item.close_cursor();
        if (!taken.items.empty() && cut_plan != taken.CutPlanID)
            continue;
        taken.CutPlanID = cut_plan;
        mark.bind(1, int32_t{1});
        mark.bind(2, id);
        if (Status st = mark.execute(); !st) {
            report(st);
            return std::nullopt;
        }
        taken.items.push_back({id, state});
    }
    if (Status st = tx.commit(); !st) {
        report(st);
        return std::nullopt;
    }
    if (taken.items.empty())
        return std::nullopt;
    return taken;
}

int CMarkerDatabase::HasUnplannedSpreadItem() {
    auto n = read_one<int64_t>("SELECT COUNT(*) AS N FROM PQD_SpreadItemAMOrder WHERE Planing=?", 0,
                               [](const Statement& s) { return s.get_int("N"); });
    return n && *n > 0 ? 1 : 0;
}

namespace {
// Runs one writing statement with its values bound in order.
template <class... V>
Status run(odbc::Connection& c, const char* sql, V... values) {
    Statement st(c);
    if (Status s = st.prepare(sql); !s)
        return s;
    int index = 1;
    (st.bind(index++, values), ...);
    return st.execute();
}
}  // namespace

int CMarkerDatabase::UpdateMarkerState(std::string_view table, int32_t id, int32_t state) {
    if (!is_table(table, table::SpreadItem))
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    odbc::Transaction tx(*lease->connection);
    Status st = run(*lease->connection, "UPDATE PQD_SpreadItem SET MarkerState=? WHERE ID=?", state, id);
    if (st)
        st = tx.commit();
    return report(st) ? 1 : 0;
}

int CMarkerDatabase::WriteSpreadItemResult(std::string_view table, int32_t id, int32_t marker_file_id,
                                           int32_t marker_id, double efficiency, double length) {
    if (!is_table(table, table::SpreadItem))
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    odbc::Transaction tx(*lease->connection);
    Status st = run(*lease->connection,
                    "UPDATE PQD_SpreadItem SET MarkerFileID=?,MarkerID=?,Efficiency=?,MarkerLength=? WHERE ID=?",
                    marker_file_id, marker_id, odbc::Real32{static_cast<float>(efficiency)},
                    odbc::Real32{static_cast<float>(length)}, id);
    if (st)
        st = tx.commit();
    return report(st) ? 1 : 0;
}

int CMarkerDatabase::DeleteSpreadItemRows(std::string_view table, int32_t spread_item_id) {
    if (table.empty() || !is_table(table, table::SpreadItemSizeQty))
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    odbc::Transaction tx(*lease->connection);
    Status st = run(*lease->connection, "DELETE FROM PQD_SpreadItemSizeQty WHERE SpreadItemID=?", spread_item_id);
    if (st)
        st = tx.commit();
    report(st);
    return 1;
}

int CMarkerDatabase::GetCutPlanNestStatus(int32_t cut_plan_id) {
    auto v = read_one<int32_t>(kCutPlanById, cut_plan_id, int_column("NestStatus"));
    return v && *v != 0 ? 1 : 0;
}

void CMarkerDatabase::SetCutPlanNestStatus(int32_t cut_plan_id, bool flag) {
    auto lease = m_connection.Acquire();
    if (!lease)
        return;
    report(run(*lease->connection, "UPDATE PQD_CutPlan SET NestStatus=? WHERE ID=?", int32_t{flag ? 1 : 0},
               cut_plan_id));
}

int CMarkerDatabase::GetCutPlanSpreadItems(int32_t cut_plan_id, int32_t state, std::vector<CSpreadItemInfo>& list) {
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    Statement st(*lease->connection);
    Status s = st.prepare("SELECT * FROM PQD_SpreadItem WHERE CutPlanID=? AND MarkerState=?");
    st.bind(1, cut_plan_id);
    st.bind(2, state);
    if (s)
        s = st.execute();
    int added = 0;
    while (s && st.fetch()) {
        CSpreadItemInfo r;
        r.ID = to_int32(st.get_int("ID"));
        r.SpreadItemName = st.get_text("SpreadItemName").value_or("");
        r.CutPlanID = to_int32(st.get_int("CutPlanID"));
        r.FabricID = to_int32(st.get_int("FabricID"));
        r.Plies = to_int32(st.get_int("Plies"));
        r.MarkerFileID = st.get_int("MarkerFileID").value_or(0);
        r.MarkerID = to_int32(st.get_int("MarkerID"));
        r.Efficiency = st.get_double("Efficiency").value_or(0.0);
        r.MarkerState = to_int32(st.get_int("MarkerState"));
        r.SpreadMode = to_int32(st.get_int("SpreadMode"));
        r.GroupNo = to_int32(st.get_int("GroupNo"));
        list.push_back(std::move(r));
        ++added;
    }
    if (s && !st.error())
        s = st.error();
    report(s);
    return added > 0 ? 1 : 0;
}

int CMarkerDatabase::GetSpreadItemSizeQty(int32_t spread_item_id, std::vector<CSpreadSizeQty>& list) {
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    Statement st(*lease->connection);
    Status s = st.prepare("SELECT * FROM PQD_SpreadItemSizeQty WHERE SpreadItemID=?");
    st.bind(1, spread_item_id);
    if (s)
        s = st.execute();
    int added = 0;
    while (s && st.fetch()) {
        list.push_back({to_int32(st.get_int("SpreadItemID")), to_int32(st.get_int("OrderItemID")),
                        st.get_text("Size").value_or(""), to_int32(st.get_int("Qty"))});
        ++added;
    }
    if (s && !st.error())
        s = st.error();
    report(s);
    return added > 0 ? 1 : 0;
}

int CMarkerDatabase::LoadMarkerFile(std::vector<CMarkerFileBlob>& list, int32_t marker_file_id) {
    if (marker_file_id <= 0)
        return 1;
    auto blob = read_one<CMarkerFileBlob>(
        "SELECT * FROM YQM_MarkerFileInfo WHERE MarkerFileID=?", marker_file_id,
        [marker_file_id](const Statement& s) -> std::optional<CMarkerFileBlob> {
            CMarkerFileBlob b;
            b.MarkerFileID = marker_file_id;
            b.MarkerFileName = s.get_text("MarkerFileName").value_or("");
            if (auto t = s.get_time("SaveTime"))
                b.SaveTime = odbc::format_timestamp(*t);
            b.Operator = s.get_text("Operator").value_or("");
            b.IP = s.get_text("IP").value_or("");
            b.Data = s.get_bytes("MarkerFileData").value_or("");
            return b;
        });
    if (blob)
        list.push_back(std::move(*blob));
    return 1;
}

std::optional<int32_t> CMarkerDatabase::GetSpreadItemCutPlanID(int32_t id) {
    return id > 0 ? read_one<int32_t>(kSpreadItemById, id, int_column("CutPlanID")) : std::nullopt;
}
std::optional<int32_t> CMarkerDatabase::GetSpreadItemFabricID(int32_t id) {
    return id > 0 ? read_one<int32_t>(kSpreadItemById, id, int_column("FabricID")) : std::nullopt;
}
std::optional<std::string> CMarkerDatabase::GetSpreadItemName(int32_t id) {
    return id > 0 ? read_one<std::string>(kSpreadItemById, id, text_column("SpreadItemName")) : std::nullopt;
}
std::optional<int32_t> CMarkerDatabase::GetSpreadItemGroupNo(int32_t id) {
    return id > 0 ? read_one<int32_t>(kSpreadItemById, id, int_column("GroupNo")) : std::nullopt;
}
std::optional<std::string> CMarkerDatabase::GetSpreadItemAMConfig(int32_t id) {
    return id > 0 ? read_one<std::string>(kSpreadItemById, id, text_column("AMConfig")) : std::nullopt;
}
std::optional<int32_t> CMarkerDatabase::GetSpreadItemMarkerFileID(int32_t id) {
    return read_one<int32_t>(kSpreadItemById, id, int_column("MarkerFileID"));
}
std::optional<std::string> CMarkerDatabase::GetSpreadItemSuperNestPara(int32_t id) {
    return read_one<std::string>(kSpreadItemById, id, text_column("SuperNestPara"));
}
std::optional<int32_t> CMarkerDatabase::GetSpreadItemIDByMarkerFile(int32_t marker_file_id) {
    return marker_file_id > 0
               ? read_one<int32_t>("SELECT ID FROM PQD_SpreadItem WHERE MarkerFileID=?", marker_file_id,
                                   int_column("ID"))
               : std::nullopt;
}
std::optional<int32_t> CMarkerDatabase::GetSpreadItemAMOrder(int32_t id) {
    return read_one<int32_t>("SELECT AMOrder FROM PQD_SpreadItemAMOrder WHERE SpreadItemID=?", id,
                             int_column("AMOrder"));
}
std::optional<std::string> CMarkerDatabase::GetCutPlanPathName(int32_t id) {
    return id > 0 ? read_one<std::string>(kCutPlanById, id, text_column("PathName")) : std::nullopt;
}
std::optional<std::string> CMarkerDatabase::GetCutPlanName(int32_t id) {
    return id > 0 ? read_one<std::string>(kCutPlanById, id, text_column("Name")) : std::nullopt;
}
std::optional<std::string> CMarkerDatabase::GetOrderItemPtnFileName(int32_t id) {
    return id > 0 ? read_one<std::string>(kOrderItemById, id, text_column("PtnFileName")) : std::nullopt;
}
std::optional<int32_t> CMarkerDatabase::GetOrderItemPtnFileID(int32_t id) {
    return id > 0 ? read_one<int32_t>(kOrderItemById, id, int_column("PtnFileID")) : std::nullopt;
}
std::optional<std::string> CMarkerDatabase::GetFabricName(int32_t material_id) {
    return material_id > 0 ? read_one<std::string>(kFabricById, material_id, text_column("Name")) : std::nullopt;
}
std::optional<double> CMarkerDatabase::GetFabricWidth(int32_t material_id) {
    return material_id > 0 ? read_one<double>(kFabricById, material_id,
                                              [](const Statement& s) { return s.get_double("Width"); })
                           : std::nullopt;
}
std::optional<std::string> CMarkerDatabase::GetMarkerFileName(int32_t row_id) {
    return row_id > 0 ? read_one<std::string>("SELECT MarkerFileName FROM YQM_MarkerFileInfo WHERE ID=?", row_id,
                                              text_column("MarkerFileName"))
                      : std::nullopt;
}
std::optional<std::pair<int32_t, std::string>> CMarkerDatabase::GetLastMarkerFile() {
    auto lease = m_connection.Acquire();
    if (!lease)
        return std::nullopt;
    Statement st(*lease->connection);
    Status s = st.execute(
        "SELECT MarkerFileID,MarkerFileName FROM YQM_MarkerFileInfo WHERE ID IN (SELECT MAX(ID) FROM "
        "YQM_MarkerFileInfo)");
    if (!s) {
        report(s);
        return std::nullopt;
    }
    if (!st.fetch())
        return std::nullopt;
    return std::pair{to_int32(st.get_int("MarkerFileID")), st.get_text("MarkerFileName").value_or("")};
}
std::optional<std::string> CMarkerDatabase::GetStyleFilePath(int32_t style_id) {
    return read_one<std::string>(kStyleById, style_id, text_column("FilePath"));
}
std::optional<std::string> CMarkerDatabase::GetStyleFileData(int32_t style_id) {
    if (style_id == -1)
        return std::nullopt;
    auto data = read_one<std::string>(kStyleById, style_id, [](const Statement& s) { return s.get_bytes("FileData"); });
    if (data && data->empty())
        return std::nullopt;
    return data;
}

namespace {

bool is_program_table(const char* table) {
    return std::any_of(program_tables().begin(), program_tables().end(),
                       [&](const TableDef& t) { return table && std::string_view(t.name) == table; });
}

float text_to_float(const std::string& text) {
    float value = 0.0f;
    const std::string t = trim(text);
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

}  // namespace

int CMarkerDatabase::DropTable(std::string_view table) {
    const char* name = known_table(table);
    if (!is_program_table(name))
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    return lease->connection->execute(std::string("DROP TABLE ") + name) ? 1 : 0;
}

int CMarkerDatabase::AddIntegerColumn(std::string_view table, std::string_view column) {
    const char* name = known_table(table);
    const char* col = known_column(name, column);
    if (!is_program_table(name) || !col)
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    return lease->connection->execute(std::string("ALTER TABLE ") + name + " ADD " + col + " INTEGER NULL") ? 1 : 0;
}

int CMarkerDatabase::TableExists(std::string_view table) {
    const char* name = known_table(table);
    if (!name)
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    Statement st(*lease->connection);
    if (!st.execute(std::string("SELECT COUNT(*) AS N FROM ") + name))
        return 0;
    (void)st.fetch();
    return 1;
}

int CMarkerDatabase::AddMarkerProperty(std::string_view table, const MarkerPropertyRow& r) {
    if (!same_name(table, table::MarkerProperty))
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    using odbc::Real32;
    Status st = run(*lease->connection,
                    "INSERT INTO YQM_MarkerProperty(MarkerFileID,MarkerID,MaterialName,MarkerLength,MarkerWidth,"
                    "LeftMargin,TopMargin,RightMargin,DownMargin,MaxLineX,MaxLineY,Layers,LayoutMode,ShrinkageX,"
                    "ShrinkageY,OverlapMax,Comment) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    r.MarkerFileID, r.MarkerID, std::string_view(r.MaterialName), Real32{text_to_float(r.MarkerLength)},
                    Real32{text_to_float(r.MarkerWidth)}, Real32{text_to_float(r.LeftMargin)},
                    Real32{text_to_float(r.TopMargin)}, Real32{text_to_float(r.RightMargin)},
                    Real32{text_to_float(r.DownMargin)}, Real32{text_to_float(r.MaxLineX)},
                    Real32{text_to_float(r.MaxLineY)}, r.Layers, std::string_view(r.LayoutMode), r.ShrinkageX,
                    r.ShrinkageY, Real32{text_to_float(r.OverlapMax)}, std::string_view(r.Comment));
    report(st);
    return 1;
}

// The table's date-time column is LoadTime; the older writer named a column
// the table does not have.
int CMarkerDatabase::AddStyleInfo(std::string_view table, int32_t marker_file_id, int32_t style_id,
                                  const odbc::Timestamp& time) {
    if (table.empty() || !same_name(table, table::StyleInfo))
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    report(run(*lease->connection, "INSERT INTO YQM_StyleInfo(MarkerFileID,StyleID,LoadTime) VALUES(?,?,?)",
               marker_file_id, style_id, time));
    return 1;
}

std::optional<int64_t> CMarkerDatabase::GetMaxMarkerFileID() {
    auto lease = m_connection.Acquire();
    if (!lease)
        return std::nullopt;
    Statement st(*lease->connection);
    if (Status s = st.execute("SELECT MAX(MarkerFileID) AS N FROM YQM_MarkerFileInfo"); !s) {
        report(s);
        return std::nullopt;
    }
    if (!st.fetch())
        return std::nullopt;
    return st.get_int("N");
}

int CMarkerDatabase::GetMarkerResult(std::string_view table, int32_t marker_file_id, int32_t& marker_id,
                                     double& efficiency, double& length) {
    const char* sql = nullptr;
    if (same_name(table, table::MarkerInfo))
        sql = "SELECT MarkerID,Efficiency,MarkerLength FROM YQM_MarkerInfo WHERE MarkerFileID=?";
    else if (same_name(table, table::SpreadItem))
        sql = "SELECT MarkerID,Efficiency,MarkerLength FROM PQD_SpreadItem WHERE MarkerFileID=?";
    if (!sql)
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    Statement st(*lease->connection);
    Status s = st.prepare(sql);
    st.bind(1, marker_file_id);
    if (s)
        s = st.execute();
    int read = 0;
    while (s && st.fetch()) {
        marker_id = to_int32(st.get_int("MarkerID"));
        efficiency = st.get_double("Efficiency").value_or(0.0);
        length = st.get_double("MarkerLength").value_or(0.0);
        read = 1;
    }
    report(s ? st.error() : s);
    return read;
}

int CMarkerDatabase::GetColumnValue(std::string_view table, std::string_view key_column, int32_t key,
                                    std::string_view column, odbc::Value& out, bool first_row_only) {
    const char* name = known_table(table);
    const char* key_name = known_column(name, key_column);
    const char* col = known_column(name, column);
    if (!name || !key_name || !col)
        return 0;
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    Statement st(*lease->connection);
    Status s = st.prepare(std::string("SELECT ") + col + " FROM " + name + " WHERE " + key_name + "=?");
    st.bind(1, key);
    if (s)
        s = st.execute();
    int read = 0;
    while (s && st.fetch()) {
        if (const odbc::Value* v = st.get(col))
            out = *v;
        read = 1;
        if (first_row_only)
            break;
    }
    report(s ? st.error() : s);
    return read;
}

int CMarkerDatabase::FindPendingSpreadItem(int32_t cut_plan, int32_t group_no, int32_t& spread_item,
                                           int32_t& found_cut_plan) {
    auto lease = m_connection.Acquire();
    if (!lease)
        return 0;
    odbc::Connection& c = *lease->connection;
    std::vector<int32_t> plans;
    {
        Statement st(c);
        Status s = cut_plan == -1 ? st.execute("SELECT ID FROM PQD_CutPlan")
                                  : (st.prepare("SELECT ID FROM PQD_CutPlan WHERE ID=?"), st.bind(1, cut_plan),
                                     st.execute());
        while (s && st.fetch())
            plans.push_back(to_int32(st.get_int("ID")));
        if (!s || !st.error()) {
            report(s ? st.error() : s);
            return 0;
        }
    }
    Statement items(c);
    if (Status s = items.prepare("SELECT ID,GroupNo FROM PQD_SpreadItem WHERE CutPlanID=? AND MarkerState=?"); !s) {
        report(s);
        return 0;
    }
    for (int32_t plan : plans) {
        items.bind(1, plan);
        items.bind(2, int32_t{1});
        if (Status s = items.execute(); !s) {
            report(s);
            return 0;
        }
        std::optional<int32_t> last;
        while (items.fetch()) {
            const int32_t id = to_int32(items.get_int("ID"));
            if (group_no != -1) {
                if (to_int32(items.get_int("GroupNo")) == group_no) {
                    spread_item = id;
                    found_cut_plan = plan;
                    return 1;
                }
                continue;
            }
            last = id;
        }
        items.close_cursor();
        if (last) {
            spread_item = *last;
            found_cut_plan = plan;
            return 1;
        }
    }
    return 0;
}

}  // namespace database
