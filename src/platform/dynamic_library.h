#pragma once
#include <filesystem>
#include <string>

#include "platform/result.h"

namespace platform {

// A shared library opened with dlopen; closed when the object goes.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // A bare file name is looked for in the program's folder first, then
    // through the loader's usual search.
    Status open(const std::filesystem::path& path);
    void close();
    bool is_open() const { return m_handle != nullptr; }

    // nullptr when missing; error() then says why.
    void* symbol(const char* name);
    template <typename F>
    F function(const char* name) {
        return reinterpret_cast<F>(symbol(name));
    }
    const std::string& error() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};

}  // namespace platform
