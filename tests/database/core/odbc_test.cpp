#include <gtest/gtest.h>

#include "database/core/db_fixture.h"
#include "database/marker_database.h"
#include "database/odbc.h"

using namespace database;
using odbc::Attribute;

TEST(ConnectionString, ValuesReadBackExactly) {
    const std::vector<std::string> values = {"", "plain", "a;b", "x}y", "}}", "{start", "pw=1;UID=sa", " lead ",
                                             "\xE5\xAF\x86\xE7\xA0\x81"};
    for (const std::string& v : values) {
        const std::vector<Attribute> in = {{"Driver", "FreeTDS"}, {"PWD", v}, {"Database", "VXGCAD"}};
        auto text = odbc::build_connection_string(in);
        ASSERT_TRUE(text) << v;
        auto back = odbc::parse_connection_string(*text);
        ASSERT_TRUE(back) << *text;
        EXPECT_EQ(*back, in) << *text;
        const std::string masked = odbc::mask_connection_string(*text);
        if (v.size() > 2) {
            EXPECT_EQ(masked.find(v), std::string::npos) << masked;
        }
        EXPECT_NE(masked.find("PWD=***"), std::string::npos);
    }
}

TEST(ConnectionString, RefusesWhatWouldChangeItsMeaning) {
    EXPECT_FALSE(odbc::build_connection_string({{"PWD", std::string("a\0b", 3)}}));
    EXPECT_FALSE(odbc::build_connection_string({{"PWD;UID", "x"}}));
    EXPECT_FALSE(odbc::build_connection_string({{"", "x"}}));
    EXPECT_FALSE(odbc::build_connection_string({{"Database", "/tmp/a;b.db", true}}));
    EXPECT_FALSE(odbc::build_connection_string({{"Database", "/tmp/a}.db", true}}));
    EXPECT_TRUE(odbc::build_connection_string({{"Database", "/tmp/a b.db", true}}));
    EXPECT_EQ(*odbc::build_connection_string({{"Port", "5432"}, {"PWD", "a;b}"}}), "Port=5432;PWD={a;b}}}");
    EXPECT_FALSE(odbc::parse_connection_string("PWD={abc"));
    EXPECT_FALSE(odbc::parse_connection_string("PWD={a}b"));
    EXPECT_EQ(odbc::scrub_secret("login sa/secret failed: secret", "secret"), "login sa/*** failed: ***");
}

TEST(SplitList, TrimsAndDropsEmptyItems) {
    struct Case {
        std::string text;
        int result;
        std::vector<std::string> items;
    };
    for (const Case& c : std::vector<Case>{{"", 0, {}},
                                           {"   ", 0, {}},
                                           {" a , b,,c ", 1, {"a", "b", "c"}},
                                           {"VXGCAD,", 1, {"VXGCAD"}},
                                           {",,", 1, {}}}) {
        std::vector<std::string> out = {"stale"};
        EXPECT_EQ(CMarkerDatabase::SplitList(c.text, out, ','), c.result) << c.text;
        EXPECT_EQ(out, c.items) << c.text;
    }
}

TEST(OdbcValues, BlobsAndTextsRoundTripVerbatim) {
    dbtest::SqliteDb db;
    auto c = db.raw();
    ASSERT_TRUE(c->execute("CREATE TABLE t(ID INTEGER PRIMARY KEY, s TEXT, b BLOB, r FLOAT, n INTEGER, d DATETIME)"));
    std::string blob(1 << 20, '\0');
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>((i * 131 + 7) % 256);
    const std::vector<std::string> texts = {"it's", "a;b", "x}y", "-- comment", "'); DROP TABLE t; --",
                                            "\xE5\x94\x9B\xE6\x9E\xB6", std::string(70000, 'q')};
    const odbc::Timestamp when{2026, 12, 17, 8, 5, 9};
    for (size_t i = 0; i < texts.size(); ++i) {
        odbc::Statement st(*c);
        ASSERT_TRUE(st.prepare("INSERT INTO t(ID,s,b,r,n,d) VALUES(?,?,?,?,?,?)"));
        st.bind(1, static_cast<int32_t>(i));
        st.bind(2, std::string_view(texts[i]));
        st.bind(3, odbc::Bytes{i == 0 ? blob : std::string("\0\1\2", 3)});
        st.bind(4, odbc::Real32{1.5f});
        st.bind(5, int64_t{1} << 40);
        st.bind(6, when);
        ASSERT_TRUE(st.execute()) << st.error().detail();
    }
    odbc::Statement q(*c);
    ASSERT_TRUE(q.execute("SELECT * FROM t ORDER BY ID"));
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(q.fetch()) << q.error().detail();
        EXPECT_EQ(q.get_text("S"), texts[i]);
        const auto b = q.get_bytes("b");
        ASSERT_TRUE(b);
        EXPECT_TRUE(i == 0 ? *b == blob : *b == std::string("\0\1\2", 3));
        EXPECT_EQ(q.get_double("r"), 1.5);
        EXPECT_EQ(q.get_int("n"), int64_t{1} << 40);
        EXPECT_EQ(q.get_time("d"), when);
        EXPECT_FALSE(q.get_int("missing"));
    }
    EXPECT_FALSE(q.fetch());
    EXPECT_EQ(db.count(*c, "SELECT COUNT(*) AS N FROM t"), static_cast<int64_t>(texts.size()));
}
