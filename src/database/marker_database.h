#pragma once
// The access class of the production database. Built on the stack for one
// piece of work; it owns no connection and runs every operation on the
// program's one CSqlConnection, holding its lock for the operation.
//
// Failures come back as Status (or an empty optional / list); when a Prompt is
// given they are also shown there with an OK button, as the program did.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/odbc.h"
#include "database/sql_connection.h"
#include "platform/prompt.h"
#include "platform/result.h"

class CMarkerDoc;

namespace database {

// One row of PQD_SpreadItem.
struct CSpreadItemInfo {
    int32_t ID = 0;
    std::string SpreadItemName;
    int32_t CutPlanID = 0;
    int32_t FabricID = 0;
    int32_t Plies = 1;
    int64_t MarkerFileID = 0;
    int32_t MarkerID = 0;
    double Efficiency = 0.0;
    int32_t MarkerState = 0;
    int32_t SpreadMode = 0;
    int32_t GroupNo = 0;
};

// One row of PQD_SpreadItemSizeQty.
struct CSpreadSizeQty {
    int32_t SpreadItemID = 0;
    int32_t OrderItemID = 0;
    std::string Size;
    int32_t Qty = 0;
};

// One stored marker file of YQM_MarkerFileInfo with its bytes (empty when the
// row has none).
struct CMarkerFileBlob {
    int32_t MarkerFileID = 0;
    std::string MarkerFileName;
    std::string SaveTime;  // "%Y-%m-%d %H:%M:%S"
    std::string Operator;
    std::string IP;
    std::string Data;
};

// The queue rows TakeCutPlanFromQueue marked as planned.
struct QueuedSpreadItem {
    int32_t SpreadItemID = 0;
    int32_t MarkerState = 0;
};
struct TakenCutPlan {
    int32_t CutPlanID = -1;
    std::vector<QueuedSpreadItem> items;
};

// A row of YQM_MarkerProperty as AddMarkerProperty takes it: the lengths,
// margins, line extents and overlap as texts (read like atof), the shrinkages
// as numbers.
struct MarkerPropertyRow {
    int32_t MarkerFileID = 0;
    int32_t MarkerID = 0;
    std::string MaterialName;
    std::string MarkerLength, MarkerWidth, LeftMargin, TopMargin, RightMargin, DownMargin, MaxLineX, MaxLineY;
    int32_t Layers = 0;
    std::string LayoutMode;
    double ShrinkageX = 0.0;
    double ShrinkageY = 0.0;
    std::string OverlapMax;
    std::string Comment;
};

// What a store needs of the program around the document.
struct StoreOptions {
    // The main frame's production state: while it is not -1 only the active
    // marker is stored.
    int production_state = -1;
};

// `LayoutMode` of a marker: "T", "  B", "  L" for the set fold flags.
std::string LayoutModeText(int32_t fold_top, int32_t fold_bottom, int32_t fold_left);
// The computer's host name and first non-loopback IPv4 address (empty when it
// has none).
void GetHostNameAndAddress(std::string& host, std::string& address);

class CMarkerDatabase {
public:
    explicit CMarkerDatabase(CSqlConnection& connection, platform::Prompt* prompt = nullptr);
    virtual ~CMarkerDatabase() = default;
    CMarkerDatabase(const CMarkerDatabase&) = delete;
    CMarkerDatabase& operator=(const CMarkerDatabase&) = delete;

    std::vector<std::string> m_arrServers;
    std::vector<std::string> m_arrDatabases;

    int ClearLists();
    // The configured ODBC data sources, then `last_server` when it is not
    // among them; 1 when the list is not empty.
    int GetServers(const std::string& last_server = {});
    // The databases of the settings' server into m_arrDatabases; "VXGCAD"
    // alone when the server has it. With `create_missing` (the connection
    // dialog's Connect, with the typed login) a server without it gets it.
    // 1 when the server answered.
    int GetDatabases(const ConnectionSettings& settings, bool create_missing);
    // Trims and splits `text` at `separator`, dropping empty items; 0 for an
    // empty text.
    static int SplitList(std::string text, std::vector<std::string>& out, char separator);

    // Opens a connection and creates the missing tables on it, without
    // touching the program's connection (the caller swaps it in).
    Result<std::unique_ptr<LiveConnection>> Open(const ConnectionSettings& settings);
    // Open, then swap in; 1 on success.
    int Connect(const ConnectionSettings& settings);
    // Creates the program's missing tables on `live` and notes the columns
    // the existing ones lack (reported once, by name).
    Status CreateTables(LiveConnection& live);
    Result<std::vector<std::string>> GetTableNames();

    // Stores the document (file, markers, sizes) in one transaction under its
    // number, choosing the smallest free one when the number is -1; nothing
    // changes on failure (the document keeps its old number).
    Status StoreDocument(CMarkerDoc& doc, const std::filesystem::path& path, const StoreOptions& options = {});
    // "ZFCFileInforT"."ZFC_Modify_Time" of a style; nullopt without a row.
    std::optional<odbc::Timestamp> GetStyleModifyTime(int32_t style_id);

    // Production tables.
    std::optional<TakenCutPlan> TakeCutPlanFromQueue();
    int HasUnplannedSpreadItem();
    int UpdateMarkerState(std::string_view table, int32_t id, int32_t state);
    int WriteSpreadItemResult(std::string_view table, int32_t id, int32_t marker_file_id, int32_t marker_id,
                              double efficiency, double length);
    int DeleteSpreadItemRows(std::string_view table, int32_t spread_item_id);
    int GetCutPlanNestStatus(int32_t cut_plan_id);
    void SetCutPlanNestStatus(int32_t cut_plan_id, bool flag);
    int GetCutPlanSpreadItems(int32_t cut_plan_id, int32_t state, std::vector<CSpreadItemInfo>& list);
    int GetSpreadItemSizeQty(int32_t spread_item_id, std::vector<CSpreadSizeQty>& list);
    int LoadMarkerFile(std::vector<CMarkerFileBlob>& list, int32_t marker_file_id);

    std::optional<int32_t> GetSpreadItemCutPlanID(int32_t id);
    std::optional<int32_t> GetSpreadItemFabricID(int32_t id);
    std::optional<std::string> GetSpreadItemName(int32_t id);
    std::optional<int32_t> GetSpreadItemGroupNo(int32_t id);
    std::optional<std::string> GetSpreadItemAMConfig(int32_t id);
    std::optional<int32_t> GetSpreadItemMarkerFileID(int32_t id);
    std::optional<std::string> GetSpreadItemSuperNestPara(int32_t id);
    std::optional<int32_t> GetSpreadItemIDByMarkerFile(int32_t marker_file_id);
    std::optional<int32_t> GetSpreadItemAMOrder(int32_t id);
    std::optional<std::string> GetCutPlanPathName(int32_t id);
    std::optional<std::string> GetCutPlanName(int32_t id);
    std::optional<std::string> GetOrderItemPtnFileName(int32_t id);
    std::optional<int32_t> GetOrderItemPtnFileID(int32_t id);
    std::optional<std::string> GetFabricName(int32_t material_id);
    std::optional<double> GetFabricWidth(int32_t material_id);
    std::optional<std::string> GetMarkerFileName(int32_t row_id);
    // MarkerFileID and MarkerFileName of the row with the largest ID.
    std::optional<std::pair<int32_t, std::string>> GetLastMarkerFile();
    std::optional<std::string> GetStyleFilePath(int32_t style_id);
    std::optional<std::string> GetStyleFileData(int32_t style_id);

    // Operations no part of the program calls. Table and column arguments
    // must name the program's constants (schema.h); anything else is refused
    // with 0 before a statement is made.
    int DropTable(std::string_view table);
    int AddIntegerColumn(std::string_view table, std::string_view column);
    int TableExists(std::string_view table);
    int AddMarkerProperty(std::string_view table, const MarkerPropertyRow& row);
    int AddStyleInfo(std::string_view table, int32_t marker_file_id, int32_t style_id, const odbc::Timestamp& time);
    std::optional<int64_t> GetMaxMarkerFileID();
    // MarkerID, Efficiency and MarkerLength of the last row of the number.
    int GetMarkerResult(std::string_view table, int32_t marker_file_id, int32_t& marker_id, double& efficiency,
                        double& length);
    // `column` of the rows whose `key_column` equals `key` (the first row's
    // alone with `first_row_only`, else the last one's).
    int GetColumnValue(std::string_view table, std::string_view key_column, int32_t key, std::string_view column,
                       odbc::Value& out, bool first_row_only);
    // A spread item in state 1 of the cut plan (-1: every cut plan in turn),
    // of the group when `group_no` is not -1.
    int FindPendingSpreadItem(int32_t cut_plan, int32_t group_no, int32_t& spread_item, int32_t& found_cut_plan);

    // The last failure of an operation (also shown through the prompt).
    const Status& last_error() const { return m_last_error; }

private:
    Status report(Status st);
    Status store_once(odbc::Connection& c, const DialectInfo& d, CMarkerDoc& doc, const std::string& path,
                      const StoreOptions& options, bool& chose_number);
    template <class T, class Read>
    std::optional<T> read_one(const char* sql, int32_t id, Read read);

    CSqlConnection& m_connection;
    platform::Prompt* m_prompt;
    Status m_last_error;
};

}  // namespace database
