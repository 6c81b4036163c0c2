#include "engine/api/api_log_hook.h"

namespace qlk {

namespace {

constinit api_log_hooks g_hooks{};

}  // namespace

void install_api_log_hooks(const api_log_hooks& hooks) {
    g_hooks = hooks;
}

const api_log_hooks& installed_api_log_hooks() {
    return g_hooks;
}

}  // namespace qlk
