#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "database/marker_database.h"
#include "database/core/db_fixture.h"
#include "document/marker_doc.h"
#include "document/marker_fixture.h"
#include "platform/prompt.h"

using database::CMarkerDatabase;
using database::odbc::Statement;

namespace {

// A document of `markers` markers; marker k has a style of 4 sizes and,
// from the second on, one of 5 sizes too, with a few placed copies.
struct Doc {
    explicit Doc(int markers = 3) : doc(prompt) {
        for (int k = 0; k < markers; ++k) {
            auto m = std::make_unique<CMarker>();
            m->m_name = "Fabric " + std::to_string(k);
            m->m_def.m_plies = 2;
            m->m_def.m_width = 150000;
            m->m_def.m_margin_left = 150;
            m->m_def.m_fold_top = k == 1;
            m->m_def.m_fold_left = k == 1;
            m->m_def.m_description = "note 'a'; --b}";
            m->m_figures.used_length = 123456;
            m->m_figures.utilisation = 80.0;
            CStyle* a = m->m_styles.emplace_back(fixture::style("A" + std::to_string(k), 4)).get();
            a->m_nStyleId = 100 + k;
            CPttn* p = a->AddPttn(fixture::piece("front", m->m_name, 4, 20000, 30000, false));
            fixture::place(*m, *p, 0, true, 1000, 2000, 0.0, 0, false);
            fixture::place(*m, *p, 1, true, 40000, 2000, 0.0, 0, false);
            if (k > 0) {
                CStyle* b = m->m_styles.emplace_back(fixture::style("B" + std::to_string(k), 5)).get();
                b->m_nStyleId = 200 + k;
                b->AddPttn(fixture::piece("back", m->m_name, 5, 18000, 25000, false));
            }
            doc.m_set.Add(std::move(m));
        }
        doc.m_database_id = -1;
        doc.ActivateMarker(0);
    }
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc;
};

struct StoreTest : ::testing::Test {
    void SetUp() override { db.connect(); }
    Status store(Doc& d, int production_state = -1) {
        CMarkerDatabase access(db.connection);
        return access.StoreDocument(d.doc, "/work/a.mkr", {production_state});
    }
    dbtest::SqliteDb db;
};

void insert_file_row(database::odbc::Connection& c, int64_t number) {
    Statement st(c);
    ASSERT_TRUE(st.prepare("INSERT INTO YQM_MarkerFileInfo(MarkerFileID,MarkerFileName,SaveTime) VALUES(?,?,?)"));
    st.bind(1, number);
    st.bind(2, "x.mkr");
    st.bind(3, database::odbc::local_now());
    ASSERT_TRUE(st.execute()) << st.error().detail();
}

}  // namespace

TEST_F(StoreTest, ChoosesTheSmallestFreeNumber) {
    struct Case {
        std::vector<int64_t> used;
        int32_t expected;
    };
    for (const Case& c : std::vector<Case>{{{}, 0}, {{0, 1, 2, 5}, 3}, {{1, 2}, 0}}) {
        auto raw = db.raw();
        ASSERT_TRUE(raw->execute("DELETE FROM YQM_MarkerFileInfo"));
        for (int64_t n : c.used)
            insert_file_row(*raw, n);
        Doc d(1);
        ASSERT_TRUE(store(d)) << CMarkerDatabase(db.connection).last_error().detail();
        EXPECT_EQ(d.doc.m_database_id, c.expected);
    }
}

TEST_F(StoreTest, StoresFileMarkersAndSizesAndReplacesThemOnTheNextStore) {
    Doc d;
    ASSERT_TRUE(store(d));
    ASSERT_EQ(d.doc.m_database_id, 0);
    auto raw = db.raw();
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerFileInfo"), 1);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerInfo"), 3);
    // 4 sizes, then 4 + 5 twice.
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerStyleInfo"), 4 + 9 + 9);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerStyleInfo WHERE MarkerID=2"), 9);

    Statement m(*raw);
    ASSERT_TRUE(m.execute("SELECT * FROM YQM_MarkerInfo ORDER BY MarkerID"));
    std::vector<int64_t> ids;
    std::vector<std::string> modes;
    while (m.fetch()) {
        ids.push_back(*m.get_int("MarkerID"));
        modes.push_back(m.get_text("LayoutMode").value_or("?"));
        EXPECT_NEAR(*m.get_double("MarkerLength"), 1234.56, 1e-2);
        EXPECT_NEAR(*m.get_double("LeftMargin"), 1.5, 1e-6);
        EXPECT_NEAR(*m.get_double("Efficiency"), 0.8, 1e-6);
        EXPECT_EQ(m.get_int("Layers"), 2);
        EXPECT_EQ(m.get_int("PatternDoneCount"), 2);
        EXPECT_EQ(m.get_text("Comment"), "note 'a'; --b}");
        EXPECT_FALSE(m.get_bytes("MarkerPttnsData").value_or("").empty());
    }
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(modes, (std::vector<std::string>{"", "T  L", ""}));

    // The stored file carries the number it is stored under.
    std::vector<database::CMarkerFileBlob> blobs;
    CMarkerDatabase access(db.connection);
    access.LoadMarkerFile(blobs, 0);  // 0 is "no file" to the reader
    EXPECT_TRUE(blobs.empty());
    Statement f(*raw);
    ASSERT_TRUE(f.execute("SELECT * FROM YQM_MarkerFileInfo"));
    ASSERT_TRUE(f.fetch());
    platform::ScriptedPrompt prompt;
    CMarkerDoc back(prompt);
    ASSERT_TRUE(back.ReadMarkerFile(*f.get_bytes("MarkerFileData"), "db.mkr", true));
    EXPECT_EQ(back.m_database_id, 0);
    EXPECT_EQ(back.m_set.Count(), 3);
    f.close_cursor();

    // Again, changed: one file row, the marker and size rows replaced.
    d.doc.m_set.At(2)->m_name = "renamed";
    ASSERT_TRUE(store(d));
    EXPECT_EQ(d.doc.m_database_id, 0);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerFileInfo"), 1);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerInfo"), 3);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerInfo WHERE MaterialName='renamed'"), 1);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerStyleInfo"), 4 + 9 + 9);
}

TEST_F(StoreTest, ProductionStoresOnlyTheActiveMarkerUnderItsPosition) {
    Doc d;
    d.doc.ActivateMarker(1);
    ASSERT_TRUE(store(d, 1));
    auto raw = db.raw();
    Statement m(*raw);
    ASSERT_TRUE(m.execute("SELECT MarkerID FROM YQM_MarkerInfo"));
    ASSERT_TRUE(m.fetch());
    EXPECT_EQ(m.get_int("MarkerID"), 2);
    EXPECT_FALSE(m.fetch());
}

TEST(LayoutMode, FoldFlagsInOrderTopBottomLeft) {
    EXPECT_EQ(database::LayoutModeText(0, 0, 0), "");
    EXPECT_EQ(database::LayoutModeText(1, 0, 1), "T  L");
    EXPECT_EQ(database::LayoutModeText(1, 1, 1), "T  B  L");
    EXPECT_EQ(database::LayoutModeText(0, 1, 0), "  B");
}

TEST_F(StoreTest, ASecondConnectionCreatesNothingAndKeepsRows) {
    Doc d(1);
    ASSERT_TRUE(store(d));
    db.connect();
    auto raw = db.raw();
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerFileInfo"), 1);
    auto names = raw->table_names();
    ASSERT_TRUE(names);
    EXPECT_EQ(names->size(), 5u + 1u);  // and sqlite_sequence of the generated ID
    EXPECT_TRUE(d.prompt.asked().empty());
}

TEST_F(StoreTest, AFailureHalfWayKeepsTheRowsStoredBefore) {
    Doc d;
    ASSERT_TRUE(store(d));
    auto raw = db.raw();
    ASSERT_TRUE(raw->execute("CREATE TRIGGER refuse BEFORE INSERT ON YQM_MarkerStyleInfo WHEN NEW.MarkerID = 3 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    d.doc.m_set.At(0)->m_name = "changed";
    platform::ScriptedPrompt shown;
    CMarkerDatabase access(db.connection, &shown);
    const Status st = access.StoreDocument(d.doc, "/work/a.mkr");
    EXPECT_FALSE(st);
    EXPECT_NE(st.detail().find("refused"), std::string::npos);
    EXPECT_EQ(shown.asked().size(), 1u);
    EXPECT_EQ(d.doc.m_database_id, 0);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerInfo"), 3);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerInfo WHERE MaterialName='Fabric 0'"), 1);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerStyleInfo"), 22);

    // A new document that fails keeps no number.
    Doc fresh(3);
    EXPECT_FALSE(access.StoreDocument(fresh.doc, "/work/b.mkr"));
    EXPECT_EQ(fresh.doc.m_database_id, -1);
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerFileInfo"), 1);
}

TEST(StoreSchema, AMissingColumnIsNamedAndNothingIsWritten) {
    dbtest::SqliteDb db;
    {
        auto raw = db.raw();
        ASSERT_TRUE(raw->execute("CREATE TABLE YQM_MarkerInfo(MarkerFileID INTEGER NOT NULL,MarkerID INTEGER,"
                                 "MaterialName TEXT,Efficiency FLOAT NOT NULL,PatternTotal INTEGER,"
                                 "PatternDoneCount INTEGER)"));
    }
    db.connect();
    platform::ScriptedPrompt shown;
    CMarkerDatabase access(db.connection, &shown);
    Doc d(1);
    const Status st = access.StoreDocument(d.doc, "/work/a.mkr");
    ASSERT_FALSE(st);
    EXPECT_NE(st.detail().find("YQM_MarkerInfo.MarkerLength"), std::string::npos);
    EXPECT_NE(st.detail().find("YQM_MarkerInfo.MarkerPttnsData"), std::string::npos);
    EXPECT_EQ(shown.asked().size(), 1u);
    EXPECT_FALSE(access.StoreDocument(d.doc, "/work/a.mkr"));
    EXPECT_EQ(shown.asked().size(), 1u);  // reported once
    auto raw = db.raw();
    EXPECT_EQ(db.count(*raw, "SELECT COUNT(*) AS N FROM YQM_MarkerFileInfo"), 0);
    EXPECT_EQ(d.doc.m_database_id, -1);
}

TEST(StoreConcurrency, TwoConnectionsStoringAtOnceGetDistinctNumbers) {
    dbtest::SqliteDb db;
    db.connect();
    database::CSqlConnection second;
    ASSERT_EQ(CMarkerDatabase(second).Connect(db.settings), 1);
    constexpr int kEach = 6;
    std::vector<int32_t> numbers[2];
    auto worker = [&](database::CSqlConnection& c, std::vector<int32_t>& out) {
        for (int i = 0; i < kEach; ++i) {
            Doc d(1);
            CMarkerDatabase access(c);
            if (access.StoreDocument(d.doc, "/work/x.mkr"))
                out.push_back(d.doc.m_database_id);
        }
    };
    std::thread a(worker, std::ref(db.connection), std::ref(numbers[0]));
    std::thread b(worker, std::ref(second), std::ref(numbers[1]));
    a.join();
    b.join();
    std::set<int32_t> all(numbers[0].begin(), numbers[0].end());
    all.insert(numbers[1].begin(), numbers[1].end());
    EXPECT_EQ(numbers[0].size() + numbers[1].size(), size_t{2 * kEach});
    EXPECT_EQ(all.size(), size_t{2 * kEach});
    EXPECT_EQ(*all.rbegin(), 2 * kEach - 1);
    second.Close();
}

TEST(StoreConcurrency, SwappingTheConnectionDuringStoresIsSafe) {
    dbtest::SqliteDb db;
    db.connect();
    std::atomic<bool> stop{false};
    std::atomic<int> stored{0};
    std::thread saver([&] {
        while (!stop) {
            Doc d(1);
            CMarkerDatabase access(db.connection);
            if (access.StoreDocument(d.doc, "/work/y.mkr"))
                ++stored;
        }
    });
    for (int i = 0; i < 8; ++i) {
        CMarkerDatabase access(db.connection);
        auto next = access.Open(db.settings);
        ASSERT_TRUE(next);
        db.connection.Swap(std::move(*next));
        if (i % 3 == 0)
            db.connection.Close();
    }
    db.connect();
    while (stored < 3)
        std::this_thread::yield();
    stop = true;
    saver.join();
    EXPECT_GE(stored.load(), 3);
}
