#include "engine/model/grid_table.h"

namespace qlk {

bool pair_list_push(engine_array<pair_t>& list, int32_t first, int32_t second) {
    return array_push_doubling(list, pair_t{first, second});
}

void record_list_free(engine_array<owning_record_t>& list) {
    if (!list.items)
        return;
    for (int32_t i = 0; i < list.capacity; ++i)
        std::free(list.items[i].owned);
    std::free(list.items);
}

}  // namespace qlk
