#include "engine/model/bind_expansion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/model/conversions.h"
#include "engine/model/marker_execute.h"
#include "engine/model/marker_import.h"
#include "engine/search/group_relation_texts.h"

namespace qlk {

int combine_sets(int a, int b) {
    if (a == set_none || a == set_free)
        return b;
    if (b == set_free)
        return a;
    if (b == set_none)
        return set_none;
    if (b % a == 0)
        return b;
    if (a % b == 0)
        return a;
    return set_none;
}

int rotation_set_for_class(int rotation_class) {
    switch (rotation_class) {
    case 0: return 24;
    case 1: return 12;
    case 2: return 6;
    case 3: return 3;
    case 4: return set_free;
    default: return set_none;
    }
}

int mirror_set_x(int v) {
    return v == 1 || v == 3 ? 12 : v == 0 || v == 2 ? 24 : set_none;
}

int mirror_set_y(int v) {
    return v == 2 || v == 3 ? 12 : v == 0 || v == 1 ? 24 : set_none;
}

int rotation_class_of(int set) {
    if (set == set_free)
        return 4;
    if (set <= 0)
        return 0;
    switch (24 / set) {
    case 8: return 3;
    case 4: return 2;
    case 2: return 1;
    default: return 0;
    }
}

namespace {

// x / 15 rounded half up.
int units_of(double degrees) {
    return static_cast<int>(std::floor(degrees / 15.0 + 0.5));
}

bool near_unit(double degrees) {
    return std::fabs(degrees - units_of(degrees) * 15.0) <= 0.1;
}

double turn_into_circle(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    return a;
}

}  // namespace

bool angle_allowed(int set, double degrees) {
    if (set == set_free)
        return true;
    if (set == set_none || !near_unit(degrees))
        return false;
    return ((units_of(degrees) % 24 + 24) % 24) % set == 0;
}

namespace {

bool mirror_allowed(int set, int count) {
    return set == set_free || (set > 0 && count % set == 0);
}

int32_t truncate_half(int64_t a, int64_t b) {
    return static_cast<int32_t>((a + b) / 2);
}

void bounds(const std::vector<point_t>& p, int32_t& min_x, int32_t& min_y, int32_t& max_x, int32_t& max_y) {
    min_x = min_y = INT32_MAX;
    max_x = max_y = INT32_MIN;
    for (const point_t& q : p) {
        min_x = std::min(min_x, q.x);
        min_y = std::min(min_y, q.y);
        max_x = std::max(max_x, q.x);
        max_y = std::max(max_y, q.y);
    }
}

const instance_shape_t& member_shape(const marker_t& m, const bind_member_t& member) {
    return m.stencils.records[member.stencil].instances[member.instance].shapes[member.instance_shape];
}

}  // namespace

std::vector<bind_outline_t> bind_member_geometry(const marker_t& m, const bind_member_t& member) {
    const instance_shape_t& sh = member_shape(m, member);
    std::vector<bind_outline_t> outlines;
    for (int32_t k = 0; k < sh.construction_count; ++k) {
        const geometric_construction_t& c = sh.constructions[k];
        const geometric_shape_t& shape = m.geometric.entries[c.shape_id];
        bind_outline_t out{{shape.points, shape.points + shape.point_count}};
        int32_t min_x, min_y, max_x, max_y;
        bounds(out.points, min_x, min_y, max_x, max_y);
        orientation_t o;
        init_orientation(o, truncate_half(min_x, max_x), truncate_half(min_y, max_y), c.rotation, c.mirror_x,
                         c.mirror_y);
        for (point_t& p : out.points) {
            transform_point(p, o);
            p.x = static_cast<int32_t>(int64_t{p.x} + c.offset_x);
            p.y = static_cast<int32_t>(int64_t{p.y} + c.offset_y);
        }
        outlines.push_back(std::move(out));
    }
    orientation_t frame;
    init_orientation(frame, 0, 0, angle_units(sh.angle + member.angle_a + member.angle_b),
                     (sh.mirror_x != 0) != (member.mirror_x != 0), (sh.mirror_y != 0) != (member.mirror_y != 0));
    for (bind_outline_t& out : outlines)
        for (point_t& p : out.points)
            transform_point(p, frame);
    if (!outlines.empty() && !outlines.front().points.empty()) {
        int32_t min_x, min_y, max_x, max_y;
        bounds(outlines.front().points, min_x, min_y, max_x, max_y);
        const int64_t dx = int64_t{member.offset_x} - min_x;
        const int64_t dy = int64_t{member.offset_y} - min_y;
        for (bind_outline_t& out : outlines)
            for (point_t& p : out.points) {
                p.x = static_cast<int32_t>(p.x + dx);
                p.y = static_cast<int32_t>(p.y + dy);
            }
    }
    return outlines;
}

namespace {

struct bind_class_t {
    std::vector<int32_t> layers;
    std::vector<int32_t> counts;
    int32_t id;
};

struct member_work_t {
    const bind_member_t* member;
    int32_t layer;
    std::vector<bind_outline_t> outlines;
};

// Appends the stencil of one bind; its layer is the bind's class.
int build_bind_stencil(marker_t& m, outline_scanner_t& scanner, const bind_t& bind, std::vector<bind_class_t>& classes,
                       int32_t& largest_a, int32_t& largest_b) {
    std::vector<member_work_t> work;
    int32_t total = 0;
    for (int32_t k = 0; k < bind.count; ++k) {
        const bind_member_t& member = bind.items[k];
        work.push_back({&member, member_shape(m, member).layer, bind_member_geometry(m, member)});
        total += static_cast<int32_t>(work.back().outlines.size());
    }
    std::stable_sort(work.begin(), work.end(),
                     [](const member_work_t& a, const member_work_t& b) { return a.layer < b.layer; });
    bind_class_t signature{{}, {}, 0};
    for (const member_work_t& w : work) {
        signature.layers.push_back(w.layer);
        signature.counts.push_back(static_cast<int32_t>(w.outlines.size()));
    }
    int32_t class_id = -1;
    for (const bind_class_t& c : classes)
        if (c.layers == signature.layers && c.counts == signature.counts)
            class_id = c.id;
    if (class_id < 0) {
        class_id = m.layer_matrix.row_count + static_cast<int32_t>(classes.size());
        signature.id = class_id;
        classes.push_back(signature);
    }
    if (total <= 0)
        return 3;

    // One instance with one instance shape that holds every member outline.
    if (const int status = import_begin_stencil(m, 1))
        return status;
    const int32_t stencil_index = m.current_stencil;
    if (const int status = import_begin_instance(m, 1, 0.0f, 0.0f))
        return status;
    const int none[3] = {0, 0, 0};
    if (const int status = import_begin_instance_shape(m, total, none, none, 0.0, 0, 0))
        return status;
    stencil_t& st = m.stencils.records[stencil_index];
    st.instances[0].shapes[0].layer = class_id;
    point_list_t scratch;
    for (const member_work_t& w : work) {
        const instance_shape_t& sh = member_shape(m, *w.member);
        for (size_t k = 0; k < w.outlines.size(); ++k) {
            scratch.points = w.outlines[k].points;
            int32_t shape_id = -1;
            if (const int status = import_add_geometric_shape(m, scratch, scanner, 0, &shape_id))
                return status;
            geometric_construction_t copy = sh.constructions[k];
            copy.shape_id = shape_id;
            copy.offset_x = copy.offset_y = 0;
            copy.rotation = 0;
            copy.mirror_x = copy.mirror_y = 0;
            instance_shape_t& target = m.stencils.records[stencil_index].instances[0].shapes[0];
            copy.first = target.construction_count == 0 ? 1 : 0;
            target.constructions[target.construction_count++] = copy;
        }
    }
    stencil_t& bound = m.stencils.records[stencil_index];
    int32_t shared_a = m.stencils.records[work.front().member->stencil].key_a;
    for (const member_work_t& w : work)
        if (m.stencils.records[w.member->stencil].key_a != shared_a)
            shared_a = -1;
    bound.key_a = shared_a >= 0 ? shared_a : ++largest_a;
    bound.key_b = ++largest_b;
    bound.key_c = 0;
    return 0;
}

// New rows and columns of the layer matrix for the bind classes: each class
// stands to every layer as all its members do.
int grow_layer_matrix(marker_t& m, const std::vector<bind_class_t>& classes) {
    group_text_builder_t builder;
    group_text_builder_init(builder, m.layer_matrix);
    for (const bind_class_t& c : classes)
        builder.records.push_back({c.layers, c.counts, c.id});
    const int status = extend_relation_texts(builder);
    group_text_builder_free(builder);
    return status;
}

// The orientation model over the stencils (items 0..S-1) and the binds.
struct model_item_t {
    bool bind = false;
    int32_t rotation_group = -1;
    int link[3] = {0, 0, 0};
    std::vector<int> entries[3];  // per instance
    std::vector<int> options[3];  // distinct sets, by step
    int chosen[3] = {-1, -1, -1};
    int cls[3] = {-1, -1, -1};    // -1: the default class
    double angle = 0;
    int mirror[2] = {0, 0};
};

struct option_set_t {
    int orientation = 0;  // units
    std::vector<int> candidates;
    std::vector<int> items;
    int choice = 0;
};

struct combination_t {
    std::vector<int> choice;
    int set = set_none;
    int32_t group_id = -1;
};

struct orientation_class_t {
    int32_t rotation_group = -1;
    std::vector<int> items;
    std::vector<option_set_t> sets;
    int common = set_none;
    std::vector<combination_t> combos;
};

struct orientation_model_t {
    std::vector<model_item_t> items;
    std::vector<orientation_class_t> classes[3];
};

int item_orientation(const model_item_t& item, int mode) {
    return mode == 0 ? units_of(item.angle) : item.mirror[mode - 1];
}

int option_index(const model_item_t& item, int mode, int set) {
    const auto& o = item.options[mode];
    const auto it = std::lower_bound(o.begin(), o.end(), set);
    return it != o.end() && *it == set ? static_cast<int>(it - o.begin()) : -1;
}

void rebuild_sets(orientation_model_t& model, orientation_class_t& c, int mode) {
    c.sets.clear();
    for (int i : c.items) {
        const model_item_t& item = model.items[static_cast<size_t>(i)];
        option_set_t* home = nullptr;
        for (option_set_t& s : c.sets)
            if (s.orientation == item_orientation(item, mode) && s.candidates == item.options[mode])
                home = &s;
        if (!home) {
            c.sets.push_back({item_orientation(item, mode), item.options[mode], {}, -1});
            home = &c.sets.back();
        }
        home->items.push_back(i);
        home->choice = std::max(home->choice, item.chosen[mode]);
    }
    c.common = set_none;
    bool first = true;
    for (const option_set_t& s : c.sets) {
        const int set = s.choice >= 0 ? s.candidates[static_cast<size_t>(s.choice)] : set_none;
        c.common = first ? set : (c.common == set_none ? set_none : combine_sets(c.common, set));
        first = false;
        if (set == set_none)
            c.common = set_none;
    }
}

void enumerate(orientation_class_t& c) {
    c.combos.clear();
    std::vector<int> digit(c.sets.size(), 0);
    if (c.sets.empty())
        return;
    for (;;) {
        int set = set_none;
        bool first = true;
        for (size_t k = 0; k < c.sets.size(); ++k) {
            const int s = c.sets[k].candidates[static_cast<size_t>(digit[k])];
            set = first ? s : combine_sets(set, s);
            first = false;
        }
        if (set != set_none)
            c.combos.push_back({digit, set, -1});
        size_t k = c.sets.size();
        while (k > 0 && ++digit[k - 1] == static_cast<int>(c.sets[k - 1].candidates.size()))
            digit[--k] = 0;
        if (k == 0)
            break;
    }
}

model_item_t stencil_item(const marker_t& m, const stencil_t& st) {
    model_item_t item;
    for (int32_t j = 0; j < st.instance_count; ++j) {
        const instance_t& in = st.instances[j];
        int32_t group = 0;
        for (int32_t g = 0; g < in.group_count; ++g)
            if (in.groups[g] >= 0 && in.groups[g] < m.groups.count && m.groups.items[in.groups[g]].type == 0) {
                group = in.groups[g];
                break;
            }
        int rotation = set_none, mx = set_none, my = set_none;
        for (int32_t k = 0; k < in.shape_count; ++k) {
            // Only the first shape object of the stencil carries its group's class.
            int value = 0;
            if (item.rotation_group < 0) {
                item.rotation_group = group;
                value = m.groups.items[group].a;
                item.link[0] = m.groups.items[group].kind != 0 ? 1 : 0;
            }
            rotation = k == 0 ? rotation_set_for_class(value) : combine_sets(rotation, rotation_set_for_class(value));
            mx = k == 0 ? mirror_set_x(0) : combine_sets(mx, mirror_set_x(0));
            my = k == 0 ? mirror_set_y(0) : combine_sets(my, mirror_set_y(0));
        }
        item.entries[0].push_back(rotation);
        item.entries[1].push_back(mx);
        item.entries[2].push_back(my);
    }
    return item;
}

void finish_item(model_item_t& item) {
    for (int mode = 0; mode < 3; ++mode) {
        std::vector<int>& o = item.options[mode];
        o = item.entries[mode];
        std::sort(o.begin(), o.end());
        o.erase(std::unique(o.begin(), o.end()), o.end());
        item.chosen[mode] = item.entries[mode].empty() ? -1 : option_index(item, mode, item.entries[mode].front());
    }
}

// Checks one bind's members against their classes; on success merges them.
bool check_and_merge(orientation_model_t& model, size_t bind_item, const bind_t& bind) {
    struct Relative {
        int item;
        double rotation;
        int units[3];
    };
    std::vector<Relative> rel;
    for (int32_t k = 0; k < bind.count; ++k) {
        const bind_member_t& member = bind.items[k];
        const model_item_t& item = model.items[static_cast<size_t>(member.stencil)];
        const double rotation = turn_into_circle(member.angle_a - member.angle_b - item.angle);
        rel.push_back({member.stencil,
                       rotation,
                       {units_of(rotation), ((12 * (member.mirror_x != 0) - item.mirror[0]) % 24 + 24) % 24,
                        ((12 * (member.mirror_y != 0) - item.mirror[1]) % 24 + 24) % 24}});
    }
    for (int mode = 0; mode < 3; ++mode) {
        for (size_t a = 0; a < rel.size(); ++a) {
            const model_item_t& item = model.items[static_cast<size_t>(rel[a].item)];
            const int c = item.cls[mode];
            for (size_t b = 0; c >= 0 && b < a; ++b) {
                if (model.items[static_cast<size_t>(rel[b].item)].cls[mode] != c)
                    continue;
                if (rel[a].units[mode] != rel[b].units[mode] ||
                    (mode == 0 && std::fabs(rel[a].rotation - rel[b].rotation) > 0.1))
                    return false;
            }
            const int set = c >= 0 ? model.classes[mode][static_cast<size_t>(c)].common
                                   : (item.chosen[mode] >= 0 ? item.options[mode][static_cast<size_t>(item.chosen[mode])]
                                                             : set_none);
            const bool allowed = mode == 0 ? angle_allowed(set, rel[a].rotation) : mirror_allowed(set, rel[a].units[mode]);
            if (!allowed)
                return false;
        }
    }
    model_item_t& group = model.items[bind_item];
    for (int32_t k = 0; k < bind.count; ++k) {
        const double a = bind.items[k].angle_a;
        if (!near_unit(a) || units_of(a) % 12 != 0) {
            for (int mode = 1; mode < 3; ++mode) {
                group.entries[mode].assign(group.entries[mode].size(), 24);
                group.options[mode] = {24};
                group.chosen[mode] = 0;
            }
            break;
        }
    }
    for (int mode = 0; mode < 3; ++mode) {
        std::vector<int> members{static_cast<int>(bind_item)};
        std::vector<int> old_classes;
        for (const Relative& r : rel) {
            const int c = model.items[static_cast<size_t>(r.item)].cls[mode];
            if (c >= 0 && std::find(old_classes.begin(), old_classes.end(), c) == old_classes.end())
                old_classes.push_back(c);
            else if (c < 0)
                members.push_back(r.item);
        }
        for (int c : old_classes)
            for (int i : model.classes[mode][static_cast<size_t>(c)].items)
                members.push_back(i);
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        for (const Relative& r : rel) {
            model_item_t& item = model.items[static_cast<size_t>(r.item)];
            if (mode == 0)
                item.angle = turn_into_circle(item.angle + r.rotation);
            else
                item.mirror[mode - 1] = (item.mirror[mode - 1] + r.units[mode]) % 24;
        }
        auto& list = model.classes[mode];
        std::sort(old_classes.rbegin(), old_classes.rend());
        for (int c : old_classes)
            list.erase(list.begin() + c);
        list.push_back({-1, members, {}, set_none, {}});
        for (size_t c = 0; c < list.size(); ++c)
            for (int i : list[c].items)
                model.items[static_cast<size_t>(i)].cls[mode] = static_cast<int>(c);
        rebuild_sets(model, list.back(), mode);
    }
    return true;
}

int rotation_group_of(marker_t& m, orientation_model_t& model, int item_index) {
    model_item_t& item = model.items[static_cast<size_t>(item_index)];
    const int c = item.cls[0];
    if (c < 0) {
        const int set = item.chosen[0] >= 0 ? item.options[0][static_cast<size_t>(item.chosen[0])] : set_none;
        return rotation_class_of(set);
    }
    orientation_class_t& cls = model.classes[0][static_cast<size_t>(c)];
    size_t home = 0;
    for (size_t s = 0; s < cls.sets.size(); ++s)
        if (std::find(cls.sets[s].items.begin(), cls.sets[s].items.end(), item_index) != cls.sets[s].items.end())
            home = s;
    for (combination_t& combo : cls.combos) {
        if (combo.choice[home] < item.chosen[0])
            continue;
        if (combo.group_id < 0) {
            group_t* g = nullptr;
            int id = -1;
            if (group_container_append(m.groups, &g, &id) != 0)
                return -2;
            g->type = 0;
            g->a = rotation_class_of(combo.set);
            g->kind = 1;
            combo.group_id = id;
        }
        return combo.group_id;
    }
    return 0;
}

}  // namespace

namespace {

// Validation level 0 lets anything through; the expansion reads members
// and their constructions' shapes, so it checks them itself.
bool members_valid(const marker_t& m) {
    for (int32_t b = 0; b < m.binds.count; ++b) {
        const bind_t& bind = m.binds.items[b];
        if (bind.count == 0)
            return false;
        for (int32_t k = 0; k < bind.count; ++k) {
            const bind_member_t& member = bind.items[k];
            if (member.stencil < 0 || member.stencil >= m.stencils.count)
                return false;
            const stencil_t& st = m.stencils.records[member.stencil];
            if (member.instance < 0 || member.instance >= st.instance_count)
                return false;
            const instance_t& in = st.instances[member.instance];
            if (member.instance_shape < 0 || member.instance_shape >= in.shape_count)
                return false;
            const instance_shape_t& sh = in.shapes[member.instance_shape];
            for (int32_t c = 0; c < sh.construction_count; ++c)
                if (sh.constructions[c].shape_id < 0 || sh.constructions[c].shape_id >= m.geometric.count)
                    return false;
        }
    }
    return true;
}

}  // namespace

int bind_expand(marker_t& m, outline_scanner_t& scanner) {
    if (m.binds.count == 0)
        return 0;
    if (!members_valid(m))
        return 3;
    const int32_t imported = m.stencils.count;
    if (m.stencils.capacity < imported + m.binds.count)
        if (const int status = stencil_container_reserve(m.stencils, imported + m.binds.count))
            return status;
    int32_t largest_a = -1, largest_b = -1;
    for (int32_t s = 0; s < imported; ++s) {
        largest_a = std::max(largest_a, m.stencils.records[s].key_a);
        largest_b = std::max(largest_b, m.stencils.records[s].key_b);
    }
    std::vector<bind_class_t> classes;
    for (int32_t b = 0; b < m.binds.count; ++b)
        if (const int status = build_bind_stencil(m, scanner, m.binds.items[b], classes, largest_a, largest_b))
            return status;
    if (const int status = grow_layer_matrix(m, classes))
        return status;

    orientation_model_t model;
    for (int32_t s = 0; s < imported; ++s)
        model.items.push_back(stencil_item(m, m.stencils.records[s]));
    for (int32_t b = 0; b < m.binds.count; ++b) {
        model_item_t item;
        item.bind = true;
        item.entries[0] = {set_free};
        item.entries[1] = {12};
        item.entries[2] = {12};
        model.items.push_back(item);
    }
    for (model_item_t& item : model.items)
        finish_item(item);
    for (int mode = 0; mode < 3; ++mode) {
        std::map<int32_t, int> by_group;
        for (size_t i = 0; i < model.items.size(); ++i) {
            model_item_t& item = model.items[i];
            if (item.bind || !item.link[mode])
                continue;
            auto [it, added] = by_group.try_emplace(item.rotation_group, static_cast<int>(model.classes[mode].size()));
            if (added)
                model.classes[mode].push_back({item.rotation_group, {}, {}, set_none, {}});
            item.cls[mode] = it->second;
            model.classes[mode][static_cast<size_t>(it->second)].items.push_back(static_cast<int>(i));
        }
        for (orientation_class_t& c : model.classes[mode])
            rebuild_sets(model, c, mode);
    }
    bool failed = false;
    for (int32_t b = 0; b < m.binds.count; ++b)
        failed |= !check_and_merge(model, static_cast<size_t>(imported + b), m.binds.items[b]);
    if (failed)
        return 3;
    for (int mode = 0; mode < 3; ++mode)
        for (orientation_class_t& c : model.classes[mode]) {
            for (int i : c.items)
                model.items[static_cast<size_t>(i)].chosen[mode] =
                    std::max(model.items[static_cast<size_t>(i)].chosen[mode], 0);
            rebuild_sets(model, c, mode);
            enumerate(c);
        }

    // The groups: predefined ones, then every later group of type 4 and up.
    std::vector<int32_t> map(static_cast<size_t>(m.groups.count), -1);
    {
        int32_t next = 0;
        for (int32_t id = 0; id < m.groups.count; ++id)
            if (id < 13 || m.groups.items[id].type >= 4)
                map[static_cast<size_t>(id)] = next++;
        for (int32_t id = m.groups.count - 1; id >= 13; --id) {
            if (map[static_cast<size_t>(id)] >= 0)
                continue;
            group_release_lists(m.groups.items[id]);
            std::memmove(static_cast<void*>(m.groups.items + id), m.groups.items + id + 1,
                         sizeof(group_t) * static_cast<size_t>(m.groups.count - id - 1));
            --m.groups.count;
            m.groups.items[m.groups.count] = group_t{};
        }
    }
    for (int32_t s = 0; s < m.stencils.count; ++s) {
        stencil_t& st = m.stencils.records[s];
        model_item_t& item = model.items[static_cast<size_t>(s)];
        for (int32_t j = 0; j < st.instance_count; ++j) {
            instance_t& in = st.instances[j];
            std::vector<int32_t> list;
            for (int32_t g = 0; g < in.group_count; ++g) {
                const int32_t id = in.groups[g];
                if (id > 12 && id < static_cast<int32_t>(map.size()) && map[static_cast<size_t>(id)] >= 0)
                    list.push_back(map[static_cast<size_t>(id)]);
            }
            list.push_back(6);
            list.push_back(8);
            const int rotation = rotation_group_of(m, model, s);
            if (rotation < 0)
                return 2;
            list.push_back(rotation);
            auto* ids = static_cast<int32_t*>(std::realloc(in.groups, sizeof(int32_t) * list.size()));
            if (!ids)
                return 2;
            std::copy(list.begin(), list.end(), ids);
            in.groups = ids;
            in.group_count = static_cast<int32_t>(list.size());
            for (int32_t k = 0; k < in.shape_count; ++k) {
                instance_shape_t& sh = in.shapes[k];
                double add = item.angle;
                if (add >= 360)
                    add -= 360;
                else if (add < 0)
                    add += 360;
                sh.angle += add;
                if (item.mirror[0] != 0)
                    sh.mirror_x = !sh.mirror_x;
                if (item.mirror[1] != 0)
                    sh.mirror_y = !sh.mirror_y;
            }
        }
    }
    return 0;
}

}  // namespace qlk
