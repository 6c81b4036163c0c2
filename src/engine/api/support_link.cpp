#include "engine/api/support_link.h"

#include "engine/support/support_state.h"

namespace qlk {

int inject_support_state(const void* record) {
    if (!record)
        return 0;
    return support_inject(engine_support_state(), *static_cast<const support_state_t*>(record));
}

}  // namespace qlk
