#include "engine/support/timing_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

const std::string when = " 17 / 5 / 2024 - 12:30:45:123";

// Elapsed times ("[0.000012 sec]") become "[T sec]".
std::string without_elapsed(const std::string& text) {
    std::string out;
    size_t i = 0;
    for (size_t end; (end = text.find(" sec]", i)) != std::string::npos; i = end + 5) {
        const size_t open = text.rfind('[', end);
        out += text.substr(i, open - i);
        const std::string seconds = text.substr(open + 1, end - open - 1);
        const size_t point = seconds.find('.');
        const bool ok = point != std::string::npos && point > 0 && seconds.size() - point == 7 &&
                        seconds.find_first_not_of("0123456789.") == std::string::npos;
        out += ok ? "[T sec]" : text.substr(open, end + 5 - open);
    }
    return out + text.substr(i);
}

class TimingLog : public qlk_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        qlk::set_time_source(qlk_test::fixed_time);
    }
    void TearDown() override {
        qlk::library_timing_log_destroy();
        qlk::set_library_timing_switch(false);
        TempHome::TearDown();
    }
};

TEST_F(TimingLog, SwitchedOffThereIsNoLogAndNoFile) {
    EXPECT_EQ(qlk::library_timing_log(), nullptr);
    qlk::library_event_begin(qlk::lib_event_attach);
    qlk::library_event_end(qlk::lib_event_attach);
    EXPECT_FALSE(fs::exists(state_dir()));
}

TEST_F(TimingLog, NestedEventsAreIndentedByDepth) {
    qlk::set_library_timing_switch(true);
    qlk::timing_log_t* log = qlk::library_timing_log();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->file_path,
              debug_info_dir() / (qlk::get_program_file_name() + "__2024_05_17__12.30.45.123__lib.log"));
    qlk::library_event_begin(qlk::lib_event_attach);
    qlk::library_event_begin(qlk::lib_event_global_init);
    qlk::library_event_end(qlk::lib_event_global_init);
    qlk::library_event_end(qlk::lib_event_attach);
    qlk::library_event_begin(qlk::lib_event_detach);
    qlk::library_event_begin(qlk::lib_event_global_deinit);
    qlk::library_event_begin(qlk::lib_event_stop_nesting);
    qlk::library_event_end(qlk::lib_event_stop_nesting, "nesting stoppped");
    qlk::library_event_end(qlk::lib_event_global_deinit);
    qlk::library_event_end(qlk::lib_event_detach);
    EXPECT_EQ(without_elapsed(qlk_test::read_bytes(log->file_path)),
              "** attach started at:" + when + "\n"
              "|\t** global initializations started at:" + when + "\n"
              "|\t+- global initializations finished at:" + when + " [T sec]\n"
              "+- attach finished at:" + when + " [T sec]\n"
              "\n"
              "** detach started at:" + when + "\n"
              "|\t** global de-initializations started at:" + when + "\n"
              "|\t|\t** stop nesting process started at:" + when + "\n"
              "|\t|\t| @ nesting stoppped\n"
              "|\t|\t+- stop nesting process finished at:" + when + " [T sec]\n"
              "|\t+- global de-initializations finished at:" + when + " [T sec]\n"
              "+- detach finished at:" + when + " [T sec]\n"
              "\n");
}

TEST_F(TimingLog, SuspendedLibraryLogWritesNothingUntilTheSwitchIsReadAgain) {
    qlk::set_library_timing_switch(true);
    qlk::timing_log_t* log = qlk::library_timing_log();
    ASSERT_NE(log, nullptr);
    qlk::library_event_begin(qlk::lib_event_nest);
    qlk::library_timing_log_suspend();
    qlk::library_event_begin(qlk::lib_event_import);
    EXPECT_EQ(qlk::library_timing_log(), log);
    qlk::library_event_end(qlk::lib_event_nest, "a note longer than the buffer " + std::string(200, 'x'));
    const std::string text = without_elapsed(qlk_test::read_bytes(log->file_path));
    EXPECT_EQ(text, "** nest started at:" + when + "\n| @ a note longer than the buffer " + std::string(97, 'x') +
                        "\n+- nest finished at:" + when + " [T sec]\n\n");
}

TEST_F(TimingLog, RunLogIsNamedAfterItsMarkerAndWritesMarks) {
    qlk::timing_log_t log;
    qlk::timing_log_setup(log, 2, "../../x");
    ASSERT_TRUE(log.active);
    EXPECT_EQ(log.file_path.parent_path(), debug_info_dir());
    EXPECT_EQ(log.file_path.filename().string(),
              qlk::get_program_file_name() + "__2024_05_17__12.30.45.123__.._.._x.log");
    qlk::timing_event_name(log, 0, "nesting thread (8 = 2 x 4)");
    qlk::timing_event_name(log, 1, "engine variant");
    qlk::timing_event_begin(log, 0);
    qlk::timing_event_begin(log, 1, "side by side", false);
    qlk::timing_event_end(&log, 0);
    qlk::timing_event_end(nullptr, 0);
    EXPECT_EQ(without_elapsed(qlk_test::read_bytes(log.file_path)),
              "** nesting thread (8 = 2 x 4) started at:" + when + "\n"
              "|\t@ engine variant [side by side]\n"
              "+- nesting thread (8 = 2 x 4) finished at:" + when + " [T sec]\n\n");
    qlk::timing_log_destroy(log);
    EXPECT_FALSE(log.active);
}

TEST_F(TimingLog, WorkersWritingAtOnceKeepWholeLinesAndDepth) {
    qlk::timing_log_t log;
    qlk::timing_log_setup(log, 1, "run");
    qlk::timing_event_name(log, 0, "update best callback");
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&log] {
            for (int i = 0; i < 50; ++i) {
                qlk::timing_event_begin(log, 0, "eff: 0.812; placed: 40");
                qlk::timing_event_end(&log, 0);
            }
        });
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(log.depth, 0);
    const std::string text = qlk_test::read_bytes(log.file_path);
    size_t begins = 0, ends = 0;
    for (size_t at = 0; (at = text.find("** update best callback started at:", at)) != std::string::npos; ++at)
        ++begins;
    for (size_t at = 0; (at = text.find("+- update best callback finished at:", at)) != std::string::npos; ++at)
        ++ends;
    EXPECT_EQ(begins, 200u);
    EXPECT_EQ(ends, 200u);
}

}  // namespace

TEST_F(TimingLog, RunLogNamesItsEventsAndFallsBackToTheDefaultStem) {
    struct Row {
        const char* marker;
        int workers, groups;
        const char* stem;
        const char* thread;
    };
    for (const Row& r : {Row{"", 8, 2, "qlk_nesting", "nesting thread (8 = 2 x 4)"},
                         Row{"jacket", 6, 1, "jacket", "nesting thread (6 = 1 x 6)"}}) {
        SCOPED_TRACE(r.stem);
        qlk::timing_log_t log;
        qlk::run_timing_log_setup(log, r.marker, r.workers, r.groups);
        ASSERT_TRUE(log.active);
        EXPECT_EQ(log.file_path.filename().string(),
                  qlk::get_program_file_name() + "__2024_05_17__12.30.45.123__" + r.stem + ".log");
        ASSERT_EQ(log.events.size(), 14u);
        EXPECT_EQ(log.events[qlk::run_event_thread].name, r.thread);
        EXPECT_EQ(log.events[0].name, "nesting algorithm - draft complete engine");
        EXPECT_EQ(log.events[qlk::run_event_length_limit_no].name, "nesting length limit - no");
        EXPECT_EQ(log.events[qlk::run_event_update_best].name, "update best callback");
        EXPECT_EQ(log.events[13].name, "floating parts algorithm");
        qlk::timing_log_destroy(log);
    }
}
