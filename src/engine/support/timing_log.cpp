#include "engine/support/timing_log.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/support/files.h"
#include "engine/support/support_state.h"
#include "engine/support/text.h"
#include "engine/support/time_stamp.h"

namespace qlk {
namespace {

constexpr size_t note_capacity = 128;

const char* const library_event_names[lib_event_count] = {
    "attach", "global initializations", "detach", "global de-initializations",
    "stop nesting process", "import", "before execute", "execute", "nest"};

const char* const run_event_names[run_event_count] = {
    "nesting algorithm - draft complete engine",
    "nesting algorithm - draft engine",
    "nesting algorithm - complete engine",
    "nesting algorithm - engine",
    "nesting sbs - yes",
    "nesting sbs - no",
    "nesting length limit - yes",
    "nesting length limit - no",
    nullptr,  // the thread event, named from the run's counts
    "nesting procedure",
    "nesting preprocess",
    "update best callback",
    "thread end callback",
    "floating parts algorithm"};

std::mutex g_library_lock;
std::unique_ptr<timing_log_t> g_library_log;
std::atomic<bool> g_library_switch{false};

void indent(std::string& out, int depth) {
    for (int i = 0; i < depth; ++i)
        out += "|\t";
}

// "d / m / yyyy - h:m:s:ms", numbers without leading zeros.
void append_when(std::string& out) {
    time_stamp_t t;
    get_time_stamp(t);
    append_int(out, t.day);
    out += " / ";
    append_int(out, t.month);
    out += " / ";
    append_int(out, t.year);
    out += " - ";
    append_int(out, t.hour);
    out += ':';
    append_int(out, t.minute);
    out += ':';
    append_int(out, t.second);
    out += ':';
    append_int(out, t.millisecond);
}

bool valid_event(const timing_log_t& log, int event) {
    return event >= 0 && static_cast<size_t>(event) < log.events.size();
}

void refresh_library_log(bool on) {
    std::lock_guard guard(g_library_lock);
    if (on && !g_library_log)
        g_library_log = std::make_unique<timing_log_t>();
    if (!g_library_log)
        return;
    if (on && !g_library_log->created) {
        timing_log_setup(*g_library_log, lib_event_count, "lib");
        for (int e = 0; e < lib_event_count; ++e)
            timing_event_name(*g_library_log, e, library_event_names[e]);
    }
    std::lock_guard log_guard(g_library_log->lock);
    g_library_log->active = g_library_log->created && g_library_log->path_ok && on;
}

}  // namespace

void timing_log_setup(timing_log_t& log, int event_count, std::string_view base_name) {
    std::lock_guard guard(log.lock);
    log.created = true;
    log.depth = 0;
    log.events.assign(static_cast<size_t>(std::max(event_count, 0)), timing_event_t{});
    log.file_path = debug_file_path(make_stamped_name(base_name, "log"));
    log.path_ok = !log.file_path.empty();
    log.active = log.path_ok;
}

void timing_event_name(timing_log_t& log, int event, std::string_view text) {
    std::lock_guard guard(log.lock);
    if (valid_event(log, event))
        log.events[static_cast<size_t>(event)].name = std::string(text);
}

void timing_event_begin(timing_log_t& log, int event, std::string_view note, bool begin) {
    std::lock_guard guard(log.lock);
    if (!log.active || !valid_event(log, event))
        return;
    timing_event_t& e = log.events[static_cast<size_t>(event)];
    std::string line;
    indent(line, log.depth);
    if (begin) {
        line += "** ";
        line += e.name;
        line += " started at: ";
        append_when(line);
    } else {
        line += "@ ";
        line += e.name;
    }
    if (!note.empty()) {
        line += " [";
        line += note;
        line += ']';
    }
    line += '\n';
    append_to_file(log.file_path, line);
    if (begin)
        ++log.depth;
    e.start = std::chrono::steady_clock::now();
}

void timing_event_end(timing_log_t* log, int event, std::string_view note) {
    if (!log)
        return;
    std::lock_guard guard(log->lock);
    if (!log->active || !valid_event(*log, event))
        return;
    timing_event_t& e = log->events[static_cast<size_t>(event)];
    e.end = std::chrono::steady_clock::now();
    --log->depth;
    std::string text;
    if (!note.empty()) {
        indent(text, log->depth);
        text += "| @ ";
        text += note;
        text += '\n';
    }
    indent(text, log->depth);
    text += "+- ";
    text += e.name;
    text += " finished at: ";
    append_when(text);
    text += " [";
    append_fixed(text, std::chrono::duration<double>(e.end - e.start).count(), 6);
    text += " sec]\n";
    if (log->depth == 0)
        text += '\n';
    append_to_file(log->file_path, text);
}

void timing_log_destroy(timing_log_t& log) {
    std::lock_guard guard(log.lock);
    log.events.clear();
    log.created = false;
    log.active = false;
    log.path_ok = false;
    log.depth = 0;
    log.file_path.clear();
}

void run_timing_log_setup(timing_log_t& log, std::string_view marker_name, int workers, int groups) {
    timing_log_setup(log, run_event_count, marker_name.empty() ? "qlk_nesting" : marker_name);
    for (int e = 0; e < run_event_count; ++e)
        if (run_event_names[e])
            timing_event_name(log, e, run_event_names[e]);
    std::string thread = "nesting thread (";
    append_int(thread, workers);
    thread += " = ";
    append_int(thread, groups);
    thread += " x ";
    append_int(thread, groups != 0 ? workers / groups : 0);
    thread += ')';
    timing_event_name(log, run_event_thread, thread.substr(0, 63));
}

void set_library_timing_switch(bool on) { g_library_switch.store(on); }

bool library_timing_switch() { return g_library_switch.load(); }

timing_log_t* library_timing_log() {
    refresh_library_log(g_library_switch.load());
    std::lock_guard guard(g_library_lock);
    return g_library_log.get();
}

void library_timing_log_suspend() { refresh_library_log(false); }

void library_timing_log_destroy() {
    std::lock_guard guard(g_library_lock);
    g_library_log.reset();
}

void library_event_begin(library_event event, std::string_view note) {
    std::lock_guard guard(g_library_lock);
    if (g_library_log)
        timing_event_begin(*g_library_log, event, note, true);
}

void library_event_end(library_event event, std::string_view note) {
    std::lock_guard guard(g_library_lock);
    if (g_library_log)
        timing_event_end(g_library_log.get(), event, note.substr(0, note_capacity - 1));
}

}  // namespace qlk
