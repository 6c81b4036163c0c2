#include "engine/api/api_log_hook.h"

#include "engine/support/api_call_log.h"

namespace qlk {

namespace {

constinit api_log_hooks g_hooks{api_call_log_switch, api_call_log_enabled, api_log_call, api_log_argument};

}  // namespace

void install_api_log_hooks(const api_log_hooks& hooks) {
    g_hooks = hooks;
}

const api_log_hooks& installed_api_log_hooks() {
    return g_hooks;
}

}  // namespace qlk
