#include <gtest/gtest.h>

#include "database/core/db_fixture.h"
#include "database/sql_database_dlg.h"

using namespace database;

TEST(SqlDatabaseDlg, WithoutALoginTheDatabaseListStaysEmpty) {
    ConnectionSettings s;
    s.driver = "FreeTDS";
    CSqlDatabaseDlg dlg(s);
    dlg.OnInitDialog();
    dlg.m_databases = {"stale"};
    dlg.OnConnect();  // no server
    EXPECT_TRUE(dlg.m_databases.empty());
    dlg.m_strServer = "127.0.0.1,1";
    dlg.m_databases = {"stale"};
    dlg.OnConnect();  // a server, no login: nothing is asked
    EXPECT_TRUE(dlg.m_databases.empty());
    EXPECT_FALSE(dlg.OnOK());  // no database chosen
}

TEST(SqlDatabaseDlg, CancelLeavesTheLiveConnectionAndOkHandsANewOne) {
    dbtest::SqliteDb db;
    db.connect();
    {
        CSqlDatabaseDlg dlg(db.settings);
        dlg.OnInitDialog();
        dlg.OnConnect();
        EXPECT_EQ(dlg.m_databases, std::vector<std::string>{"VXGCAD"});
        dlg.OnCancel();
        EXPECT_FALSE(dlg.OpenChosen());
    }
    EXPECT_TRUE(db.connection.exists());
    EXPECT_TRUE(CMarkerDatabase(db.connection).GetTableNames());

    CSqlDatabaseDlg dlg(db.settings);
    dlg.OnInitDialog();
    dlg.OnConnect();
    ASSERT_TRUE(dlg.OnOK());
    auto live = dlg.OpenChosen();
    ASSERT_TRUE(live) << live.status().detail();
    EXPECT_TRUE(db.connection.exists());  // still the old one until the caller swaps
    db.connection.Swap(std::move(*live));
    EXPECT_TRUE(CMarkerDatabase(db.connection).GetTableNames());
}
