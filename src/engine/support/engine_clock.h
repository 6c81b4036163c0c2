#pragma once
// The engine's clocks: CPU time of a thread in 100-ns units (the unit the
// run's CPU budgets and the pair-building statistics count in), and steady
// milliseconds since the library was loaded for deadlines and intervals.
#include <pthread.h>

#include <cstdint>

namespace qlk {

// CPU time (user plus system) the thread has used; -1 when it cannot be read.
int64_t engine_thread_cpu_time(pthread_t thread);
int64_t engine_current_thread_cpu_time();
// Milliseconds of the steady clock since the library was loaded.
int64_t engine_steady_ms();

}  // namespace qlk
