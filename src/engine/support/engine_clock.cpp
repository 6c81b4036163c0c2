#include "engine/support/engine_clock.h"

#include <chrono>
#include <ctime>

namespace qlk {

namespace {

const std::chrono::steady_clock::time_point load_time = std::chrono::steady_clock::now();

}  // namespace

int64_t engine_thread_cpu_time(pthread_t thread) {
    clockid_t clock;
    if (pthread_getcpuclockid(thread, &clock) != 0)
        return -1;
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return -1;
    return int64_t{t.tv_sec} * 10'000'000 + t.tv_nsec / 100;
}

int64_t engine_current_thread_cpu_time() {
    return engine_thread_cpu_time(pthread_self());
}

int64_t engine_steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - load_time).count();
}

}  // namespace qlk
