#include "engine/search/run_clock.h"

#include <ctime>

namespace qlk {

steady_time deadline_after(double seconds) {
    const double s = seconds > 0 ? seconds : 0;
    // Far beyond any run; keeps the conversion inside the clock's range.
    const double capped = s < 1e9 ? s : 1e9;
    return run_clock_now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(capped));
}

int64_t thread_cpu_time(pthread_t thread) {
    clockid_t clock;
    if (pthread_getcpuclockid(thread, &clock) != 0)
        return -1;
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return -1;
    return int64_t{t.tv_sec} * 10'000'000 + t.tv_nsec / 100;
}

int64_t current_thread_cpu_time() {
    return thread_cpu_time(pthread_self());
}

}  // namespace qlk
