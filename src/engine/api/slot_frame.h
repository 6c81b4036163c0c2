#pragma once
// The common frame of the table's operations: the call-log record, the state
// checks and the wrapper that keeps every exception inside the library.
#include <new>

#include "engine/api/api_log_hook.h"
#include "engine/api/library.h"
#include "engine/api/qlk_interface.h"

namespace qlk {

struct log_out {};                                      // an out-parameter
struct log_context {};                                  // a result source
struct log_int_out_pointer { const int* const* p; };    // type 5 out-parameter
template <class T>
struct log_array {
    const T* data;
    int count;
};

namespace detail {

inline void log_arg(const api_log_hooks& h, int v) { h.argument(&v, 1, api_arg_int, 0, 'i'); }
inline void log_arg(const api_log_hooks& h, float v) {
    const double d = v;
    h.argument(&d, 1, api_arg_float, 0, 'i');
}
inline void log_arg(const api_log_hooks& h, double v) { h.argument(&v, 1, api_arg_double, 0, 'i'); }
inline void log_arg(const api_log_hooks& h, log_out) { h.argument(nullptr, 0, api_arg_int, 0, 'o'); }
inline void log_arg(const api_log_hooks& h, log_context) {
    const int zero = 0;
    h.argument(&zero, 1, api_arg_context, 0, 'i');
}
inline void log_arg(const api_log_hooks& h, log_int_out_pointer) {
    h.argument(nullptr, 0, api_arg_int_pointer, 0, 'o');
}
inline void log_arg(const api_log_hooks& h, log_array<int> a) {
    h.argument(a.data, a.data ? a.count : 0, api_arg_int, 1, 'i');
}
// Float arrays are written as doubles, value by value.
void log_float_array(const api_log_hooks& h, const float* data, int count);
inline void log_arg(const api_log_hooks& h, log_array<float> a) { log_float_array(h, a.data, a.count); }
inline void log_arg(const api_log_hooks& h, log_array<double> a) {
    h.argument(a.data, a.data ? a.count : 0, api_arg_double, 1, 'i');
}

}  // namespace detail

// Writes the call record when the log is on; with it off only one flag is read.
// The log runs under its own guard: a record that cannot be written (out of
// memory, a writer that throws) never crosses the C boundary and never
// changes what the call does.
template <class... A>
void api_log(int slot, const A&... args) noexcept {
    try {
        const api_log_hooks& h = installed_api_log_hooks();
        if (!h.enabled || !h.call || !h.argument || !h.enabled())
            return;
        h.call(slot);
        (detail::log_arg(h, args), ...);
    } catch (...) {
    }
}

// No exception crosses the C boundary; a failed allocation becomes 2.
template <class F>
int guarded(F&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return QLK_OUT_OF_MEMORY;
    } catch (...) {
        return QLK_REFUSED;
    }
}

// An import, settings or execute operation: initialised library, admission,
// then the body on the marker. An exception out of the body fails the marker.
template <class F>
int marker_operation(F&& body) noexcept {
    library_t& lib = library();
    if (!lib.initialised_flag || !lib.engine)
        return QLK_REFUSED;
    marker_t& m = lib.engine->marker;
    if (const int status = marker_admission(m))
        return status;
    try {
        return body(m);
    } catch (const std::bad_alloc&) {
        return marker_fail(m, QLK_OUT_OF_MEMORY);
    } catch (...) {
        return marker_fail(m, QLK_REFUSED);
    }
}

// An operation that needs only an initialised library.
template <class F>
int engine_operation(F&& body) noexcept {
    library_t& lib = library();
    if (!lib.initialised_flag || !lib.engine)
        return QLK_REFUSED;
    return guarded([&] { return body(*lib.engine); });
}

// Fillers of the table, one per family of slots.
void fill_marker_slots(qlk_op_t* table);
void fill_import_slots(qlk_op_t* table);
void fill_run_slots(qlk_op_t* table);

template <class Fn>
qlk_op_t as_op(Fn* fn) {
    return reinterpret_cast<qlk_op_t>(fn);
}

}  // namespace qlk
