#include "nesting/nest_run_state.h"

#include <cstddef>

namespace {
nesting::CNestRunState g_run_state;
std::vector<std::function<bool()>>& busy_tests() {
    static std::vector<std::function<bool()>> tests;
    return tests;
}
}  // namespace

nesting::CNestRunState* g_pNestRun = &g_run_state;

namespace nesting {

int RegisterNestDialogBusy(std::function<bool()> busy) {
    busy_tests().push_back(std::move(busy));
    return static_cast<int>(busy_tests().size()) - 1;
}

void UnregisterNestDialogBusy(int index) {
    if (index >= 0 && static_cast<size_t>(index) < busy_tests().size())
        busy_tests()[static_cast<size_t>(index)] = nullptr;
}

bool IsNestDialogBusy() {
    for (const auto& test : busy_tests())
        if (test && test())
            return true;
    return false;
}

}  // namespace nesting
