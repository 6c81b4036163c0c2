#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <thread>

#include "app/main_frame.h"
#include "app/marker_app.h"
#include "database/odbc.h"
#include "database/sql_connection.h"
#include "document/marker_doc.h"
#include "document/marker_fixture.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vx_app_db_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

constexpr const char* kPassword = "hunter2-not-in-any-file";

}  // namespace

TEST(ProgramDatabase, ConnectsAtStartUpStoresOnSaveAndKeepsThePasswordOutOfFiles) {
    TempDir dir;
    const fs::path settings = dir.path / "settings";
    fs::create_directories(settings / "private");
    const fs::path marker = dir.path / "a.mkr";
    {
        platform::ScriptedPrompt quiet;
        CMarkerDoc doc(quiet);
        fixture::fill(doc);
        doc.m_database_id = -1;
        ASSERT_TRUE(doc.SaveMarkerFile(marker));
    }
    ASSERT_TRUE(platform::write_file_atomically(
        settings / "VX-YQM.ini",
        std::string("[Preferences]\nDataBase=1\nAutoWriteDataBase=1\nSQLPassword=") + kPassword + "\n"));
    ASSERT_TRUE(platform::write_file_atomically(settings / "private" / "VX-YQM.credentials",
                                                std::string("[Preferences]\nSQLPassword=") + kPassword + "\n"));

    platform::ScriptedPrompt prompt;
    StartOptions options;
    options.args = {marker.string()};
    options.settings_folder = settings;
    options.prompt = &prompt;
    options.register_file_type = false;
    options.start_screen = false;
    ASSERT_TRUE(theApp.InitInstance(options));
    EXPECT_EQ(theApp.Preferences.SQLPassword, kPassword);
    EXPECT_FALSE(fs::exists(settings / "private" / "VX-YQM.credentials"));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!theApp.frame()->database_connected() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(theApp.frame()->database_connected());

    theApp.frame()->OnFileSave();
    EXPECT_EQ(theApp.doc()->m_database_id, 0);
    {
        auto text = database::make_connection_string(theApp.database_settings());
        ASSERT_TRUE(text);
        auto c = database::odbc::Connection::open(*text);
        ASSERT_TRUE(c) << c.status().detail();
        database::odbc::Statement st(**c);
        ASSERT_TRUE(st.execute("SELECT COUNT(*) AS N FROM YQM_MarkerInfo WHERE MarkerFileID=0"));
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.get_int("N"), 2);
    }
    ASSERT_TRUE(theApp.SaveSettings());
    theApp.ExitInstance();
    QApplication::processEvents();

    for (const auto& entry : fs::recursive_directory_iterator(dir.path)) {
        if (!entry.is_regular_file())
            continue;
        auto bytes = platform::read_file(entry.path());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->find(kPassword), std::string::npos) << entry.path();
    }
}
