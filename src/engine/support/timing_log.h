#pragma once
// Timing logs: text files in the debug-information folder recording when
// named stages began and ended and how long they took, indented by nesting:
//   ** import started at: 17 / 5 / 2024 - 12:30:45:123
//   |	** before execute started at: ...
//   |	+- before execute finished at: ... [0.000120 sec]
//   +- import finished at: ... [0.004000 sec]
// Every line opens the file, appends and closes it; writes are serialised.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qlk {

struct timing_event_t {
    std::string name;
    std::chrono::steady_clock::time_point start{};
    std::chrono::steady_clock::time_point end{};
};

struct timing_log_t {
    bool created = false;
    bool active = false;  // every writer checks it
    std::vector<timing_event_t> events;  // by event number
    std::filesystem::path file_path;
    bool path_ok = false;
    int depth = 0;
    std::mutex lock;
};

// Fixes the file (time-stamped, base name and "log") and clears the events;
// the log is active when the file could be made.
void timing_log_setup(timing_log_t& log, int event_count, std::string_view base_name);
void timing_event_name(timing_log_t& log, int event, std::string_view text);
// With `begin` a begin line that raises the depth, else a mark line "@ name";
// both start the event's clock.
void timing_event_begin(timing_log_t& log, int event, std::string_view note = {}, bool begin = true);
// Nothing when the log is missing or inactive.
void timing_event_end(timing_log_t* log, int event, std::string_view note = {});
void timing_log_destroy(timing_log_t& log);

// The library log's events.
enum library_event : int {
    lib_event_attach,
    lib_event_global_init,
    lib_event_detach,
    lib_event_global_deinit,
    lib_event_stop_nesting,
    lib_event_import,
    lib_event_before_execute,
    lib_event_execute,
    lib_event_nest,
    lib_event_count
};

// The per-run log's events, for runs started with the run option on.
enum run_event : int {
    run_event_draft_complete_engine,
    run_event_draft_engine,
    run_event_complete_engine,
    run_event_engine,
    run_event_sbs_yes,
    run_event_sbs_no,
    run_event_length_limit_yes,
    run_event_length_limit_no,
    run_event_thread,
    run_event_procedure,
    run_event_preprocess,
    run_event_update_best,
    run_event_thread_end,
    run_event_floating_parts,
    run_event_count
};

// Sets up the log of one run, named after the marker ("qlk_nesting" for a
// marker without a name); the thread event reads
// "nesting thread (<workers> = <groups> x <workers / groups>)".
void run_timing_log_setup(timing_log_t& log, std::string_view marker_name, int workers, int groups);

// The value of set_engine_option: the library log is written while it is on.
void set_library_timing_switch(bool on);
bool library_timing_switch();
// Creates and sets up the library log ("lib") when the switch is on and
// makes it active by the switch; the log or nullptr when there is none.
timing_log_t* library_timing_log();
// Makes the library log inactive for a while without destroying it.
void library_timing_log_suspend();
// deinit: frees the library log; the next switch-on starts a new file.
void library_timing_log_destroy();
// Begins or ends a library event when the library log exists and is active;
// a note is cut to 127 characters.
void library_event_begin(library_event event, std::string_view note = {});
void library_event_end(library_event event, std::string_view note = {});

}  // namespace qlk
