// Feeds random sequences of import, settings, execute and result calls
// through the engine's operation table; every marker ends with an execute.
// Counts stay small so that a run measures the call-order and argument
// checks, not the allocator.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/api/qlk_interface.h"

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int small() { return static_cast<int>(byte()) - 2; }  // -2 .. 253
    int count() { return static_cast<int>(byte() % 24) - 1; }
    int any() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return static_cast<int>(v);
    }
    double angle() { return (static_cast<int>(byte()) - 128) * 3.0 + byte() / 256.0; }
    int coordinate() { return static_cast<int16_t>((byte() << 8) | byte()) * 50; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

template <class Fn, class... A>
int call(int slot, A... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
}

void step(Bytes& in) {
    int id = 0;
    int flags_a[3], flags_b[3];
    switch (in.byte() % 32) {
    case 0:
        // Each imported marker goes on to execute, so the problem build
        // meets whatever outlines the import accepted.
        call<qlk_void_fn>(QLK_EXECUTE);
        call<qlk_void_fn>(QLK_BEGIN_MARKER);
        break;
    case 1: {
        const int n = in.count();
        std::vector<int> xy(static_cast<size_t>(n > 0 ? 2 * n : 0));
        for (int& v : xy)
            v = in.coordinate();
        call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, xy.data(), n, in.small() % 4, &id);
        break;
    }
    case 2: {
        const int n = in.count();
        std::vector<double> xs(static_cast<size_t>(n > 0 ? n : 0)), ys(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            xs[i] = in.coordinate() + in.byte() / 100.0;
            ys[i] = in.coordinate() - in.byte() / 100.0;
        }
        call<qlk_add_shape_xy_double_fn>(QLK_ADD_GEOMETRIC_SHAPE_XY_DOUBLE, xs.data(), ys.data(), n, in.small() % 4,
                                         &id);
        break;
    }
    case 3:
        call<qlk_int_fn>(QLK_RESERVE_GEOMETRIC_SHAPES, in.small() * 8);
        break;
    case 4: {
        const int values[4] = {in.small(), in.small(), in.small(), in.small()};
        call<qlk_set_shape_attributes_fn>(QLK_SET_GEOMETRIC_SHAPE_ATTRIBUTES, in.small(), values, in.count() % 5);
        break;
    }
    case 5:
        call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, in.small());
        break;
    case 6:
        call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, in.count(), static_cast<float>(in.angle()),
                                    static_cast<float>(in.angle()));
        break;
    case 7: {
        const int ids[3] = {in.small(), in.small(), in.small()};
        call<qlk_set_instance_groups_fn>(QLK_SET_INSTANCE_GROUPS, ids, in.count() % 4);
        break;
    }
    case 8:
        for (int i = 0; i < 3; ++i) {
            flags_a[i] = in.byte() % 3;
            flags_b[i] = in.byte() % 3;
        }
        call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, in.count(), flags_a, flags_b, in.angle(),
                                          in.byte() % 3, in.byte() % 3);
        break;
    case 9:
        call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, in.small(), in.any(), in.any(),
                                      in.angle(), in.byte() % 3, in.byte() % 3, in.small(), in.small(), in.small(),
                                      in.byte() / 64.0, in.byte() / 64.0, in.angle(), in.angle(),
                                      in.byte() % 4 == 0 ? 0 : -1);
        break;
    case 10:
        call<qlk_add_construction_ex_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION_EX, in.small(), in.any(),
                                         in.any(), in.angle(), 0, 0, in.small(), in.small(), in.small(), in.small(),
                                         in.small(), 1.0, 1.0, in.angle(), in.angle(), in.angle(), in.angle(), -1);
        break;
    case 11:
        call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, in.any());
        break;
    case 12:
        call<qlk_int2_fn>(QLK_SET_MAIN_FABRIC_EXTENTS, in.any(), in.any());
        break;
    case 13:
        call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, in.small() % 10, in.count(), &id);
        break;
    case 14:
        call<qlk_add_fabric_construction_simple_fn>(QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION_SIMPLE, in.small(), in.any(),
                                                    in.any(), in.small(), in.small());
        break;
    case 15:
        call<qlk_int2_out_fn>(QLK_ADD_GROUP, in.small() % 3, in.small() % 6, &id);
        break;
    case 16:
        call<qlk_add_angle_group_fn>(QLK_ADD_ANGLE_GROUP, in.small() % 3, in.angle(), in.angle(), &id);
        break;
    case 17:
        call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, in.small() % 3, in.small() % 8, &id);
        break;
    case 18:
        call<qlk_int_out_id_fn>(QLK_BEGIN_VALUE_LIST_GROUP, in.small() % 3, &id);
        break;
    case 19: {
        const int fabrics[2] = {in.small() % 8, in.small() % 8};
        const int codes[2] = {in.small() % 3, in.small() % 3};
        call<qlk_add_group_values_fn>(QLK_ADD_GROUP_VALUES, fabrics, codes, in.count() % 4);
        break;
    }
    case 20: {
        const int values[2] = {in.small() % 8, in.small() % 8};
        call<qlk_add_list_group_fn>(QLK_ADD_LIST_GROUP, in.small() % 3, values, in.count() % 3, &id);
        break;
    }
    case 21:
        call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, in.count());
        break;
    case 22:
        call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, in.small() % 8, in.small() % 3, in.small() % 3,
                                      in.coordinate(), in.coordinate(), in.angle(), in.angle(), in.byte() % 2,
                                      in.byte() % 2);
        break;
    case 23:
        call<qlk_int_fn>(QLK_SET_OVERLAP, in.any());
        break;
    case 24:
        call<qlk_int2_fn>(QLK_SET_BUFFER, in.any(), in.small() % 3);
        break;
    case 25:
        call<qlk_add_tilt_range_fn>(QLK_ADD_TILT_RANGE, in.angle(), in.angle(), in.small());
        break;
    case 26:
        call<qlk_int_fn>(QLK_SET_VALIDATION_LEVEL, in.small() % 4);
        break;
    case 27:
        call<qlk_void_fn>(QLK_EXECUTE);
        break;
    case 28:
        call<qlk_int2_fn>(QLK_SELECT_STENCIL_INSTANCE, in.small() % 8, in.small() % 4 - 1);
        break;
    case 29:
        call<qlk_set_instance_placement_fn>(QLK_SET_INSTANCE_PLACEMENT, in.small() % 8, in.small() % 3, 1, 1, in.any(),
                                            in.any(), in.angle(), in.angle(), 0, 0, 0, 1);
        break;
    case 30: {
        int present = 0, placed = 0, x = 0, y = 0, fx = 0, fy = 0, ma = 0, mb = 0, selection = 0, count = 0;
        double angle = 0, extra = 0;
        call<qlk_get_stencil_result_fn>(QLK_GET_STENCIL_RESULT, nullptr, in.small() % 8, &selection, &count);
        call<qlk_get_instance_result_fn>(QLK_GET_INSTANCE_RESULT, nullptr, in.small() % 8, in.small() % 3, &present,
                                         &placed, &x, &y, &angle, &extra, &fx, &fy, &ma, &mb);
        break;
    }
    default: {
        char text[256];
        int size = in.small();
        call<qlk_get_last_error_text_fn>(QLK_GET_LAST_ERROR_TEXT, in.byte() % 2 ? text : nullptr, &size);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    call<qlk_void_fn>(QLK_INIT);
    call<qlk_void_fn>(QLK_BEGIN_MARKER);
    for (int steps = 0; steps < 400 && !in.empty(); ++steps)
        step(in);
    call<qlk_void_fn>(QLK_EXECUTE);
    call<qlk_void_fn>(QLK_DEINIT);
    return 0;
}
