#include <gtest/gtest.h>

#include "database/core/db_fixture.h"
#include "database/marker_database.h"

using namespace database;

namespace {

// The planning system's tables, as small as the program's reading needs.
struct Production : ::testing::Test {
    void SetUp() override {
        db.connect();
        auto c = db.raw();
        for (const char* sql : {
                 "CREATE TABLE PQD_CutPlan(ID INTEGER, Name TEXT, PathName TEXT, NestStatus BIT)",
                 "CREATE TABLE PQD_SpreadItem(ID INTEGER, CutPlanID INTEGER, SpreadItemName TEXT, FabricID "
                 "SMALLINT, Plies INTEGER, SpreadMode INTEGER, GroupNo INTEGER, MarkerID INTEGER, MarkerFileID "
                 "BIGINT, Efficiency REAL, MarkerLength FLOAT, MarkerState INTEGER, AMConfig TEXT, SuperNestPara "
                 "TEXT)",
                 "CREATE TABLE PQD_SpreadItemAMOrder(SpreadItemID INTEGER, Planing BIT, AMOrder INTEGER)",
                 "CREATE TABLE PQD_SpreadItemSizeQty(SpreadItemID INTEGER, OrderItemID INTEGER, Size TEXT, Qty "
                 "INTEGER)",
                 "CREATE TABLE PQD_Fabric(MaterialID INTEGER, Name TEXT, Width FLOAT)",
                 "CREATE TABLE ZFC_Style(StyleID INTEGER, FileData BLOB, FilePath TEXT)",
                 "INSERT INTO PQD_CutPlan VALUES(7, 'plan 7', '/cut/7', 0)",
                 "INSERT INTO PQD_CutPlan VALUES(8, 'plan 8', '/cut/8', 1)",
                 // Cut plan 7: states 1, 3, 4, 5; cut plan 8: one item, queued between them.
                 "INSERT INTO PQD_SpreadItem VALUES(1, 7, 'lay1', 3, 2, 0, 1, 0, 0, 0, 0, 1, 'cfg', 'p1')",
                 "INSERT INTO PQD_SpreadItem VALUES(2, 8, 'lay2', 3, 2, 0, 1, 0, 0, 0, 0, 1, '', '')",
                 "INSERT INTO PQD_SpreadItem VALUES(3, 7, 'lay3', 3, 2, 0, 2, 0, 0, 0, 0, 3, '', '')",
                 "INSERT INTO PQD_SpreadItem VALUES(4, 7, 'lay4', 3, 2, 0, 2, 0, 0, 0, 0, 4, '', '')",
                 "INSERT INTO PQD_SpreadItem VALUES(5, 7, 'lay5', 3, 2, 0, 2, 0, 0, 0, 0, 5, '', '')",
                 "INSERT INTO PQD_SpreadItemAMOrder VALUES(1, 0, 1)",
                 "INSERT INTO PQD_SpreadItemAMOrder VALUES(2, 0, 1)",
                 "INSERT INTO PQD_SpreadItemAMOrder VALUES(3, 0, 2)",
                 "INSERT INTO PQD_SpreadItemAMOrder VALUES(4, 0, 3)",
                 "INSERT INTO PQD_SpreadItemAMOrder VALUES(5, 0, 4)",
                 "INSERT INTO PQD_SpreadItemSizeQty VALUES(1, 11, 'M', 4)",
                 "INSERT INTO PQD_SpreadItemSizeQty VALUES(1, 11, 'L''s', 2)",
                 "INSERT INTO PQD_Fabric VALUES(3, 'Cotton', 1500.5)",
             })
            ASSERT_TRUE(c->execute(sql)) << sql;
    }
    dbtest::SqliteDb db;
};

}  // namespace

TEST_F(Production, TakesTheFirstCutPlansRowsAndLeavesTheOthers) {
    CMarkerDatabase access(db.connection);
    EXPECT_EQ(access.HasUnplannedSpreadItem(), 1);
    auto taken = access.TakeCutPlanFromQueue();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->CutPlanID, 7);
    ASSERT_EQ(taken->items.size(), 4u);
    std::vector<int32_t> states;
    for (const auto& item : taken->items)
        states.push_back(item.MarkerState);
    // Only the first needs a marker made; 3 to 5 are planned and left alone.
    EXPECT_EQ(states, (std::vector<int32_t>{1, 3, 4, 5}));
    EXPECT_EQ(access.HasUnplannedSpreadItem(), 1);  // cut plan 8's row
    auto second = access.TakeCutPlanFromQueue();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->CutPlanID, 8);
    EXPECT_EQ(access.HasUnplannedSpreadItem(), 0);
    EXPECT_FALSE(access.TakeCutPlanFromQueue());
}

TEST_F(Production, ReadersAndWriters) {
    CMarkerDatabase access(db.connection);
    EXPECT_EQ(access.GetSpreadItemCutPlanID(1), 7);
    EXPECT_EQ(access.GetSpreadItemFabricID(1), 3);  // a SMALLINT column widens
    EXPECT_EQ(access.GetSpreadItemName(1), "lay1");
    EXPECT_EQ(access.GetSpreadItemAMConfig(1), "cfg");
    EXPECT_EQ(access.GetSpreadItemSuperNestPara(1), "p1");
    EXPECT_FALSE(access.GetSpreadItemName(0));
    EXPECT_FALSE(access.GetSpreadItemName(99));
    EXPECT_EQ(access.GetSpreadItemAMOrder(4), 3);
    EXPECT_EQ(access.GetCutPlanPathName(7), "/cut/7");
    EXPECT_EQ(access.GetCutPlanNestStatus(8), 1);
    access.SetCutPlanNestStatus(7, true);
    EXPECT_EQ(access.GetCutPlanNestStatus(7), 1);
    EXPECT_EQ(access.GetFabricName(3), "Cotton");
    EXPECT_EQ(access.GetFabricWidth(3), 1500.5);

    std::vector<CSpreadItemInfo> items;
    EXPECT_EQ(access.GetCutPlanSpreadItems(7, 1, items), 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].SpreadItemName, "lay1");
    EXPECT_EQ(items[0].Plies, 2);

    std::vector<CSpreadSizeQty> sizes;
    EXPECT_EQ(access.GetSpreadItemSizeQty(1, sizes), 1);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].Size, "L's");

    EXPECT_EQ(access.UpdateMarkerState("PQD_SpreadItem", 1, 6), 1);
    EXPECT_EQ(access.GetCutPlanSpreadItems(7, 6, items), 1);
    EXPECT_EQ(access.WriteSpreadItemResult("PQD_SpreadItem", 1, 12, 1, 0.82, 1234.5), 1);
    EXPECT_EQ(access.GetSpreadItemMarkerFileID(1), 12);
    EXPECT_EQ(access.GetSpreadItemIDByMarkerFile(12), 1);

    // Table arguments other than the one each writer is for are refused.
    EXPECT_EQ(access.UpdateMarkerState("PQD_SpreadItem; DROP TABLE PQD_CutPlan", 1, 6), 0);
    EXPECT_EQ(access.DeleteSpreadItemRows("", 1), 0);
    EXPECT_EQ(access.DeleteSpreadItemRows("PQD_CutPlan", 1), 0);
    EXPECT_EQ(access.DeleteSpreadItemRows("PQD_SpreadItemSizeQty", 1), 1);
    sizes.clear();
    EXPECT_EQ(access.GetSpreadItemSizeQty(1, sizes), 0);

    EXPECT_FALSE(access.GetStyleFileData(-1));
    EXPECT_FALSE(access.GetStyleFileData(5));
}

TEST_F(Production, StoredMarkerFilesLoadBack) {
    auto c = db.raw();
    odbc::Statement st(*c);
    ASSERT_TRUE(st.prepare("INSERT INTO YQM_MarkerFileInfo(MarkerFileID,MarkerFileName,SaveTime,Operator,IP,"
                           "MarkerFileData) VALUES(?,?,?,?,?,?)"));
    st.bind(1, int32_t{3});
    st.bind(2, "/m/a.mkr");
    st.bind(3, odbc::Timestamp{2026, 1, 2, 3, 4, 5});
    st.bind(4, "host");
    st.bind(5, "10.0.0.1");
    st.bind(6, odbc::Bytes{"VXMF..."});
    ASSERT_TRUE(st.execute());
    ASSERT_TRUE(st.prepare("INSERT INTO YQM_MarkerFileInfo(MarkerFileID,MarkerFileName,SaveTime) VALUES(?,?,?)"));
    st.bind(1, int32_t{4});
    st.bind(2, "/m/empty.mkr");
    st.bind(3, odbc::Timestamp{2026, 1, 2, 3, 4, 5});
    ASSERT_TRUE(st.execute());

    CMarkerDatabase access(db.connection);
    std::vector<CMarkerFileBlob> list;
    EXPECT_EQ(access.LoadMarkerFile(list, 3), 1);
    EXPECT_EQ(access.LoadMarkerFile(list, 4), 1);
    EXPECT_EQ(access.LoadMarkerFile(list, 5), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].SaveTime, "2026-01-02 03:04:05");
    EXPECT_EQ(list[0].Data, "VXMF...");
    EXPECT_TRUE(list[1].Data.empty());
    auto last = access.GetLastMarkerFile();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->first, 4);
    EXPECT_EQ(access.GetMarkerFileName(1), "/m/a.mkr");
}

TEST_F(Production, OperationsWithoutCallersRefuseNamesThatAreNotTheirs) {
    CMarkerDatabase access(db.connection);
    EXPECT_EQ(access.TableExists("PQD_CutPlan"), 1);
    EXPECT_EQ(access.TableExists("PQD_CutPlan; DROP TABLE PQD_CutPlan"), 0);
    EXPECT_EQ(access.TableExists("PQD_OrderItem"), 0);  // known, but not in this database

    odbc::Value v;
    EXPECT_EQ(access.GetColumnValue("pqd_spreaditem", "ID", 3, "SpreadItemName", v, true), 1);
    EXPECT_EQ(std::get<std::string>(v), "lay3");
    EXPECT_EQ(access.GetColumnValue("PQD_SpreadItem", "ID", 3, "SpreadItemName FROM PQD_CutPlan --", v, true), 0);
    EXPECT_EQ(access.GetColumnValue("PQD_SpreadItem", "1=1 OR ID", 3, "ID", v, true), 0);
    EXPECT_EQ(access.GetColumnValue("PQD_SpreadItem", "CutPlanID", 7, "ID", v, false), 1);
    EXPECT_EQ(std::get<int64_t>(v), 5);  // the last row's

    int32_t item = 0, plan = 0;
    EXPECT_EQ(access.FindPendingSpreadItem(-1, -1, item, plan), 1);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(plan, 7);
    EXPECT_EQ(access.FindPendingSpreadItem(-1, 1, item, plan), 1);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(access.FindPendingSpreadItem(8, -1, item, plan), 1);
    EXPECT_EQ(item, 2);
    EXPECT_EQ(access.FindPendingSpreadItem(-1, 9, item, plan), 0);

    ASSERT_EQ(access.WriteSpreadItemResult("PQD_SpreadItem", 2, 30, 4, 0.5, 1000.0), 1);
    int32_t marker = 0;
    double efficiency = 0, length = 0;
    EXPECT_EQ(access.GetMarkerResult("PQD_SpreadItem", 30, marker, efficiency, length), 1);
    EXPECT_EQ(marker, 4);
    EXPECT_DOUBLE_EQ(length, 1000.0);
    EXPECT_EQ(access.GetMarkerResult("PQD_Fabric", 30, marker, efficiency, length), 0);

    MarkerPropertyRow row;
    row.MarkerFileID = 2;
    row.MarkerLength = " 1234.5";
    row.LayoutMode = "T";
    EXPECT_EQ(access.AddMarkerProperty("YQM_MarkerProperty", row), 1);
    EXPECT_EQ(access.AddMarkerProperty("PQD_CutPlan", row), 0);
    EXPECT_EQ(access.AddStyleInfo("YQM_StyleInfo", 2, 5, odbc::local_now()), 1);
    EXPECT_EQ(access.AddStyleInfo("", 2, 5, odbc::local_now()), 0);
    EXPECT_EQ(access.GetColumnValue("YQM_MarkerProperty", "MarkerFileID", 2, "MarkerLength", v, true), 1);
    EXPECT_DOUBLE_EQ(std::get<double>(v), 1234.5);
    EXPECT_TRUE(access.last_error()) << access.last_error().detail();

    EXPECT_EQ(access.AddIntegerColumn("YQM_MarkerInfo", "Extra; DROP TABLE PQD_CutPlan"), 0);
    EXPECT_EQ(access.DropTable("PQD_CutPlan"), 0);  // never the planning system's
    EXPECT_EQ(access.DropTable("YQM_StyleInfo"), 1);
    EXPECT_EQ(access.TableExists("YQM_StyleInfo"), 0);
    EXPECT_EQ(access.TableExists("PQD_CutPlan"), 1);
    EXPECT_FALSE(access.GetMaxMarkerFileID().value_or(0));
}
