#pragma once
// Calls the slots of the engine linked into the test (its static core), so
// a test can look at the engine's records after the calls.
#include <gtest/gtest.h>

#include "engine/api/library.h"
#include "engine/api/qlk_interface.h"

namespace linked {

template <class Fn, class... A>
int call(int slot, A... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
}

// Initialised, with a begun marker; de-initialised at the end.
struct Engine {
    Engine() {
        EXPECT_EQ(call<qlk_void_fn>(QLK_INIT), 0);
        EXPECT_EQ(call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    }
    ~Engine() { call<qlk_void_fn>(QLK_DEINIT); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    qlk::marker_t& marker() { return qlk::library().engine->marker; }
};

}  // namespace linked
