#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <system_error>
#include <utility>

#include "platform/paths.h"

namespace platform {

DynamicLibrary::~DynamicLibrary() { close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

Status DynamicLibrary::open(const std::filesystem::path& path) {
    close();
    std::filesystem::path target = path;
    if (!path.has_parent_path()) {
        std::error_code ec;
        const auto beside = program_folder() / path;
        if (std::filesystem::exists(beside, ec))
            target = beside;
    }
    dlerror();
    m_handle = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_error = "cannot load " + path.string() + ": " + (why ? why : "unknown error");
        return Status::error(m_error);
    }
    m_error.clear();
    return {};
}

void DynamicLibrary::close() {
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* DynamicLibrary::symbol(const char* name) {
    if (!m_handle) {
        m_error = std::string("no library loaded when looking for ") + name;
        return nullptr;
    }
    dlerror();
    void* p = dlsym(m_handle, name);
    if (!p) {
        const char* why = dlerror();
        m_error = std::string("missing entry point ") + name + (why ? std::string(": ") + why : "");
    }
    return p;
}

}  // namespace platform
