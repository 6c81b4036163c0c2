#include "engine/model/marker_execute.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model/bind_expansion.h"
#include "engine/model/conversions.h"
#include "engine/model/marker_import.h"
#include "engine/support/text.h"

namespace qlk {

namespace {

bool fabric_exists(const marker_t& m, int32_t index) {
    return index >= 0 && index < m.fabrics.fabrics.count;
}

}  // namespace

// References that the search would follow without a check: the shapes of
// fabric constructions, the fabrics of value and list groups and the
// members of binds. Each is refused here rather than read out of bounds.
int check_references(const marker_t& m) {
    for (int32_t i = 0; i < m.fabrics.fabrics.count; ++i) {
        const fabric_t& f = m.fabrics.fabrics.items[i];
        for (int32_t k = 0; k < f.constructions.count; ++k) {
            const int32_t id = f.constructions.items[k].shape_id;
            if (id < 0 || id >= m.geometric.count)
                return 8;
        }
    }
    for (int32_t g = 0; g < m.groups.count; ++g) {
        const group_t& group = m.groups.items[g];
        for (int32_t k = 0; group.type == 4 && k < group.entries.count; ++k) {
            const group_value_entry_t& e = group.entries.items[k];
            if (!fabric_exists(m, e.fabric_a) || (e.fabric_b >= 0 && !fabric_exists(m, e.fabric_b)))
                return 16;
        }
        for (int32_t k = 0; group.type == 5 && k < group.values.count; ++k)
            if (!fabric_exists(m, group.values.items[k]))
                return 16;
    }
    for (int32_t b = 0; b < m.binds.count; ++b) {
        const bind_t& bind = m.binds.items[b];
        for (int32_t k = 0; k < bind.count; ++k) {
            const bind_member_t& member = bind.items[k];
            if (member.stencil < 0 || member.stencil >= m.stencils.count)
                return 20;
            const stencil_t& s = m.stencils.records[member.stencil];
            if (member.instance < 0 || member.instance >= s.instance_count)
                return 20;
            const instance_t& in = s.instances[member.instance];
            if (member.instance_shape < 0 || member.instance_shape >= in.shape_count)
                return 20;
        }
    }
    return 0;
}

int validate_marker(const marker_t& m) {
    if (m.overlap_base != 30 || m.overlap_0 < 5 || m.overlap_1 < 5 || m.overlap_2 < 5 || m.buffer_0 < 50 ||
        m.buffer_1 < 50 || m.buffer_2 < 50)
        return 2;
    if (m.fabrics.width < 0)
        return 3;
    if (m.fabrics.length < 0)
        return 4;
    if (const int code = geometric_container_require_shape(m.geometric))
        return code;
    if (const int code = stencil_container_check(m))
        return code;
    return check_references(m);
}

namespace {

bool has_unequal_params(const instance_t& in) {
    for (int32_t k = 0; k < in.shape_count; ++k) {
        const instance_shape_t& sh = in.shapes[k];
        if (sh.params[0] != sh.params[2] || sh.params[1] != sh.params[3])
            return true;
    }
    return false;
}

int has_fabric_constructions(marker_t& m) {
    if (!m.rotation_flag)
        return 0;
    bool typed = false;
    for (int32_t i = 0; i < m.fabrics.fabrics.count; ++i) {
        const int type = m.fabrics.fabrics.items[i].type;
        typed = typed || type == 3 || type == 4;
    }
    bool unequal = false;
    for (int32_t s = 0; s < m.stencils.count; ++s)
        for (int32_t j = 0; j < m.stencils.records[s].instance_count; ++j)
            unequal = unequal || has_unequal_params(m.stencils.records[s].instances[j]);
    if (typed && unequal)
        return 1;
    m.rotation_flag = 0;
    return 0;
}

void apply_rotation_option(marker_t& m) {
    const bool keep = has_fabric_constructions(m) == 1;
    for (int32_t s = 0; s < m.stencils.count; ++s) {
        stencil_t& st = m.stencils.records[s];
        for (int32_t j = 0; j < st.instance_count; ++j) {
            instance_t& in = st.instances[j];
            if (keep) {
                if (has_unequal_params(in))
                    in.angle_a = in.angle_b = static_cast<float>(m.rotation_angle_1);
                continue;
            }
            for (int32_t k = 0; k < in.shape_count; ++k)
                std::memset(in.shapes[k].params, 0, sizeof(in.shapes[k].params));
        }
    }
}

// ((0i1)+(0i2)+...+(0ik)) or (1c0)... for one key.
void append_terms(std::string& out, int key, bool inside) {
    auto term = [&](int i) {
        out += inside ? "(0i" : "(";
        append_int(out, i);
        out += inside ? ")" : "c0)";
    };
    if (key == 1) {
        term(1);
        return;
    }
    out += '(';
    for (int i = 1; i <= key; ++i) {
        if (i > 1)
            out += '+';
        term(i);
    }
    out += ')';
}

}  // namespace

std::string layer_relation_text(int row_key, int column_key) {
    if (row_key <= 0 && column_key <= 0)
        return "0o0";
    std::string text = "(0o0)";
    if (column_key > 0) {
        text += '+';
        append_terms(text, column_key, true);
    }
    if (row_key > 0) {
        text += '+';
        append_terms(text, row_key, false);
    }
    return text;
}

namespace {

void trim_containers(marker_t& m) {
    if (m.geometric.capacity > m.geometric.count && m.geometric.count > 0)
        geometric_container_reserve(m.geometric, m.geometric.count);
    if (m.stencils.capacity > m.stencils.count && m.stencils.count > 0)
        stencil_container_reserve(m.stencils, m.stencils.count);
    if (m.binds.count == 0)
        array_free(m.binds);
    else if (m.binds.capacity > m.binds.count)
        array_reserve_exact(m.binds, m.binds.count);
}

}  // namespace

int build_layer_matrix(marker_t& m) {
    for (int32_t i = 0; i < m.fabrics.fabrics.count; ++i)
        m.fabrics.fabrics.items[i].layer = 0;
    std::vector<int32_t> keys;  // keys[layer - 1]
    for (int32_t s = 0; s < m.stencils.count; ++s) {
        stencil_t& st = m.stencils.records[s];
        for (int32_t j = 0; j < st.instance_count; ++j) {
            instance_t& in = st.instances[j];
            for (int32_t k = 0; k < in.shape_count; ++k) {
                instance_shape_t& sh = in.shapes[k];
                const int32_t key = sh.construction_count - 1;
                int32_t layer = 0;
                for (size_t n = 0; n < keys.size() && layer == 0; ++n)
                    if (keys[n] == key)
                        layer = static_cast<int32_t>(n) + 1;
                if (layer == 0) {
                    keys.push_back(key);
                    layer = static_cast<int32_t>(keys.size());
                }
                sh.layer = layer;
            }
        }
    }
    const int32_t count = static_cast<int32_t>(keys.size());
    grid_table_free(m.layer_matrix, [](char* text) { std::free(text); });
    grid_table_reserve(m.layer_matrix, count, count);
    if (!grid_table_is_consistent(m.layer_matrix) || m.layer_matrix.row_capacity < count + 1)
        return 2;
    m.layer_matrix.row_count = count + 1;
    m.layer_matrix.column_count = count + 1;
    for (int32_t r = 1; r <= count; ++r) {
        for (int32_t c = 0; c <= count; ++c) {
            const std::string text = layer_relation_text(keys[static_cast<size_t>(r - 1)], c == 0 ? 0 : keys[static_cast<size_t>(c - 1)]);
            char* copy = static_cast<char*>(std::malloc(text.size() + 1));
            if (!copy)
                return 2;
            std::memcpy(copy, text.c_str(), text.size() + 1);
            m.layer_matrix.rows[r][c] = copy;
        }
    }
    return 0;
}

int before_execute(marker_t& m, outline_scanner_t& scanner, const char** failed_step) {
    const auto fail = [failed_step](const char* step, int status) {
        if (failed_step)
            *failed_step = step;
        return status;
    };
    trim_containers(m);
    if (m.validation_level >= 1) {
        if (const int code = validate_marker(m)) {
            m.error_code = code;
            return fail("valid", 3);
        }
    }
    if (m.validation_level == 2) {
        if (const int code = geometric_container_check_shapes(m.geometric)) {
            m.error_code = code;
            return fail("valid", 3);
        }
    }
    if (m.group_import_mode == 1) {
        // A refused merge would drop the value groups and nest without them.
        const bool merged = merge_value_list_groups(m);
        m.group_import_mode = 2;
        if (!merged) {
            m.error_code = marker_error_value_groups;
            return fail("groups", 3);
        }
    }
    if (const int status = build_layer_matrix(m))
        return fail("layers", status);
    if (const int status = bind_expand(m, scanner))
        return fail("bind", status);
    apply_rotation_option(m);
    return 0;
}

namespace {

// The straight line through (a, y0) and (b, y1) at v.
double map_linear(double v, double a, double b, double y0, double y1) {
    return (v - a) / (b - a) * (y1 - y0) + y0;
}

}  // namespace

int adjust_buffer_levels(marker_t& m, const problem_size_t& size) {
    if (!m.buffer_adjust)
        return 0;
    m.buffer_adjust = 0;
    const double r = size.rows, e = size.entries, s = size.member_size;
    if (r > 20 || e > 50 || s > 150)
        return 0;
    const double a1 = map_linear(r, 1, 20, 1, 10);
    const double a2 = map_linear(e, 1, 50, 1, 10);
    const double a3 = s <= 30 ? map_linear(s, 0, 30, 1, 3)
                              : s <= 100 ? map_linear(s, 31, 100, 3, 8) : map_linear(s, 101, 150, 8, 10);
    const double c = 11 - (a1 + a2 + a3) / 3;
    const double d = c <= 4 ? map_linear(c, 1, 4, 0.1, 0.3)
                            : c <= 7.5 ? map_linear(c, 4, 7.5, 0.3, 0.7) : map_linear(c, 7.5, 10, 0.7, 1.0);
    const double f = 1.1 - d;
    for (int32_t* level : {&m.buffer_0, &m.buffer_1, &m.buffer_2})
        *level = std::max(50, round_half_away_saturated(*level * f));
    return 1;
}

int build_result_rows(const marker_t& m, run_context_t& rows) {
    run_context_reset(rows);
    if (m.stencils.count <= 0)
        return 3;
    if (!result_rows_reserve(rows, m.stencils.count, m.stencils.count))
        return 2;
    rows.placed_rows = 0;
    for (int32_t i = 0; i < m.stencils.count; ++i) {
        result_row_t& row = rows.rows[i];
        row.index = i;
        row.value = 0;
        row.selection = 0;
        const int32_t most = stencil_max_instance_shapes(m.stencils.records[i]);
        if (m.stencils.records[i].instance_count <= 0 || most == 0)
            return 3;
        if (!array_set_capacity(row.placements, most))
            return 2;
        row.placements.count = 1;
        row.placements.items[0] = fresh_placement();
    }
    rows.stencil_rows = m.stencils.count - m.binds.count;
    return 0;
}

}  // namespace qlk
