#include "engine/search/run_clock.h"

#include "engine/support/engine_clock.h"

namespace qlk {

steady_time deadline_after(double seconds) {
    const double s = seconds > 0 ? seconds : 0;
    // Far beyond any run; keeps the conversion inside the clock's range.
    const double capped = s < 1e9 ? s : 1e9;
    return run_clock_now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(capped));
}

int64_t thread_cpu_time(pthread_t thread) {
    return engine_thread_cpu_time(thread);
}

int64_t current_thread_cpu_time() {
    return engine_current_thread_cpu_time();
}

}  // namespace qlk
