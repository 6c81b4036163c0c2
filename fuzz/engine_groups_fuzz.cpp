// A valid marker of a few rectangles whose instances carry random groups:
// rotation modes, ranges, mirror and flag groups, value lists and fabric
// lists over random fabric types, and binds; then execute. Execute must
// answer one of the documented statuses and never crash or hang.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/api/qlk_interface.h"

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int below(int n) { return static_cast<int>(byte()) % n; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

template <class Fn, class... A>
int call(int slot, A... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
}

int add_rect(int w, int h) {
    const int xy[8] = {0, 0, 0, h, w, h, w, 0};
    int id = -1;
    call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, xy, 4, 0, &id);
    return id;
}

void add_groups(Bytes& in, int fabric_count, std::vector<int>& ids) {
    int id = -1;
    for (int g = 0, n = in.below(6); g < n; ++g) {
        switch (in.below(7)) {
            case 0:
                if (call<qlk_int2_out_fn>(QLK_ADD_GROUP, in.below(2), in.below(5), &id) == 0)
                    ids.push_back(id);
                break;
            case 1:
                if (call<qlk_add_angle_group_fn>(QLK_ADD_ANGLE_GROUP, in.below(2), 0.0001 * (1 + in.byte()),
                                                 0.5 * (1 + in.byte()), &id) == 0)
                    ids.push_back(id);
                break;
            case 2:
                if (call<qlk_int2_out_fn>(QLK_ADD_FLAG_GROUP_A, in.below(2), in.below(2), &id) == 0)
                    ids.push_back(id);
                break;
            case 3:
                if (call<qlk_int2_out_fn>(QLK_ADD_FLAG_GROUP_B, in.below(2), in.below(2), &id) == 0)
                    ids.push_back(id);
                break;
            case 4:
                if (call<qlk_int_out_id_fn>(QLK_BEGIN_VALUE_LIST_GROUP, in.below(2), &id) == 0) {
                    ids.push_back(id);
                    for (int k = 0, pairs = 1 + in.below(3); k < pairs; ++k) {
                        const int fabrics[2] = {in.below(fabric_count + 1), in.below(fabric_count + 1) - 1};
                        const int codes[2] = {in.below(3), in.below(3)};
                        call<qlk_add_group_values_fn>(QLK_ADD_GROUP_VALUES, fabrics, codes, 1 + in.below(2));
                    }
                }
                break;
            case 5: {
                const int values[2] = {in.below(fabric_count + 1), in.below(fabric_count + 1)};
                if (call<qlk_add_list_group_fn>(QLK_ADD_LIST_GROUP, in.below(2), values, 1 + in.below(2), &id) == 0)
                    ids.push_back(id);
                break;
            }
            default: {
                int flag_id = -1;
                if (call<qlk_int_out_id_fn>(in.below(2) ? QLK_GET_GROUP_ID_A : QLK_GET_GROUP_ID_B, in.below(2),
                                            &flag_id) == 0)
                    ids.push_back(flag_id);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    call<qlk_void_fn>(QLK_INIT);
    call<qlk_void_fn>(QLK_BEGIN_MARKER);
    call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, 200000);
    std::vector<int> shapes;
    for (int s = 0, n = 1 + in.below(3); s < n; ++s)
        shapes.push_back(add_rect(1000 + 500 * in.below(8), 1000 + 500 * in.below(8)));
    const int fabric_count = in.below(4);
    for (int f = 0; f < fabric_count; ++f) {
        int index = -1;
        if (call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, in.below(8), 1, &index) == 0)
            call<qlk_add_fabric_construction_simple_fn>(QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION_SIMPLE,
                                                        shapes[static_cast<size_t>(in.below(static_cast<int>(shapes.size())))],
                                                        0, 0, 1000 * in.below(3), 1000 * in.below(3));
    }
    std::vector<int> groups;
    add_groups(in, fabric_count, groups);
    const int flags[3] = {0, 0, 0};
    const int stencils = 1 + in.below(4);
    for (int s = 0; s < stencils; ++s) {
        const int instances = 1 + in.below(2);
        call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, instances);
        for (int i = 0; i < instances; ++i) {
            call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f);
            std::vector<int> chosen;
            for (int g : groups)
                if (in.below(2))
                    chosen.push_back(g);
            if (!chosen.empty())
                call<qlk_set_instance_groups_fn>(QLK_SET_INSTANCE_GROUPS, chosen.data(), static_cast<int>(chosen.size()));
            call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, flags, flags, 90.0 * in.below(4),
                                              in.below(2), in.below(2));
            call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION,
                                          shapes[static_cast<size_t>(in.below(static_cast<int>(shapes.size())))], 0, 0,
                                          0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, -1);
        }
    }
    if (in.below(3) == 0) {
        const int members = 1 + in.below(2);
        call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, members);
        for (int k = 0; k < members; ++k)
            call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, in.below(stencils), 0, 0, 1000 * k, 0, 0.0, 0.0, 0, 0);
    }
    const int status = call<qlk_void_fn>(QLK_EXECUTE);
    if (status < 0 || status > 4)
        std::abort();
    return 0;
}
