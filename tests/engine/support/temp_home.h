#pragma once
// Runs a test in a private HOME and XDG_STATE_HOME with the engine's support
// state attached, so nothing reaches the real home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/support/files.h"
#include "engine/support/support_state.h"
#include "engine/support/time_stamp.h"

namespace qlk_test {

// 17 May 2024, 12:30:45.123 local time.
inline bool fixed_time(qlk::time_stamp_t& t) {
    t = {};
    t.year = 2024;
    t.month = 5;
    t.day = 17;
    t.weekday = 5;
    t.hour = 12;
    t.minute = 30;
    t.second = 45;
    t.millisecond = 123;
    return true;
}

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qlk_support_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        save_env("HOME", m_old_home);
        save_env("XDG_STATE_HOME", m_old_state);
        setenv("HOME", (m_root / "home").c_str(), 1);
        setenv("XDG_STATE_HOME", state_dir().c_str(), 1);
        qlk::engine_support_attach();
        // The state may outlive one test when something else attached it too.
        qlk::env_set_name(qlk::engine_support_state().env, qlk::env_root, "");
    }

    void TearDown() override {
        qlk::set_time_source(nullptr);
        qlk::engine_support_detach();
        restore_env("HOME", m_old_home);
        restore_env("XDG_STATE_HOME", m_old_state);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    std::filesystem::path state_dir() const { return m_root / "state"; }
    // <state>/<program>/Logs/qlk
    std::filesystem::path engine_logs_dir() const {
        return state_dir() / qlk::get_program_file_name() / "Logs" / "qlk";
    }
    // The debug-information folder on the fixed date.
    std::filesystem::path debug_info_dir() const {
        return engine_logs_dir() / "DataDump" / "20240517" / "debug_info";
    }

    std::filesystem::path m_root;

private:
    static void save_env(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name))
            slot = v;
    }
    static void restore_env(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }

    std::optional<std::string> m_old_home;
    std::optional<std::string> m_old_state;
};

}  // namespace qlk_test
