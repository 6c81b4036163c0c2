#include "engine/support/log_channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/support/support_state.h"
#include "engine/support/text.h"
#include "engine/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

int g_day = 17;

bool day_time(qlk::time_stamp_t& t) {
    qlk_test::fixed_time(t);
    t.day = static_cast<uint8_t>(g_day);
    return true;
}

std::string header(const char* date, const char* type) {
    return std::string("[GENERAL]\n\nDate = ") + date + "\nType = " + type + "\nApplication = qlk\n\n[LOG]\n\n";
}

class LogChannel : public qlk_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        g_day = 17;
        qlk::set_time_source(day_time);
        qlk::log_config_init(m_config, &qlk::engine_support_state().env);
    }
    void TearDown() override {
        for (qlk::log_channel_t* c : {&m_config.user, &m_config.trace, &m_config.debug})
            qlk::log_channel_release(*c);
        TempHome::TearDown();
    }
    std::string full_prefix() const {
        std::string tid;
        qlk::append_padded(tid, std::to_string(::gettid()), 6);
        return "2024.05.17 # 12:30:45:123 # qlk              # " + tid + " # __log          # ";
    }
    qlk::log_config_t m_config;
};

TEST_F(LogChannel, SwitchingOnWritesHeaderAndActivationLine) {
    ASSERT_TRUE(qlk::log_set_level(m_config.trace, 1));
    const fs::path file = engine_logs_dir() / "DebugLogs" / "2024_05_17.trace";
    EXPECT_EQ(m_config.trace.full_path, file);
    ASSERT_TRUE(qlk::log_write_line(m_config.trace, "hello"));
    EXPECT_EQ(qlk_test::read_bytes(file), header("2024.05.17", "debug log") + full_prefix() + "log activated\n" +
                                              full_prefix() + "hello\n");
}

TEST_F(LogChannel, UserLogHasTimeOnlyAndNoActivationLine) {
    ASSERT_TRUE(qlk::log_set_level(m_config.user, 2));
    ASSERT_TRUE(qlk::log_write_line(m_config.user, "placed"));
    EXPECT_EQ(qlk_test::read_bytes(engine_logs_dir() / "UserLogs" / "2024_05_17.user"),
              header("2024.05.17", "user log") + "12.30.45: placed\n");
}

TEST_F(LogChannel, NewDayGoesToANewFileWithItsOwnHeader) {
    ASSERT_TRUE(qlk::log_set_level(m_config.debug, 1));
    ASSERT_TRUE(qlk::log_write_line(m_config.debug, "first"));
    g_day = 18;
    ASSERT_TRUE(qlk::log_write_line(m_config.debug, "second"));
    const std::string second = qlk_test::read_bytes(engine_logs_dir() / "DebugLogs" / "2024_05_18.debug");
    EXPECT_EQ(second.rfind(header("2024.05.18", "advanced debug log"), 0), 0u);
    EXPECT_NE(second.find("second\n"), std::string::npos);
    EXPECT_EQ(qlk_test::read_bytes(engine_logs_dir() / "DebugLogs" / "2024_05_17.debug").find("second"),
              std::string::npos);
}

TEST_F(LogChannel, OffChannelWritesNothing) {
    EXPECT_FALSE(qlk::log_write_line(m_config.trace, "nothing"));
    EXPECT_FALSE(fs::exists(engine_logs_dir() / "DebugLogs"));
}

TEST_F(LogChannel, ChannelWithoutUsableFolderFallsBackOff) {
    qlk::support_env_t env;
    qlk::env_init(env);  // no name path: no logs folder
    qlk::log_config_t config;
    qlk::log_config_init(config, &env);
    EXPECT_FALSE(qlk::log_set_level(config.trace, 1));
    EXPECT_EQ(config.trace.level, 0);
}

}  // namespace
