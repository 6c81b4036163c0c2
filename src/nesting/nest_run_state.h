#pragma once
// Whether a nesting run goes on. The program's commands and views ask it
// without waiting; the run that starts and ends sets it. Nesting dialogs that
// work while they stay open register a busy test of their own.
#include <atomic>
#include <functional>
#include <vector>

namespace nesting {

class CNestRunState {
public:
    // Set exactly while no own nesting runs.
    std::atomic<bool> m_bIdle{true};
    // A request to the running nesting to stop at its next check.
    std::atomic<bool> m_bStop{false};

    bool IsRunning() const { return !m_bIdle.load(); }
};

// Busy tests of the document's modeless nesting dialogs, OR-ed by
// IsNestDialogBusy. A dialog registers once and keeps its test valid for the
// life of the process (or unregisters with the returned index).
int RegisterNestDialogBusy(std::function<bool()> busy);
void UnregisterNestDialogBusy(int index);
bool IsNestDialogBusy();

}  // namespace nesting

// The program's one run state; never null.
extern nesting::CNestRunState* g_pNestRun;
