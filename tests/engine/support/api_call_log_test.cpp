#include "engine/support/api_call_log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

class ApiCallLog : public qlk_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        qlk::set_time_source(qlk_test::fixed_time);
    }
    void TearDown() override {
        qlk::api_call_log_release();
        TempHome::TearDown();
    }
    // The log with every counter value replaced by C.
    std::string log_text() const {
        std::string out;
        for (const std::string& value : split_counters(qlk_test::read_bytes(qlk::api_call_log_path())))
            out += value.empty() ? "#C" : value;
        return out;
    }
    // Splits "#123$4|i..." into "" (for each counter) and the rest between them.
    static std::vector<std::string> split_counters(const std::string& text) {
        std::vector<std::string> parts;
        for (size_t i = 0; i < text.size();) {
            if (text[i] == '#') {
                size_t j = i + 1;
                while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                    ++j;
                parts.emplace_back();
                i = j;
                continue;
            }
            const size_t next = text.find('#', i);
            parts.push_back(text.substr(i, next - i));
            i = next == std::string::npos ? text.size() : next;
        }
        return parts;
    }
};

TEST_F(ApiCallLog, OffBeforeTheFirstSwitchOnWritesNothing) {
    qlk::api_call_log_switch(0);
    EXPECT_FALSE(qlk::api_call_log_enabled());
    qlk::api_log_call(4);
    EXPECT_TRUE(qlk::api_call_log_path().empty());
    EXPECT_FALSE(fs::exists(state_dir()));
}

TEST_F(ApiCallLog, RecordsFollowOneAnotherOnOneLine) {
    qlk::api_call_log_switch(1);
    const fs::path path = qlk::api_call_log_path();
    EXPECT_EQ(path.parent_path(), debug_info_dir());
    EXPECT_EQ(path.filename().string(),
              qlk::get_program_file_name() + "__2024_05_17__12.30.45.123__qlkicall.log");

    const int overlap = 200;
    qlk::api_log_call(51);
    qlk::api_log_argument(&overlap, 1, 0, 0, 'i');
    qlk::api_log_call(0);
    qlk::api_log_argument(nullptr, 0, 0, 0, 'o');
    const int xy[8] = {0, 0, 1000, 0, 1000, -500, 0, -500};
    const int count = 4, type = 0;
    qlk::api_log_call(9);
    qlk::api_log_argument(xy, 8, 0, 1, 'i');
    qlk::api_log_argument(&count, 1, 0, 0, 'i');
    qlk::api_log_argument(&type, 1, 0, 0, 'i');
    qlk::api_log_argument(nullptr, 0, 0, 0, 'o');
    const double angles[2] = {1.5, -0.25};
    const double as_double = 0.1f;
    const int zero = 0;
    qlk::api_log_call(20);
    qlk::api_log_argument(angles, 2, 3, 1, 'i');
    qlk::api_log_argument(&as_double, 1, 2, 0, 'i');
    qlk::api_log_argument(nullptr, 5, 0, 1, 'i');
    qlk::api_log_argument(&zero, 1, 4, 0, 'i');
    qlk::api_log_argument(&count, 1, 5, 0, 'i');
    qlk::api_log_argument(nullptr, 0, 5, 0, 'o');
    qlk::api_log_argument(&count, 1, 1, 0, 'i');

    EXPECT_EQ(log_text(),
              "#C$51|i|0|0|1|200"
              "#C$0|o|0|0|0"
              "#C$9|i|0|1|8|0|0|1000|0|1000|-500|0|-500|i|0|0|1|4|i|0|0|1|0|o|0|0|0"
              "#C$20|i|3|1|2|1.500000|-0.250000|i|2|0|1|0.100000|i|0|1|0|i|4|0|1|0|i|5|0|1|4"
              "|o|5|0|0|i|1|0|1");
}

TEST_F(ApiCallLog, SwitchingOffAndOnAppendsToTheSameFile) {
    qlk::api_call_log_switch(1);
    const fs::path path = qlk::api_call_log_path();
    qlk::api_log_call(4);
    qlk::api_call_log_switch(0);
    qlk::api_log_call(5);
    qlk::set_time_source(nullptr);
    qlk::api_call_log_switch(1);
    qlk::api_log_call(6);
    EXPECT_EQ(qlk::api_call_log_path(), path);
    const std::string text = qlk_test::read_bytes(path);
    EXPECT_EQ(log_text(), "#C$4#C$6");
    const size_t second = text.find('#', 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LE(std::stoll(text.substr(1)), std::stoll(text.substr(second + 1)));
}

}  // namespace
