#pragma once
// Clocks of a run. Deadlines are steady-clock times (clock() counts CPU time
// on Linux and must not bound a wall-clock run); CPU budgets, in 100-ns
// units, read the CPU clock of one thread.
#include <pthread.h>

#include <cstdint>

#include "engine/search/search_strategy.h"

namespace qlk {

inline steady_time run_clock_now() {
    return std::chrono::steady_clock::now();
}

// Steady time `seconds` from now (negative or NaN counts as 0).
steady_time deadline_after(double seconds);

// CPU time the thread has used, in 100-ns units; -1 when it cannot be read.
int64_t thread_cpu_time(pthread_t thread);
int64_t current_thread_cpu_time();

}  // namespace qlk
