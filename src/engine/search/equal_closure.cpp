#include "engine/search/equal_closure.h"

#include <cmath>

namespace qlk {

namespace {

int64_t signed_angle(uint32_t q) {
    const auto angle = static_cast<int64_t>(q >> 3);
    return (q & 4) ? -angle : angle;
}

int32_t repack(int64_t angle, uint32_t mirrors) {
    packed_orientation word = 0;
    pack_orientation(word, angle, static_cast<int>(mirrors & 1), static_cast<int>((mirrors >> 1) & 1));
    return static_cast<int32_t>(word);
}

bool one_mirror(uint32_t q) {
    return ((q ^ (q >> 1)) & 1) != 0;
}

}  // namespace

equal_relation_t equal_relation_inverse(const equal_relation_t& r) {
    equal_relation_t out;
    out.from = r.to;
    out.to = r.from;
    out.offset = -r.offset;
    out.scale = 1.0 / r.scale;
    if (r.orientation < 0) {
        out.orientation = orientation_unset;
        return out;
    }
    const auto q = static_cast<uint32_t>(r.orientation);
    // A single mirror turns the sense of rotation, so its angle stays.
    const int64_t angle = one_mirror(q) ? signed_angle(q) : -signed_angle(q);
    out.orientation = repack(angle, q & 3);
    return out;
}

equal_relation_t equal_relation_compose(const equal_relation_t& rp, const equal_relation_t& pc) {
    equal_relation_t out;
    out.from = rp.from;
    out.to = pc.to;
    out.offset = rp.offset + pc.offset;
    out.scale = rp.scale * pc.scale;
    if (rp.orientation < 0 || pc.orientation < 0)
        return out;
    packed_orientation word = static_cast<uint32_t>(rp.orientation);
    compose_orientation(word, static_cast<uint32_t>(pc.orientation));
    out.orientation = static_cast<int32_t>(word);
    return out;
}

bool equal_relation_usable(const equal_relation_t& r) {
    if (r.orientation < 0 || r.offset != 0)
        return false;
    // Less than a thousandth from 1. A scale of 1.001 made from thousandths
    // lies a hair below 0.001 off in doubles; the margin keeps it out.
    if (!(1000.0 * std::fabs(1.0 - r.scale) < 1.0 - 1e-9))
        return false;
    return r.orientation != 0;
}

equal_relation_t& equal_closure_cell(equal_closure_t& c, int32_t row, int32_t column) {
    return c.table[static_cast<size_t>(row) * static_cast<size_t>(c.member_count) + static_cast<size_t>(column)];
}

void equal_closure_build_graph(equal_closure_t& c) {
    const size_t n = c.problem->shape_entries.size();
    c.entry_graph.neighbours.assign(n, {});
    for (const equal_shape_record_t& r : c.records) {
        if (r.entry_a < 0 || r.entry_b < 0 || static_cast<size_t>(r.entry_a) >= n || static_cast<size_t>(r.entry_b) >= n)
            continue;
        auto& a = c.entry_graph.neighbours[static_cast<size_t>(r.entry_a)];
        auto& b = c.entry_graph.neighbours[static_cast<size_t>(r.entry_b)];
        if (a.empty())
            a.reserve(8);
        if (b.empty())
            b.reserve(8);
        a.push_back(r.entry_b);
        b.push_back(r.entry_a);
    }
}

void equal_closure_begin_component(equal_closure_t& c) {
    const auto n = static_cast<int32_t>(c.components.order.size());
    c.member_count = n;
    c.table.assign(static_cast<size_t>(n) * static_cast<size_t>(n), equal_relation_t{});
    for (int32_t i = 0; i < n; ++i) {
        equal_relation_t& d = equal_closure_cell(c, i, i);
        d.from = d.to = i;
        d.offset = 0;
        d.scale = 1.0;
        d.orientation = 0;
    }
    c.member_graph.neighbours.assign(static_cast<size_t>(n), {});
}

int equal_closure_add_records(equal_closure_t& c) {
    c.carried.clear();
    const std::vector<int32_t>& number = c.components.number;
    for (const equal_shape_record_t& r : c.records) {
        const auto in_component = [&](int32_t e) {
            return e >= 0 && static_cast<size_t>(e) < number.size() && number[static_cast<size_t>(e)] > 0;
        };
        if (!in_component(r.entry_a) || !in_component(r.entry_b)) {
            c.carried.push_back(r);
            continue;
        }
        const int32_t a = number[static_cast<size_t>(r.entry_a)] - 1;
        const int32_t b = number[static_cast<size_t>(r.entry_b)] - 1;
        equal_relation_t& cell = equal_closure_cell(c, a, b);
        if (cell.orientation >= 0)
            continue;
        cell.from = a;
        cell.to = b;
        cell.offset = r.offset;
        cell.scale = r.scale;
        cell.orientation = repack(signed_angle(r.orientation), r.orientation & 3);
        equal_closure_cell(c, b, a) = equal_relation_inverse(cell);
        c.member_graph.neighbours[static_cast<size_t>(a)].push_back(b);
        c.member_graph.neighbours[static_cast<size_t>(b)].push_back(a);
    }
    c.records.swap(c.carried);
    return static_cast<int>(c.carried.capacity());
}

void equal_closure_close(equal_closure_t& c) {
    const int32_t n = c.member_count;
    std::vector<uint8_t> seen(static_cast<size_t>(n));
    for (int32_t r = 0; r < n; ++r) {
        std::fill(seen.begin(), seen.end(), 0);
        c.scratch.clear();
        c.scratch.push_back(r);
        seen[static_cast<size_t>(r)] = 1;
        for (size_t head = 0; head < c.scratch.size(); ++head) {
            const int32_t p = c.scratch[head];
            for (const int32_t child : c.member_graph.neighbours[static_cast<size_t>(p)]) {
                if (seen[static_cast<size_t>(child)])
                    continue;
                seen[static_cast<size_t>(child)] = 1;
                c.scratch.push_back(child);
                equal_closure_cell(c, r, child) =
                    equal_relation_compose(equal_closure_cell(c, r, p), equal_closure_cell(c, p, child));
            }
        }
    }
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const bool ij = equal_relation_usable(equal_closure_cell(c, i, j));
            const bool ji = equal_relation_usable(equal_closure_cell(c, j, i));
            if (ij && !ji)
                equal_closure_cell(c, j, i) = equal_relation_inverse(equal_closure_cell(c, i, j));
            else if (ji && !ij)
                equal_closure_cell(c, i, j) = equal_relation_inverse(equal_closure_cell(c, j, i));
        }
}

void equal_closure_publish(equal_closure_t& c) {
    nesting_problem_t& p = *c.problem;
    const std::vector<int32_t>& members = c.components.order;
    const auto needed = [&](int32_t entry) {
        return static_cast<size_t>(entry) < p.entry_flags.size() &&
               (p.entry_flags[static_cast<size_t>(entry)] & entry_needed) != 0 &&
               p.shape_entries[static_cast<size_t>(entry)].part >= 0 &&
               static_cast<size_t>(p.shape_entries[static_cast<size_t>(entry)].part) < p.parts.size();
    };
    for (int32_t j = 0; j < c.member_count; ++j) {
        const int32_t ej = members[static_cast<size_t>(j)];
        if (!needed(ej))
            continue;
        c.scratch.clear();
        for (int32_t k = 0; k < c.member_count; ++k)
            if (needed(members[static_cast<size_t>(k)]) && equal_relation_usable(equal_closure_cell(c, j, k)))
                c.scratch.push_back(k);
        if (c.scratch.empty())
            continue;
        std::vector<equal_part_link_t> list;
        list.reserve(c.scratch.size());
        for (const int32_t k : c.scratch) {
            const equal_part_link_t item{static_cast<packed_orientation>(equal_closure_cell(c, j, k).orientation),
                                    p.shape_entries[static_cast<size_t>(members[static_cast<size_t>(k)])].part};
            if (list.empty() || item.other > list.back().other) {
                list.push_back(item);
                continue;
            }
            auto at = list.begin();
            while (at != list.end() && at->other < item.other)
                ++at;
            list.insert(at, item);
        }
        p.parts[static_cast<size_t>(p.shape_entries[static_cast<size_t>(ej)].part)].equal_parts = std::move(list);
    }
}

void group_equal_parts(nesting_problem_t& p) {
    equal_closure_t c;
    c.problem = &p;
    c.records.swap(p.equal_shape_records);
    p.equal_shape_records.clear();
    if (c.records.empty())
        return;
    equal_closure_build_graph(c);
    graph_init(c.components, c.entry_graph);
    while (graph_walk(c.components)) {
        if (c.components.order.size() < 2)
            continue;
        equal_closure_begin_component(c);
        equal_closure_add_records(c);
        if (c.member_count > 2)
            equal_closure_close(c);
        equal_closure_publish(c);
    }
}

}  // namespace qlk
