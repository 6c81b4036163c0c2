#pragma once
// Loads the built libqlk.so the way the program does and calls its slots.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine/api/qlk_interface.h"

class EngineLibrary {
public:
    EngineLibrary() {
        m_handle = dlopen(QLK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            return;
        auto entry = reinterpret_cast<qlk_get_interface_fn>(dlsym(m_handle, "qlk_get_interface"));
        m_table = entry ? entry() : nullptr;
    }
    ~EngineLibrary() {
        if (m_table)
            call<qlk_void_fn>(QLK_DEINIT);
        if (m_handle)
            dlclose(m_handle);
    }
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    bool loaded() const { return m_table != nullptr; }
    void* handle() const { return m_handle; }
    const qlk_interface_t& table() const { return *m_table; }

    template <class Fn, class... A>
    int call(int slot, A... args) const {
        return reinterpret_cast<Fn>(m_table->slot[slot])(args...);
    }

private:
    void* m_handle = nullptr;
    const qlk_interface_t* m_table = nullptr;
};
