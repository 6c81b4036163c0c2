#pragma once
#include <chrono>
#include <cstdint>

namespace platform {

// Milliseconds on a monotonic clock, for deadlines and intervals. clock()
// counts CPU time on Linux and must not be used for this.
inline int64_t tick_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform
