#include <cstring>

#include "engine/model/marker_import.h"

namespace qlk {

void bind_container_free(engine_array<bind_t>& c) {
    array_free(c);
}

int import_begin_bind(marker_t& m, int n) {
    if (n <= 0)
        return marker_fail(m, 3);
    engine_array<bind_t>& binds = m.binds;
    if (binds.count > binds.capacity)
        return marker_fail(m, 1);
    if (binds.count == binds.capacity) {
        const int32_t c = binds.count;
        const int32_t s = c < 1024 ? 4 : c < 2048 ? 8 : c < 4096 ? 16 : c < 8192 ? 32 : c < 16384 ? 64 : 128;
        const int64_t target = binds.items ? int64_t{binds.capacity} - binds.capacity % s + s : s;
        if (!array_set_capacity(binds, target))
            return marker_fail(m, 2);
    }
    bind_t& bind = binds.items[binds.count];
    array_free(bind);
    if (!array_set_capacity(bind, n))
        return marker_fail(m, 2);
    std::memset(static_cast<void*>(bind.items), 0, sizeof(bind_member_t) * static_cast<size_t>(n));
    m.current_bind = binds.count++;
    return 0;
}

int import_add_bind_stencil(marker_t& m, const bind_member_t& member) {
    // With no bind begun there is nothing to add to; refused like a full bind.
    if (m.current_bind < 0 || m.current_bind >= m.binds.count)
        return 1;
    bind_t& bind = m.binds.items[m.current_bind];
    if (bind.count >= bind.capacity)
        return 1;
    bind.items[bind.count++] = member;
    return 0;
}

}  // namespace qlk
