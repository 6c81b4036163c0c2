#include "engine/support/support_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/support/files.h"
#include "engine/support/time_stamp.h"
#include "engine/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using qlk_test::TempHome;

using SupportPaths = TempHome;

TEST_F(SupportPaths, DebugFileLiesInTheDatedDebugInfoFolder) {
    qlk::set_time_source(qlk_test::fixed_time);
    const fs::path path = qlk::debug_file_path("a.log");
    EXPECT_EQ(path, debug_info_dir() / "a.log");
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(SupportPaths, WithoutStateHomeTheHomeFolderIsUsed) {
    qlk::set_time_source(qlk_test::fixed_time);
    struct Row { const char* name; bool set; const char* value; };
    for (const Row& r : {Row{"unset", false, ""}, Row{"relative", true, "state"}, Row{"empty", true, ""}}) {
        SCOPED_TRACE(r.name);
        if (r.set)
            setenv("XDG_STATE_HOME", r.value, 1);
        else
            unsetenv("XDG_STATE_HOME");
        qlk::env_clear_cached_paths(qlk::engine_support_state().env);
        const fs::path expected = m_root / "home" / ".local" / "state" / qlk::get_program_file_name() /
                                  "Logs" / "qlk" / "DataDump" / "20240517" / "debug_info" / "b.log";
        EXPECT_EQ(qlk::debug_file_path("b.log"), expected);
    }
}

TEST_F(SupportPaths, DumpFilePathEmptiesAnOldFile) {
    const fs::path first = qlk::debug_file_path("same.log");
    ASSERT_TRUE(qlk::append_to_file(first, "old text"));
    const fs::path second = qlk::debug_file_path("same.log");
    EXPECT_EQ(first, second);
    EXPECT_EQ(fs::file_size(second), 0u);
}

TEST_F(SupportPaths, NamesThatLeaveTheirFolderAreRefused) {
    struct Row { const char* name; const char* component; const char* file; bool ok; };
    for (const Row& r : {Row{"plain", "a", "f.txt", true}, Row{"nested place", "a/b", "f.txt", true},
                         Row{"parent file", "a", "..", false}, Row{"file with folder", "a", "../f.txt", false},
                         Row{"parent component", "..", "f.txt", false},
                         Row{"parent inside component", "a/../..", "f.txt", false},
                         Row{"absolute component", "/etc", "f.txt", false}}) {
        SCOPED_TRACE(r.name);
        qlk::path_request_t request;
        request.base = m_root / "base";
        request.components = {r.component};
        request.file_name = r.file;
        request.make_directories = true;
        request.open = true;
        EXPECT_EQ(qlk::path_build(request), r.ok);
        if (r.ok)
            EXPECT_EQ(request.result, m_root / "base" / r.component / r.file);
        else
            EXPECT_TRUE(request.result.empty());
    }
    EXPECT_TRUE(qlk::debug_file_path("../escape.log").empty());
    EXPECT_FALSE(fs::exists(debug_info_dir().parent_path() / "escape.log"));
}

TEST_F(SupportPaths, OpenTellsCreatedFromExisting) {
    const fs::path file = m_root / "new" / "dir" / "f.txt";
    EXPECT_EQ(qlk::open_or_create_file(file, "a"), 2);
    EXPECT_EQ(qlk::open_or_create_file(file, "a"), 1);
    EXPECT_EQ(qlk::open_or_create_file(file, "r"), 1);
    EXPECT_EQ(qlk::open_or_create_file(m_root / "missing.txt", "r"), 0);
    EXPECT_EQ(qlk::open_or_create_file(file, "x"), 0);
}

TEST_F(SupportPaths, RootGetsOneTrailingSeparatorAndBecomesTheBase) {
    qlk::set_time_source(qlk_test::fixed_time);
    qlk::support_env_t& env = qlk::engine_support_state().env;
    const std::string root = (m_root / "root").string();
    qlk::env_set_name(env, qlk::env_root, root);
    EXPECT_EQ(qlk::env_get_name(env, qlk::env_root), root + "/");
    qlk::env_set_name(env, qlk::env_root, root + "/");
    EXPECT_EQ(qlk::env_get_name(env, qlk::env_root), root + "/");
    EXPECT_EQ(qlk::debug_file_path("c.log"),
              m_root / "root" / "Logs" / "qlk" / "DataDump" / "20240517" / "debug_info" / "c.log");
}

TEST_F(SupportPaths, DumpFolderNeedsItsEntryOnAndNamesAnotherModule) {
    qlk::set_time_source(qlk_test::fixed_time);
    qlk::support_state_t& state = qlk::engine_support_state();
    EXPECT_TRUE(qlk::dump_dir_path(state.log.data_dump, nullptr).empty());
    state.log.data_dump.level = 1;
    const fs::path dump = engine_logs_dir() / "DataDump" / "20240517";
    EXPECT_EQ(qlk::dump_dir_path(state.log.data_dump, nullptr), dump);

    qlk::support_env_t other;
    qlk::env_init(other);
    qlk::env_set_name(other, qlk::env_name, "host");
    qlk::env_set_name(other, qlk::env_name_path, "host");
    EXPECT_EQ(qlk::dump_dir_path(state.log.data_dump, &other), dump / "host");
    state.log.memory_dump.level = 1;
    EXPECT_EQ(qlk::dump_dir_path(state.log.memory_dump, nullptr),
              engine_logs_dir() / "MemoryDump" / "20240517");
    state.log.shared.level = 1;
    EXPECT_EQ(qlk::dump_dir_path(state.log.shared, nullptr),
              engine_logs_dir().parent_path() / "Shared" / "20240517");
    for (qlk::log_channel_t* c : {&state.log.data_dump, &state.log.memory_dump, &state.log.shared})
        c->level = 0;
}

TEST_F(SupportPaths, InjectionTakesOverTheHostsPlaceOnce) {
    qlk::support_env_t host;
    qlk::env_init(host);
    qlk::env_set_name(host, qlk::env_root, (m_root / "hostroot").string());
    qlk::env_set_name(host, qlk::env_name_path, "host");
    qlk::env_set_name(host, qlk::env_title_path, "Host");

    qlk::support_env_t module;
    qlk::env_init(module);
    qlk::env_set_name(module, qlk::env_name_path, "qlk");
    qlk::env_set_name(module, qlk::env_title_path, "nesting library");
    EXPECT_TRUE(qlk::env_inject(module, host));
    EXPECT_EQ(qlk::env_get_name(module, qlk::env_name_path), "host/qlk");
    EXPECT_EQ(qlk::env_get_name(module, qlk::env_title_path), "Host/nesting library");
    EXPECT_EQ(qlk::env_get_name(module, qlk::env_root), (m_root / "hostroot").string() + "/");
    EXPECT_EQ(qlk::env_logs_dir(module), m_root / "hostroot" / "Logs" / "host" / "qlk");

    qlk::env_set_name(host, qlk::env_name_path, "other");
    EXPECT_FALSE(qlk::env_inject(module, host));
    EXPECT_EQ(qlk::env_get_name(module, qlk::env_name_path), "host/qlk");
}

TEST_F(SupportPaths, StateInjectionChecksVersionSequenceAndMode) {
    qlk::support_state_t other;
    qlk::support_start(other);
    qlk::env_set_name(other.env, qlk::env_name, "host");
    qlk::support_state_t& own = qlk::engine_support_state();

    other.version = 5;
    EXPECT_EQ(qlk::support_inject(own, other), 0);
    other.version = qlk::support_state_version;
    EXPECT_EQ(qlk::support_inject(own, other), 1);  // sequence all ones: not below ours
    EXPECT_EQ(qlk::env_get_name(own.env, qlk::env_name), "qlk");
    other.sequence = 7;
    other.mode = 2;
    EXPECT_EQ(qlk::support_inject(own, other), 1);
    EXPECT_EQ(qlk::env_get_name(own.env, qlk::env_name), "qlk");
    other.mode = 0;
    EXPECT_EQ(qlk::support_inject(own, other), 1);
    EXPECT_EQ(qlk::env_get_name(own.env, qlk::env_name), "host");
    qlk::env_set_name(own.env, qlk::env_name, "qlk");
    qlk::env_set_name(own.env, qlk::env_name_path, "qlk");
    qlk::support_stop(other);
}

TEST(SupportStart, CountsNestedStarts) {
    qlk::support_state_t state;
    EXPECT_EQ(qlk::support_start(state), 1);
    EXPECT_EQ(state.version, 6u);
    EXPECT_EQ(state.sequence, 0xFFFFFFFFu);
    EXPECT_EQ(qlk::env_get_name(state.env, qlk::env_title), "clib");
    EXPECT_EQ(state.env.dir_names.size(), 8u);
    EXPECT_EQ(qlk::support_start(state), 0);
    EXPECT_EQ(qlk::support_stop(state), 0);
    EXPECT_EQ(qlk::support_stop(state), 1);
    EXPECT_EQ(qlk::support_stop(state), 0);
}

}  // namespace
