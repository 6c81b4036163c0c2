#include <cmath>

#include "engine/api/slot_frame.h"
#include "engine/compact/placement_state.h"
#include "engine/support/text.h"

namespace qlk {

namespace {

bool executed(const engine_t& e) {
    return e.marker.begun && e.marker.executed && !e.marker.sticky_error;
}

// An operation on the rows of the executed marker.
template <class F>
int executed_operation(F&& body) noexcept {
    return engine_operation([&](engine_t& e) -> int { return executed(e) ? body(e) : QLK_REFUSED; });
}

result_row_t* plain_row(engine_t& e, int r) {
    if (r < 0 || r >= e.run_context.stencil_rows || r >= e.run_context.row_count)
        return nullptr;
    return &e.run_context.rows[r];
}

const stencil_t& row_stencil(const engine_t& e, int r) {
    return e.marker.stencils.records[r];
}

int check_executed() {
    api_log(QLK_CHECK_EXECUTED);
    return executed_operation([](engine_t&) -> int { return QLK_OK; });
}

int check_executed_alt() {
    api_log(QLK_CHECK_EXECUTED_ALT);
    return executed_operation([](engine_t&) -> int { return QLK_OK; });
}

int select_row_instance(engine_t& e, int r, int i) {
    result_row_t* row = plain_row(e, r);
    if (!row || r >= e.marker.stencils.count)
        return QLK_INVALID_ARGUMENT;
    const stencil_t& s = row_stencil(e, r);
    if (i < -2 || i >= s.instance_count)
        return QLK_INVALID_ARGUMENT;
    row->selection = i;
    if (i >= 0) {
        const int32_t n = s.instances[i].shape_count;
        if (row->placements.capacity < n && !array_reserve_exact(row->placements, n))
            return QLK_OUT_OF_MEMORY;
        for (int32_t k = row->placements.count; k < n; ++k)
            row->placements.items[k] = fresh_placement();
        row->placements.count = n;
    }
    return QLK_OK;
}

int select_stencil_instance(int r, int i) {
    api_log(QLK_SELECT_STENCIL_INSTANCE, r, i);
    return executed_operation([&](engine_t& e) -> int { return select_row_instance(e, r, i); });
}

int clear_stencil_selection(int r) {
    api_log(QLK_CLEAR_STENCIL_SELECTION, r);
    return executed_operation([&](engine_t& e) -> int { return select_row_instance(e, r, -2); });
}

int unselect_stencil(int r) {
    api_log(QLK_UNSELECT_STENCIL, r);
    return executed_operation([&](engine_t& e) -> int { return select_row_instance(e, r, -1); });
}

int set_stencil_value(int r, int v) {
    api_log(QLK_SET_STENCIL_VALUE, r, v);
    return executed_operation([&](engine_t& e) -> int {
        result_row_t* row = plain_row(e, r);
        if (!row || v < 0)
            return QLK_INVALID_ARGUMENT;
        row->value = v;
        return QLK_OK;
    });
}

placement_t* row_record(engine_t& e, int r, int j) {
    result_row_t* row = plain_row(e, r);
    if (!row || row->selection < 0 || j < 0 || j >= row->placements.count)
        return nullptr;
    return &row->placements.items[j];
}

int set_instance_placement(int r, int j, int present, int placed, int x, int y, double angle, double angle_extra,
                           int flip_x, int flip_y, int mark_a, int mark_b) {
    api_log(QLK_SET_INSTANCE_PLACEMENT, r, j, present, placed, x, y, angle, angle_extra, flip_x, flip_y, mark_a,
            mark_b);
    return executed_operation([&](engine_t& e) -> int {
        placement_t* p = row_record(e, r, j);
        if (!p)
            return QLK_INVALID_ARGUMENT;
        p->present = present;
        if (present != 0) {
            p->placed = placed;
            p->x = x;
            p->y = y;
            p->angle = angle;
            p->angle_extra = angle_extra;
            p->flip_x = flip_x;
            p->flip_y = flip_y;
            p->mark_a = mark_a;
            p->mark_b = mark_b;
            p->link = -1;
        }
        return QLK_OK;
    });
}

int set_instance_flag(int r, int j, int value) {
    api_log(QLK_SET_INSTANCE_FLAG, r, j, value);
    return executed_operation([&](engine_t& e) -> int {
        placement_t* p = row_record(e, r, j);
        if (!p)
            return QLK_INVALID_ARGUMENT;
        p->placed = value;
        return QLK_OK;
    });
}

int set_instance_placement_ex(int r, int j, int a, int k, double step, int n, double offset, int b) {
    api_log(QLK_SET_INSTANCE_PLACEMENT_EX, r, j, a, k, step, n, offset, b);
    return executed_operation([&](engine_t& e) -> int {
        placement_t* p = row_record(e, r, j);
        if (!p)
            return QLK_INVALID_ARGUMENT;
        p->ext_a = a;
        p->ext_index = k;
        p->ext_step = step;
        p->ext_count = n;
        p->ext_offset = offset;
        p->ext_b = b;
        const bool z = std::fabs(step) < 0.000001;
        const bool ok = (k == 0) == z && k >= 0 && (k == 0 || k < n) && offset > -0.000001 && (z || offset < step);
        return ok ? QLK_OK : QLK_INVALID_ARGUMENT;
    });
}

int unplace_instance(int r, int j) {
    api_log(QLK_UNPLACE_INSTANCE, r, j);
    return executed_operation([&](engine_t& e) -> int {
        placement_t* p = row_record(e, r, j);
        if (!p)
            return QLK_INVALID_ARGUMENT;
        p->present = 0;
        return QLK_OK;
    });
}

int unplace_instance_alt(int r, int j) {
    api_log(QLK_UNPLACE_INSTANCE_ALT, r, j);
    return executed_operation([&](engine_t& e) -> int {
        placement_t* p = row_record(e, r, j);
        if (!p)
            return QLK_INVALID_ARGUMENT;
        placement_t fresh = fresh_placement();
        fresh.ext_a = p->ext_a;
        fresh.ext_index = p->ext_index;
        fresh.ext_step = p->ext_step;
        fresh.ext_count = p->ext_count;
        fresh.ext_offset = p->ext_offset;
        fresh.ext_b = p->ext_b;
        *p = fresh;
        return QLK_OK;
    });
}

int get_main_fabric_width(int* width) {
    api_log(QLK_GET_MAIN_FABRIC_WIDTH, log_out{});
    return executed_operation([&](engine_t& e) -> int {
        if (!width)
            return QLK_INVALID_ARGUMENT;
        *width = e.marker.fabrics.width;
        return QLK_OK;
    });
}

int get_stencil_count(int* count) {
    api_log(QLK_GET_STENCIL_COUNT, log_out{});
    return executed_operation([&](engine_t& e) -> int {
        if (!count)
            return QLK_INVALID_ARGUMENT;
        *count = e.run_context.stencil_rows;
        return QLK_OK;
    });
}

// The record a source names: null picks `fallback`; anything else than the
// run context or the best result is refused.
const run_context_t* source_record(engine_t& e, qlk_result_source_t source, bool null_is_run_context) {
    run_context_t& best = e.search->best_result();
    if (!source)
        return null_is_run_context ? &e.run_context : &best;
    if (source == &e.run_context)
        return &e.run_context;
    if (source == &best)
        return &best;
    return nullptr;
}

const result_row_t* source_row(engine_t& e, const run_context_t& rec, int r) {
    if (r < 0 || r >= e.run_context.stencil_rows || r >= rec.row_count || rec.rows[r].index != r)
        return nullptr;
    return &rec.rows[r];
}

int get_stencil_result(qlk_result_source_t source, int r, int* selection, int* count) {
    api_log(QLK_GET_STENCIL_RESULT, log_context{}, r, log_out{}, log_out{});
    return executed_operation([&](engine_t& e) -> int {
        const run_context_t* rec = source_record(e, source, true);
        const result_row_t* row = rec ? source_row(e, *rec, r) : nullptr;
        if (!row || !selection)
            return QLK_INVALID_ARGUMENT;
        *selection = row->selection;
        if (count && row->selection >= 0)
            *count = row->placements.count;
        return QLK_OK;
    });
}

int get_instance_result(qlk_result_source_t source, int r, int j, int* present, int* placed, int* x, int* y,
                        double* angle, double* angle_extra, int* flip_x, int* flip_y, int* mark_a, int* mark_b) {
    api_log(QLK_GET_INSTANCE_RESULT, log_context{}, r, j, log_out{}, log_out{}, log_out{}, log_out{}, log_out{},
            log_out{}, log_out{}, log_out{}, log_out{}, log_out{});
    return executed_operation([&](engine_t& e) -> int {
        const run_context_t* rec = source_record(e, source, true);
        const result_row_t* row = rec ? source_row(e, *rec, r) : nullptr;
        if (!row || j < 0 || row->selection < 0 || j >= row->placements.count)
            return QLK_INVALID_ARGUMENT;
        const placement_t& p = row->placements.items[j];
        if (present)
            *present = p.present;
        if (p.present == 0)
            return QLK_OK;
        if (placed)
            *placed = p.placed;
        if (x)
            *x = p.x;
        if (y)
            *y = p.y;
        if (angle)
            *angle = p.angle;
        if (angle_extra)
            *angle_extra = p.angle_extra;
        if (flip_x)
            *flip_x = p.flip_x;
        if (flip_y)
            *flip_y = p.flip_y;
        if (mark_a)
            *mark_a = p.mark_a;
        if (mark_b)
            *mark_b = p.mark_b;
        return QLK_OK;
    });
}

int get_marker_result(qlk_result_source_t source, int* part_total, int* placed_rows, int* used_length,
                      double* efficiency) {
    api_log(QLK_GET_MARKER_RESULT, log_context{}, log_out{}, log_out{}, log_out{}, log_out{});
    return executed_operation([&](engine_t& e) -> int {
        const run_context_t* rec = source_record(e, source, false);
        if (!rec)
            return QLK_INVALID_ARGUMENT;
        if (part_total)
            *part_total = rec->part_total;
        if (placed_rows)
            *placed_rows = rec->placed_rows;
        if (used_length)
            *used_length = rec->used_length;
        if (efficiency)
            *efficiency = rec->efficiency;
        return QLK_OK;
    });
}

int get_result_arrays(qlk_result_source_t source, const int** list, int* count) {
    api_log(QLK_GET_RESULT_ARRAYS, log_context{}, log_int_out_pointer{list}, log_out{});
    return executed_operation([&](engine_t& e) -> int {
        const run_context_t* rec = source_record(e, source, false);
        if (!rec)
            return QLK_INVALID_ARGUMENT;
        const bool any = rec->row_order.count > 0;
        if (list)
            *list = any ? rec->row_order.items : nullptr;
        if (count)
            *count = any ? rec->row_order.count : 0;
        return QLK_OK;
    });
}

void clear_run_parameters(run_context_t& rc) {
    rc.untimed = rc.target_active = rc.target_value = rc.target_count = 0;
    rc.seconds = 0;
    rc.mode = 0;
    rc.threshold = 0;
    for (int32_t& w : rc.pass_options)
        w = 0;
}

run_settings settings_of(const run_context_t& rc) {
    run_settings s;
    s.untimed = rc.untimed;
    s.mode = rc.mode;
    s.seconds = rc.seconds;
    s.timed = rc.untimed ? 0 : 1;
    s.target_active = rc.target_active;
    s.target_value = rc.target_value;
    s.target_count = rc.target_count;
    s.threshold = rc.threshold;
    return s;
}

int run_pass_of(engine_t& e, const pass_request& request) {
    return e.search->run_pass(request, e.run_context) == 0 ? QLK_OK : QLK_REFUSED;
}

int run_aux_pass_with_callback(int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
    api_log(QLK_RUN_AUX_PASS_WITH_CALLBACK, a1, a2, a3, a4, a5, a6, a7);
    return executed_operation([&](engine_t& e) -> int {
        clear_run_parameters(e.run_context);
        const int32_t w[] = {a1, a2, a3, a4, a5, a6, a7};
        for (int i = 0; i < 7; ++i)
            e.run_context.pass_options[i] = w[i];
        return run_pass_of(e, pass_request{pass_kind::auxiliary});
    });
}

int run_aux_pass(int b1, int b2, int b3, int b4, int b5, int b6, int b7, int b8) {
    api_log(QLK_RUN_AUX_PASS, b1, b2, b3, b4, b5, b6, b7, b8);
    return executed_operation([&](engine_t& e) -> int {
        clear_run_parameters(e.run_context);
        int32_t* w = e.run_context.pass_options;  // w[0] is w1
        w[8] = b1;
        w[9] = b2;
        w[10] = b3;
        w[4] = b4;
        w[2] = b5;
        w[3] = b6;
        w[5] = b7;
        w[6] = b8;
        w[7] = 1;
        return run_pass_of(e, pass_request{pass_kind::auxiliary});
    });
}

int run_pass(int variant) {
    api_log(QLK_RUN_PASS, variant);
    return executed_operation([&](engine_t& e) -> int {
        if (static_cast<unsigned>(variant) > 1)
            return QLK_INVALID_ARGUMENT;
        return run_pass_of(e, pass_request{variant == 0 ? pass_kind::single_0 : pass_kind::single_1});
    });
}

int start_run(engine_t& e) {
    if (e.compactor)
        compactor_begin_run(*e.compactor);
    return e.search->start_run(settings_of(e.run_context), e.callbacks) ? QLK_OK : QLK_REFUSED;
}

int start_nesting(int mode) {
    api_log(QLK_START_NESTING, mode);
    return executed_operation([&](engine_t& e) -> int {
        clear_run_parameters(e.run_context);
        e.run_context.untimed = 1;
        e.run_context.mode = mode;
        return start_run(e);
    });
}

int start_nesting_target(int mode, int target, int count) {
    api_log(QLK_START_NESTING_TARGET, mode, target, count);
    return executed_operation([&](engine_t& e) -> int {
        clear_run_parameters(e.run_context);
        e.run_context.untimed = 1;
        e.run_context.target_active = 1;
        e.run_context.target_value = target;
        e.run_context.target_count = count;
        e.run_context.mode = mode;
        return start_run(e);
    });
}

int start_nesting_timed(int mode, double seconds) {
    api_log(QLK_START_NESTING_TIMED, mode, seconds);
    return executed_operation([&](engine_t& e) -> int {
        clear_run_parameters(e.run_context);
        e.run_context.seconds = seconds;
        e.run_context.mode = mode;
        return start_run(e);
    });
}

uint64_t fixed_threshold(double threshold) {
    if (!(threshold > 0))
        return 0;
    const double v = threshold * 1048576.0;
    return v >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(v);
}

int start_nesting_timed_threshold(int mode, double seconds, double threshold) {
    api_log(QLK_START_NESTING_TIMED_THRESHOLD, mode, seconds, threshold);
    return executed_operation([&](engine_t& e) -> int {
        clear_run_parameters(e.run_context);
        e.run_context.seconds = seconds;
        e.run_context.mode = mode;
        e.run_context.threshold = fixed_threshold(threshold);
        return start_run(e);
    });
}

int start_nesting_timed_target(int mode, double seconds, int target, int count) {
    api_log(QLK_START_NESTING_TIMED_TARGET, mode, seconds, target, count);
    return executed_operation([&](engine_t& e) -> int {
        clear_run_parameters(e.run_context);
        e.run_context.seconds = seconds;
        e.run_context.mode = mode;
        e.run_context.target_active = 1;
        e.run_context.target_value = target;
        e.run_context.target_count = count;
        return start_run(e);
    });
}

int stop_nesting() {
    api_log(QLK_STOP_NESTING);
    return executed_operation([](engine_t& e) -> int {
        e.search->signal_stop();
        // Flags only: a solve running on another thread sees them at its next
        // iteration, and no status word is written behind a pass's back.
        if (e.compactor)
            compactor_request_stop(*e.compactor);
        return QLK_OK;
    });
}

int set_debug_name_utf8(const char* text) {
    return engine_operation([&](engine_t& e) -> int {
        e.debug.name_a = text ? utf8_to_utf16(text) : std::u16string{};
        return QLK_OK;
    });
}

int set_debug_name(const char16_t* text) {
    return engine_operation([&](engine_t& e) -> int {
        e.debug.name_b = text ? std::u16string{text} : std::u16string{};
        return QLK_OK;
    });
}

int set_debug_flags(int v) {
    return engine_operation([&](engine_t& e) -> int {
        e.debug.d1 = v;
        return QLK_OK;
    });
}

int get_debug_value(int* v) {
    return engine_operation([&](engine_t& e) -> int {
        if (!v)
            return QLK_INVALID_ARGUMENT;
        *v = e.debug.d2;
        return QLK_OK;
    });
}

int set_debug_value(int v) {
    return engine_operation([&](engine_t& e) -> int {
        e.debug.d3 = v;
        return QLK_OK;
    });
}

int store_limit(engine_t& e, int active, int value, int flag) {
    if (static_cast<unsigned>(active) > 1 || static_cast<unsigned>(flag) > 1)
        return QLK_INVALID_ARGUMENT;
    e.run_context.target_active = active;
    e.run_context.target_value = value;
    e.run_context.target_count = flag;
    return QLK_OK;
}

int compact(engine_t& e, double angle, int active, int value, int flag) {
    if (const int status = store_limit(e, active, value, flag))
        return status;
    pass_request request{angle == 0 ? pass_kind::compact_axis_0 : pass_kind::compact_axis_1};
    request.angle = angle;
    return run_pass_of(e, request);
}

template <int Slot, int Angle>
int compact_direction() {
    api_log(Slot);
    return executed_operation([](engine_t& e) -> int { return compact(e, Angle, 0, 0, 0); });
}

template <int Slot, int Angle>
int compact_range(int value, int flag) {
    api_log(Slot, value, flag);
    return executed_operation([&](engine_t& e) -> int { return compact(e, Angle, 1, value, flag); });
}

int improve_common(engine_t& e, int variant, double parameter, int seconds, int active, int value, int flag) {
    if (static_cast<unsigned>(variant) > 1)
        return QLK_INVALID_ARGUMENT;
    if (const int status = store_limit(e, active, value, flag))
        return status;
    pass_request request{variant == 0 ? pass_kind::improve : pass_kind::improve_timed};
    request.parameter = parameter;
    request.seconds = seconds;
    return run_pass_of(e, request);
}

int improve_timed(int variant, double parameter, int seconds) {
    api_log(QLK_IMPROVE_TIMED, variant, parameter, seconds);
    return executed_operation([&](engine_t& e) -> int { return improve_common(e, variant, parameter, seconds, 0, 0, 0); });
}

int improve_timed_ex(int variant, double parameter, int seconds, int value, int flag) {
    api_log(QLK_IMPROVE_TIMED_EX, variant, parameter, seconds, value, flag);
    return executed_operation(
        [&](engine_t& e) -> int { return improve_common(e, variant, parameter, seconds, 1, value, flag); });
}

int improve(int variant, int seconds) {
    api_log(QLK_IMPROVE, variant, seconds);
    return executed_operation([&](engine_t& e) -> int { return improve_common(e, variant, -1.0, seconds, 0, 0, 0); });
}

int improve_ex(int variant, int seconds, int value, int flag) {
    api_log(QLK_IMPROVE_EX, variant, seconds, value, flag);
    return executed_operation([&](engine_t& e) -> int { return improve_common(e, variant, -1.0, seconds, 1, value, flag); });
}

int lp_common(engine_t& e, double parameter, int seconds, int active, int value, int flag) {
    if (parameter < -0.000001 || seconds < 1)
        return QLK_INVALID_ARGUMENT;
    if (const int status = store_limit(e, active, value, flag))
        return status;
    pass_request request{pass_kind::lp};
    request.parameter = parameter;
    request.seconds = seconds;
    return run_pass_of(e, request);
}

int lp_compact(double parameter, int seconds) {
    api_log(QLK_LP_COMPACT, parameter, seconds);
    return executed_operation([&](engine_t& e) -> int { return lp_common(e, parameter, seconds, 0, 0, 0); });
}

int lp_compact_ex(double parameter, int seconds, int value, int flag) {
    api_log(QLK_LP_COMPACT_EX, parameter, seconds, value, flag);
    return executed_operation([&](engine_t& e) -> int { return lp_common(e, parameter, seconds, 1, value, flag); });
}

int apply_moves(const int* a, const int* b, const int* c, const int* d, int n, int f1, int f2, int f3, int f4) {
    return engine_operation([&](engine_t& e) -> int {
        e.no_status = 1;
        if (!executed(e))
            return QLK_REFUSED;
        const unsigned flags[] = {static_cast<unsigned>(f1), static_cast<unsigned>(f2), static_cast<unsigned>(f3),
                                  static_cast<unsigned>(f4)};
        for (unsigned f : flags)
            if (f > 1)
                return QLK_INVALID_ARGUMENT;
        if (!a || !b || !c || !d || n <= 0 || (f1 && f2))
            return QLK_INVALID_ARGUMENT;
        e.no_status = 0;
        pass_request request{pass_kind::moves};
        request.lists[0] = a;
        request.lists[1] = b;
        request.lists[2] = c;
        request.lists[3] = d;
        request.count = n;
        request.flags[0] = f1;
        request.flags[1] = f2;
        request.flags[2] = f3;
        request.flags[3] = f4;
        const int status = e.search->run_pass(request, e.run_context);
        e.moves_status = status;
        return status == 0 ? QLK_OK : QLK_REFUSED;
    });
}

int get_moves_status(int* status) {
    return engine_operation([&](engine_t& e) -> int {
        if (!status)
            return QLK_INVALID_ARGUMENT;
        *status = e.no_status ? 1 : e.moves_status;
        return QLK_OK;
    });
}

int clear_callbacks() {
    api_log(QLK_CLEAR_CALLBACKS);
    return engine_operation([](engine_t& e) -> int {
        e.callbacks = callback_table_t{};
        return QLK_OK;
    });
}

int set_callbacks(qlk_notify_fn a, qlk_notify_fn b, qlk_result_fn c, qlk_notify_fn d, qlk_notify_fn f,
                  qlk_notify_fn g, qlk_result_fn h, qlk_notify_fn i, qlk_notify_fn j) {
    return engine_operation([&](engine_t& e) -> int {
        e.callbacks = callback_table_t{a, b, c, d, f, g, h, i, j, {}};
        return QLK_OK;
    });
}

int get_max_workers(int* n) {
    return engine_operation([&](engine_t& e) -> int {
        if (!n)
            return QLK_INVALID_ARGUMENT;
        *n = e.search->max_workers();
        return QLK_OK;
    });
}

int get_workers_in_use(int* n) {
    return engine_operation([&](engine_t& e) -> int {
        if (!n)
            return QLK_INVALID_ARGUMENT;
        *n = e.search->workers_in_use();
        return QLK_OK;
    });
}

int set_workers_in_use(int n) {
    return engine_operation([&](engine_t& e) -> int {
        if (n < 1 || n > e.search->max_workers())
            return QLK_INVALID_ARGUMENT;
        e.search->set_workers_in_use(n);
        return QLK_OK;
    });
}

}  // namespace

void fill_run_slots(qlk_op_t* t) {
    t[QLK_CHECK_EXECUTED] = as_op(check_executed);
    t[QLK_CHECK_EXECUTED_ALT] = as_op(check_executed_alt);
    t[QLK_SELECT_STENCIL_INSTANCE] = as_op(select_stencil_instance);
    t[QLK_SET_STENCIL_VALUE] = as_op(set_stencil_value);
    t[QLK_SET_INSTANCE_PLACEMENT] = as_op(set_instance_placement);
    t[QLK_SET_INSTANCE_FLAG] = as_op(set_instance_flag);
    t[QLK_SET_INSTANCE_PLACEMENT_EX] = as_op(set_instance_placement_ex);
    t[QLK_CLEAR_STENCIL_SELECTION] = as_op(clear_stencil_selection);
    t[QLK_UNSELECT_STENCIL] = as_op(unselect_stencil);
    t[QLK_UNPLACE_INSTANCE] = as_op(unplace_instance);
    t[QLK_UNPLACE_INSTANCE_ALT] = as_op(unplace_instance_alt);
    t[QLK_GET_MAIN_FABRIC_WIDTH] = as_op(get_main_fabric_width);
    t[QLK_GET_STENCIL_COUNT] = as_op(get_stencil_count);
    t[QLK_GET_STENCIL_RESULT] = as_op(get_stencil_result);
    t[QLK_GET_INSTANCE_RESULT] = as_op(get_instance_result);
    t[QLK_GET_MARKER_RESULT] = as_op(get_marker_result);
    t[QLK_GET_RESULT_ARRAYS] = as_op(get_result_arrays);
    t[QLK_RUN_AUX_PASS_WITH_CALLBACK] = as_op(run_aux_pass_with_callback);
    t[QLK_RUN_AUX_PASS] = as_op(run_aux_pass);
    t[QLK_RUN_PASS] = as_op(run_pass);
    t[QLK_START_NESTING] = as_op(start_nesting);
    t[QLK_START_NESTING_TARGET] = as_op(start_nesting_target);
    t[QLK_START_NESTING_TIMED] = as_op(start_nesting_timed);
    t[QLK_START_NESTING_TIMED_THRESHOLD] = as_op(start_nesting_timed_threshold);
    t[QLK_START_NESTING_TIMED_TARGET] = as_op(start_nesting_timed_target);
    t[QLK_STOP_NESTING] = as_op(stop_nesting);
    t[QLK_SET_DEBUG_NAME_UTF8] = as_op(set_debug_name_utf8);
    t[QLK_SET_DEBUG_NAME] = as_op(set_debug_name);
    t[QLK_SET_DEBUG_FLAGS] = as_op(set_debug_flags);
    t[QLK_GET_DEBUG_VALUE] = as_op(get_debug_value);
    t[QLK_SET_DEBUG_VALUE] = as_op(set_debug_value);
    t[QLK_COMPACT_0] = as_op(compact_direction<QLK_COMPACT_0, 0>);
    t[QLK_COMPACT_90] = as_op(compact_direction<QLK_COMPACT_90, 90>);
    t[QLK_COMPACT_270] = as_op(compact_direction<QLK_COMPACT_270, 270>);
    t[QLK_COMPACT_RANGE_0] = as_op(compact_range<QLK_COMPACT_RANGE_0, 0>);
    t[QLK_COMPACT_RANGE_90] = as_op(compact_range<QLK_COMPACT_RANGE_90, 90>);
    t[QLK_COMPACT_RANGE_270] = as_op(compact_range<QLK_COMPACT_RANGE_270, 270>);
    t[QLK_IMPROVE_TIMED] = as_op(improve_timed);
    t[QLK_IMPROVE_TIMED_EX] = as_op(improve_timed_ex);
    t[QLK_IMPROVE] = as_op(improve);
    t[QLK_IMPROVE_EX] = as_op(improve_ex);
    t[QLK_LP_COMPACT] = as_op(lp_compact);
    t[QLK_LP_COMPACT_EX] = as_op(lp_compact_ex);
    t[QLK_APPLY_MOVES] = as_op(apply_moves);
    t[QLK_GET_MOVES_STATUS] = as_op(get_moves_status);
    t[QLK_CLEAR_CALLBACKS] = as_op(clear_callbacks);
    t[QLK_SET_CALLBACKS] = as_op(set_callbacks);
    t[QLK_GET_MAX_WORKERS] = as_op(get_max_workers);
    t[QLK_GET_WORKERS_IN_USE] = as_op(get_workers_in_use);
    t[QLK_SET_WORKERS_IN_USE] = as_op(set_workers_in_use);
}

}  // namespace qlk
