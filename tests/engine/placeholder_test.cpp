#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(Library, LoadsWithDlopen) {
    void* handle = dlopen(QLK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    dlclose(handle);
}
