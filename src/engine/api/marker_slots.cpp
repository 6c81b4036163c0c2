#include <new>

#include "engine/api/group_slots.h"
#include "engine/api/import_workspace.h"
#include "engine/api/slot_frame.h"
#include "engine/model/engine_params.h"
#include "engine/model/marker_dump_view.h"
#include "engine/model/marker_execute.h"
#include "engine/model/marker_import.h"
#include "engine/model/marker_settings.h"
#include "engine/support/support_state.h"
#include "engine/support/text.h"
#include "engine/support/timing_log.h"

namespace qlk {

namespace {

int get_version(int* version) {
    api_log(QLK_GET_VERSION, log_out{});
    *version = QLK_INTERFACE_VERSION;
    return QLK_OK;
}

int start_library() {
    library_timing_log();
    library_event_begin(lib_event_attach);
    library_event_begin(lib_event_global_init);
    const int status = library_init();
    library_event_end(lib_event_global_init);
    library_event_end(lib_event_attach);
    return status;
}

int init() {
    api_log(QLK_INIT);
    return start_library();
}

int init_ex() {
    api_log(QLK_INIT_EX);
    return start_library();
}

int deinit() {
    api_log(QLK_DEINIT);
    library_timing_log();
    library_event_begin(lib_event_detach);
    library_deinit();
    library_event_end(lib_event_detach);
    library_timing_log_destroy();
    return QLK_OK;
}

// ids 0-4: type 0 sub-kinds; 5-8: mirror flags; 9-12: marks; all of kind 0.
int create_predefined_groups(marker_t& m) {
    if (const int status = slot_reserve_groups(13))
        return status;
    int id = -1;
    for (int s = 0; s <= 4; ++s) {
        if (const int status = slot_add_group(1, s, &id))
            return status;
        if (id != s)
            return marker_fail(m, QLK_REFUSED);
        m.groups.items[id].kind = 0;
    }
    const struct { int (*slot)(int, int, int*); int flag; int id; } flags[] = {
        {slot_add_flag_group_a, 1, 5}, {slot_add_flag_group_a, 0, 6},
        {slot_add_flag_group_b, 1, 7}, {slot_add_flag_group_b, 0, 8}};
    for (const auto& f : flags) {
        if (const int status = f.slot(1, f.flag, &id))
            return status;
        if (id != f.id)
            return marker_fail(m, QLK_REFUSED);
        m.groups.items[id].kind = 0;
    }
    for (const auto& [type, flag] : {std::pair{6, 0}, std::pair{6, 1}, std::pair{7, 0}, std::pair{7, 1}}) {
        group_t* g = nullptr;
        if (group_container_append(m.groups, &g, &id) != 0)
            return marker_fail(m, QLK_OUT_OF_MEMORY);
        g->type = type;
        g->a = flag;
    }
    return m.groups.count == 13 ? QLK_OK : marker_fail(m, QLK_REFUSED);
}

int begin_marker() {
    api_log(QLK_BEGIN_MARKER);
    return engine_operation([](engine_t& e) -> int {
        e.search->wait_for_run();
        marker_reset(e.marker);
        run_context_reset(e.run_context);
        e.marker.begun = 1;
        return create_predefined_groups(e.marker);
    });
}

// The closing notes of the timing events: "<word> (<number>)".
std::string event_note(std::string word, int number) {
    word += " (";
    append_int(word, number);
    word += ')';
    return word;
}

int close_import(const char* word, int status) {
    library_event_end(lib_event_import, event_note(word, status));
    return status;
}

// The problem set-up: 1 built, 2 when the buffer levels were just scaled
// (set up again), 0 failed. The timing event closes with "<answer> (<stage>)",
// the stage 0 when the problem was never built, 1 when its check failed and
// 2 after it.
int execute_marker(engine_t& e, marker_t& m) {
    library_event_begin(lib_event_execute);
    bool built = false;
    try {
        built = e.search->build_problem(m);
    } catch (const std::bad_alloc&) {
        // The slot answers 2; the event still closes as a failed set-up.
        library_event_end(lib_event_execute, event_note("0", e.search->setup_stage()));
        throw;
    }
    int answer = built ? 1 : 0;
    if (problem_size_t size; built && e.search->problem_size(size) && adjust_buffer_levels(m, size))
        answer = 2;
    std::string number;
    append_int(number, answer);
    library_event_end(lib_event_execute, event_note(number, e.search->setup_stage()));
    return answer;
}

int execute() {
    api_log(QLK_EXECUTE);
    library_timing_log();
    library_event_begin(lib_event_import);
    bool admitted = false;
    const char* word = "invalid call";
    const int status = marker_operation([&](marker_t& m) -> int {
        admitted = true;
        engine_t& e = *library().engine;
        // The debug record decides the dump; the parameter file may set it.
        int32_t dump = debug_dump_flag(m);
        if (parameter_holder* params = e.search->parameters()) {
            load_debug_parameters(*params, m);
            dump = params->debug.dump_dat_file;
        }
        if (dump) {
            const marker_dump_t view = make_marker_dump(m);
            if (const auto path = marker_dump_path(view.name); !path.empty())
                dump_marker(view, path);
        }
        word = "before execute";
        library_event_begin(lib_event_before_execute);
        const char* failed_step = "";
        const int prepared = before_execute(m, e.import->scanner, &failed_step);
        library_event_end(lib_event_before_execute, prepared ? failed_step : "");
        if (prepared)
            return marker_fail(m, prepared);
        word = "execute";
        int answer = execute_marker(e, m);
        // Scaled buffer levels change the outlines: the set-up runs once more.
        if (answer == 2)
            answer = execute_marker(e, m);
        if (answer != 1)
            return marker_fail(m, QLK_REFUSED);
        word = "marker";
        if (const int rows = build_result_rows(m, e.run_context))
            return marker_fail(m, rows);
        m.executed = 1;
        return QLK_OK;
    });
    if (status == QLK_OK) {
        library_event_end(lib_event_import);
        return status;
    }
    return close_import(admitted ? word : "invalid call", status);
}

int slot_set_marker_name_utf8(const char* text) {
    api_log(QLK_SET_MARKER_NAME_UTF8);
    return engine_operation([&](engine_t& e) -> int {
        set_marker_name_utf8(e.marker, text ? utf8_to_utf16(text) : std::u16string{});
        return QLK_OK;
    });
}

int slot_set_marker_name(const char16_t* text) {
    api_log(QLK_SET_MARKER_NAME);
    return engine_operation([&](engine_t& e) -> int {
        set_marker_name(e.marker, text);
        return QLK_OK;
    });
}

int set_overlap(int v) {
    api_log(QLK_SET_OVERLAP, v);
    return marker_operation([&](marker_t& m) -> int {
        for (int level = 0; level < 3; ++level) {
            // Each level passes the whole admission test again.
            if (const int status = level == 0 ? 0 : marker_admission(m))
                return status;
            if (const int status = settings_set_overlap_level(m, level, v))
                return status;
        }
        return QLK_OK;
    });
}

template <int Slot, int Level>
int set_overlap_level(int v) {
    api_log(Slot, v);
    return marker_operation([&](marker_t& m) -> int { return settings_set_overlap_level(m, Level, v); });
}

int set_buffer(int b, int flag) {
    api_log(QLK_SET_BUFFER, b, flag);
    return marker_operation([&](marker_t& m) -> int { return settings_set_buffer_all(m, b, flag); });
}

int set_buffer_0(int b, int flag) {
    api_log(QLK_SET_BUFFER_0, b, flag);
    return marker_operation([&](marker_t& m) -> int { return settings_set_buffer_level(m, 0, b, flag, true); });
}

template <int Slot, int Level>
int set_buffer_level(int b) {
    api_log(Slot, b);
    return marker_operation([&](marker_t& m) -> int { return settings_set_buffer_level(m, Level, b, 0, false); });
}

int set_gap_options(int a, int b, int g) {
    api_log(QLK_SET_GAP_OPTIONS, a, b, g);
    return marker_operation([&](marker_t& m) -> int { return settings_set_gap_options(m, a, b, g); });
}

int set_search_mode(int mode) {
    api_log(QLK_SET_SEARCH_MODE, mode);
    return marker_operation([&](marker_t& m) -> int { return settings_set_search_mode(m, mode); });
}

int set_search_level(int level) {
    api_log(QLK_SET_SEARCH_LEVEL, level);
    return marker_operation([&](marker_t& m) -> int { return settings_set_search_level(m, level); });
}

int set_rotation_range(int flag, double angle_1, double angle_2) {
    api_log(QLK_SET_ROTATION_RANGE, flag, angle_1, angle_2);
    return marker_operation([&](marker_t& m) -> int { return settings_set_rotation_range(m, flag, angle_1, angle_2); });
}

int add_tilt_range(double from, double to, int steps) {
    api_log(QLK_ADD_TILT_RANGE, from, to, steps);
    return marker_operation([&](marker_t& m) -> int { return settings_add_tilt_range(m, from, to, steps); });
}

int set_engine_option(int v) {
    api_log(QLK_SET_ENGINE_OPTION, v);
    set_library_timing_switch(v != 0);
    return QLK_OK;
}

int set_api_call_log(int flag) {
    const api_log_hooks& h = installed_api_log_hooks();
    if (h.set_enabled)
        h.set_enabled(flag);
    return QLK_OK;
}

// A switch that outlives the marker: any marker state, no sticky error; a
// value outside 0..high is refused and changes nothing.
template <int Slot, int High, int32_t& (*Field)(engine_t&)>
int set_engine_switch(int value) {
    api_log(Slot, value);
    return engine_operation([&](engine_t& e) -> int {
        if (static_cast<unsigned>(value) > High)
            return QLK_INVALID_ARGUMENT;
        Field(e) = value;
        return QLK_OK;
    });
}

int32_t& validation_level_of(engine_t& e) { return e.marker.validation_level; }
int32_t& dump_flag_of(engine_t& e) { return e.marker.dump_flag; }
int32_t& run_log_switch_of(engine_t& e) { return e.run_context.run_log_on; }

int slot_get_last_error_text(char* buffer, int* size) {
    return engine_operation([&](engine_t& e) -> int { return get_last_error_text(e.marker, buffer, size); });
}

}  // namespace

void fill_marker_slots(qlk_op_t* t) {
    t[QLK_GET_VERSION] = as_op(get_version);
    t[QLK_INIT] = as_op(init);
    t[QLK_INIT_EX] = as_op(init_ex);
    t[QLK_DEINIT] = as_op(deinit);
    t[QLK_BEGIN_MARKER] = as_op(begin_marker);
    t[QLK_EXECUTE] = as_op(execute);
    t[QLK_SET_MARKER_NAME_UTF8] = as_op(slot_set_marker_name_utf8);
    t[QLK_SET_MARKER_NAME] = as_op(slot_set_marker_name);
    t[QLK_SET_OVERLAP] = as_op(set_overlap);
    t[QLK_SET_OVERLAP_0] = as_op(set_overlap_level<QLK_SET_OVERLAP_0, 0>);
    t[QLK_SET_OVERLAP_1] = as_op(set_overlap_level<QLK_SET_OVERLAP_1, 1>);
    t[QLK_SET_OVERLAP_2] = as_op(set_overlap_level<QLK_SET_OVERLAP_2, 2>);
    t[QLK_SET_BUFFER] = as_op(set_buffer);
    t[QLK_SET_BUFFER_0] = as_op(set_buffer_0);
    t[QLK_SET_BUFFER_1] = as_op(set_buffer_level<QLK_SET_BUFFER_1, 1>);
    t[QLK_SET_BUFFER_2] = as_op(set_buffer_level<QLK_SET_BUFFER_2, 2>);
    t[QLK_SET_GAP_OPTIONS] = as_op(set_gap_options);
    t[QLK_SET_SEARCH_MODE] = as_op(set_search_mode);
    t[QLK_SET_SEARCH_LEVEL] = as_op(set_search_level);
    t[QLK_SET_ROTATION_RANGE] = as_op(set_rotation_range);
    t[QLK_ADD_TILT_RANGE] = as_op(add_tilt_range);
    t[QLK_SET_ENGINE_OPTION] = as_op(set_engine_option);
    t[QLK_SET_API_CALL_LOG] = as_op(set_api_call_log);
    t[QLK_SET_VALIDATION_LEVEL] = as_op(set_engine_switch<QLK_SET_VALIDATION_LEVEL, 2, validation_level_of>);
    t[QLK_SET_DUMP_DATA] = as_op(set_engine_switch<QLK_SET_DUMP_DATA, 1, dump_flag_of>);
    t[QLK_GET_LAST_ERROR_TEXT] = as_op(slot_get_last_error_text);
    t[QLK_SET_RUN_OPTION] = as_op(set_engine_switch<QLK_SET_RUN_OPTION, 1, run_log_switch_of>);
}

}  // namespace qlk
