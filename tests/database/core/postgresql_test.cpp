#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "database/core/db_fixture.h"
#include "database/marker_database.h"
#include "document/marker_doc.h"
#include "document/marker_fixture.h"

namespace fs = std::filesystem;
using namespace database;

namespace {

// A throwaway PostgreSQL server on a Unix socket in a temporary folder, no
// TCP port opened. As root it runs as the "postgres" user.
class ThrowawayServer {
public:
    ThrowawayServer() {
        for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", m_ec))
            if (fs::exists(version.path() / "bin" / "pg_ctl"))
                m_bin = version.path() / "bin";
        if (m_bin.empty())
            return;
        m_folder = dbtest::temp_folder("vx-pg");
        fs::permissions(m_folder, fs::perms::all, fs::perm_options::replace, m_ec);
        const std::string as = getuid() == 0 ? "runuser -u postgres -- " : "";
        if (getuid() == 0 && std::system(("chown postgres " + m_folder.string()).c_str()) != 0)
            return;
        const std::string data = (m_folder / "data").string();
        const std::string log = (m_folder / "server.log").string();
        // initdb runs as the server's user: its output goes nowhere it could not write.
        if (std::system((as + m_bin.string() + "/initdb -A trust -U vx -D " + data + " >/dev/null 2>&1").c_str()) != 0)
            return;
        const std::string options = "-c listen_addresses='' -c unix_socket_directories=" + m_folder.string() +
                                    " -p 54329";
        m_started = std::system((as + m_bin.string() + "/pg_ctl -w -t 30 -D " + data + " -l " + log + " -o \"" +
                                 options + "\" start >/dev/null 2>&1")
                                    .c_str()) == 0;
        m_stop = as + m_bin.string() + "/pg_ctl -w -D " + data + " -m immediate stop >/dev/null 2>&1";
    }
    ~ThrowawayServer() {
        if (m_started)
            (void)std::system(m_stop.c_str());
        if (!m_folder.empty())
            fs::remove_all(m_folder, m_ec);
    }
    bool running() const { return m_started; }
    ConnectionSettings settings(const std::string& database) const {
        ConnectionSettings s;
        s.driver = "PostgreSQL Unicode";
        s.server = m_folder.string() + ",54329";
        s.user = "vx";
        s.password = "unused with trust";
        s.database = database;
        return s;
    }

private:
    fs::path m_bin;
    fs::path m_folder;
    std::string m_stop;
    bool m_started = false;
    std::error_code m_ec;
};

}  // namespace

TEST(PostgreSQL, CreatesTheDatabaseAndTablesAndStoresADocument) {
    if (!odbc::driver_registered("PostgreSQL Unicode"))
        GTEST_SKIP() << "psqlODBC is not installed";
    ThrowawayServer server;
    if (!server.running())
        GTEST_SKIP() << "no PostgreSQL server could be started";

    CSqlConnection connection;
    CMarkerDatabase access(connection);
    // The dialog's Connect with the typed login makes "VXGCAD".
    ASSERT_EQ(access.GetDatabases(server.settings(""), true), 1) << access.last_error().detail();
    ASSERT_EQ(access.GetDatabases(server.settings(""), false), 1);
    ASSERT_EQ(access.m_arrDatabases.size(), 1u);
    const std::string name = access.m_arrDatabases[0];
    EXPECT_TRUE(same_name(name, "VXGCAD")) << name;

    ASSERT_EQ(access.Connect(server.settings(name)), 1) << access.last_error().detail();
    {
        auto names = access.GetTableNames();
        ASSERT_TRUE(names);
        EXPECT_EQ(names->size(), 5u);  // folded to lower case, matched without case
    }
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    doc.m_database_id = -1;
    doc.m_set.At(0)->m_name = "it's; -- }";
    ASSERT_TRUE(access.StoreDocument(doc, "/work/pg.mkr")) << access.last_error().detail();
    EXPECT_EQ(doc.m_database_id, 0);
    ASSERT_TRUE(access.StoreDocument(doc, "/work/pg.mkr"));

    // A second connection creates nothing and finds the rows.
    ASSERT_EQ(access.Connect(server.settings(name)), 1);
    std::vector<CMarkerFileBlob> blobs;
    access.LoadMarkerFile(blobs, 1);  // none under 1
    EXPECT_TRUE(blobs.empty());
    auto lease = connection.Acquire();
    odbc::Statement st(*lease->connection);
    ASSERT_TRUE(st.execute("SELECT MaterialName, MarkerPttnsData FROM YQM_MarkerInfo ORDER BY MarkerID"));
    ASSERT_TRUE(st.fetch()) << st.error().detail();
    EXPECT_EQ(st.get_text("MaterialName"), "it's; -- }");
    EXPECT_FALSE(st.get_bytes("MarkerPttnsData").value_or("").empty());
    ASSERT_TRUE(st.fetch());
    EXPECT_FALSE(st.fetch());
    st.close_cursor();
    odbc::Statement file(*lease->connection);
    ASSERT_TRUE(file.execute("SELECT MarkerFileData FROM YQM_MarkerFileInfo"));
    ASSERT_TRUE(file.fetch());
    CMarkerDoc back(prompt);
    EXPECT_TRUE(back.ReadMarkerFile(*file.get_bytes("MarkerFileData"), "pg.mkr", true));
    EXPECT_EQ(back.m_set.Count(), 2);
    EXPECT_FALSE(file.fetch());
}
