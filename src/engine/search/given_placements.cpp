#include "engine/search/given_placements.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/model/conversions.h"

namespace qlk {

namespace {

// The variant of the record with this orientation and number, first list
// first; `index` counts on from the end of the first list.
outline_variant_t* find_variant(instance_shape_search_t& r, packed_orientation o, int32_t number, int* list = nullptr,
                                size_t* index = nullptr) {
    size_t offset = 0;
    for (int l = 0; l < 2; ++l) {
        for (size_t i = 0; i < r.variants[l].size(); ++i) {
            outline_variant_t& v = r.variants[l][i];
            if (v.orientation == o && v.number == number) {
                if (list)
                    *list = l;
                if (index)
                    *index = offset + i;
                return &v;
            }
        }
        offset += r.variants[l].size();
    }
    return nullptr;
}

int32_t lookup_number(const given_placement_t& w, int32_t variant) {
    return w.record->value_variants.empty() ? -1 : variant;
}

}  // namespace

int collect_given_placements(given_intake_t& in) {
    in.work.clear();
    run_context_t& rc = *in.rows;
    for (int32_t r = 0; r < rc.row_count; ++r) {
        result_row_t& row = rc.rows[r];
        if (row.selection < 0) {
            if (in.take_unfixed && row.selection == -1)
                row.selection = -2;
            continue;
        }
        for (int32_t j = 0; j < row.placements.count; ++j) {
            placement_t& p = row.placements.items[j];
            if (!p.present || !(p.placed == 1 || (p.placed == 0 && in.take_unfixed)))
                continue;
            given_placement_t w;
            w.placement = &p;
            w.row = r;
            w.selection = row.selection;
            w.index = j;
            pack_orientation(w.orientation, round_half_away_saturated(p.angle * 10000.0), p.flip_x, p.flip_y);
            w.x = p.x;
            w.y = p.y;
            w.fixed = p.placed == 1 ? 1 : 0;
            w.value = w.fixed ? p.mark_a : 0;
            w.record = in.search->search_record(r, row.selection, j);
            if (!w.record)
                return 0;
            in.work.push_back(w);
        }
    }
    return 1;
}

int prepare_given_orientations(given_intake_t& in) {
    bool prepared = false;
    for (given_placement_t& w : in.work) {
        instance_shape_search_t& r = *w.record;
        const int32_t n = static_cast<int32_t>(r.value_variants.size());
        if (find_variant(r, w.orientation, n == 0 ? -1 : 0))
            continue;
        if (!prepared) {
            in.search->prepare_pair_data();
            prepared = true;
        }
        for (int32_t v = n == 0 ? -1 : 0; v < (n == 0 ? 0 : n); ++v)
            if (!in.search->add_outline_variant(r, w.orientation, v))
                return 0;
    }
    return 1;
}

int cluster_given_placements(given_intake_t& in) {
    in.clusters.clear();
    std::vector<given_placement_t*> valued;
    for (given_placement_t& w : in.work)
        if (!w.record->value_variants.empty())
            valued.push_back(&w);
    std::sort(valued.begin(), valued.end(),
              [](const given_placement_t* a, const given_placement_t* b) { return a->record->key < b->record->key; });
    for (given_placement_t* w : valued) {
        if (in.clusters.empty() || in.clusters.back().front()->record->key != w->record->key)
            in.clusters.emplace_back();
        in.clusters.back().push_back(w);
    }
    return 1;
}

void reset_residues(given_intake_t& in, const std::vector<given_placement_t*>& cluster) {
    const size_t n = cluster.empty() ? 0 : cluster.front()->record->value_variants.size();
    in.residues.assign(n, residue_entry_t{});
}

int stripe_residue_test(given_intake_t& in, const given_placement_t& member, int32_t variant) {
    if (!member.fixed)
        return 1;
    const auto& variants = member.record->value_variants;
    if (variant < 0 || static_cast<size_t>(variant) >= variants.size())
        return 0;
    const group_value_entry_t& e = variants[static_cast<size_t>(variant)];
    if (e.fabric_a < 0)
        return 1;
    if (in.residues.size() <= static_cast<size_t>(variant))
        in.residues.resize(static_cast<size_t>(variant) + 1);
    residue_entry_t& entry = in.residues[static_cast<size_t>(variant)];
    const residue_entry_t before = entry;
    const int32_t fabrics[2] = {e.fabric_a, e.fabric_b};
    const int32_t codes[2] = {e.code_a, e.code_b};
    for (int k = 0; k < 2; ++k) {
        if ((k == 1 && fabrics[k] < 0) || codes[k] == 0)
            continue;
        const outline_variant_t* v = find_variant(*member.record, member.orientation, variant);
        const fabric_repeat_t* f = in.search->fabric(fabrics[k]);
        if (!v || !f || (f->type != 1 && f->type != 3)) {
            entry = before;
            return 0;
        }
        const bool along_x = f->type == 1;
        const int64_t g = along_x ? int64_t{member.x} + v->ref_x - member.record->ref_x
                                  : int64_t{member.y} + v->ref_y - member.record->ref_y;
        const int64_t origin = along_x ? f->origin_x : f->origin_y;
        const int64_t r = along_x ? f->repeat_x : f->repeat_y;
        int64_t l = std::llabs(g - origin);
        if (r != 0) {
            l %= r;
            if (l > r / 2)
                l = r - l;
        }
        int64_t m = 0;
        if (codes[k] == 1) {
            if (entry.count[k] == 0) {
                entry.residue[k] = static_cast<int32_t>(l);
                entry.count[k] = 1;
            } else {
                ++entry.count[k];
            }
            m = entry.residue[k];
        }
        if (std::llabs(l - m) >= in.search->stripe_tolerance()) {
            entry = before;
            return 0;
        }
    }
    return 1;
}

namespace {

struct Assignment {
    given_intake_t& in;
    std::vector<given_placement_t*>& cluster;
    int32_t n;
    std::vector<int32_t> current;
    std::vector<int32_t> best;
    int best_failures = -1;

    void search(size_t i, int failures) {
        if (best_failures >= 0 && failures > best_failures)
            return;
        if (i == cluster.size()) {
            const auto distinct = [](const std::vector<int32_t>& a) {
                return std::set<int32_t>(a.begin(), a.end()).size();
            };
            if (best_failures < 0 || failures < best_failures ||
                (failures == best_failures && distinct(current) < distinct(best))) {
                best = current;
                best_failures = failures;
            }
            return;
        }
        for (int32_t v = n - 1; v >= 0; --v) {
            const std::vector<residue_entry_t> saved = in.residues;
            const bool pass = stripe_residue_test(in, *cluster[i], v) == 1;
            if (pass || in.tolerant) {
                current.push_back(v);
                search(i + 1, failures + (pass ? 0 : 1));
                current.pop_back();
            }
            in.residues = saved;  // withdraw this member's contribution
        }
    }
};

}  // namespace

int search_variant_assignment(given_intake_t& in, std::vector<given_placement_t*>& cluster) {
    reset_residues(in, cluster);
    if (cluster.empty())
        return 1;
    Assignment a{in, cluster, static_cast<int32_t>(cluster.front()->record->value_variants.size()), {}, {}, -1};
    a.search(0, 0);
    if (!in.tolerant && (a.best_failures != 0))
        return 0;
    for (size_t i = 0; i < cluster.size() && a.best_failures >= 0; ++i)
        cluster[i]->variant = a.best[i];
    return 1;
}

int assign_value_list_variants(given_intake_t& in) {
    for (auto& cluster : in.clusters) {
        const instance_shape_search_t& r = *cluster.front()->record;
        const int32_t n = static_cast<int32_t>(r.value_variants.size());
        if (n == 1) {
            for (given_placement_t* w : cluster)
                w->variant = 0;
            continue;
        }
        if (r.flag != 1) {
            if (!search_variant_assignment(in, cluster))
                return 0;
            continue;
        }
        reset_residues(in, cluster);
        int32_t chosen = -1;
        int best = -1;
        for (int32_t v = 0; v < n; ++v) {
            int failures = 0;
            for (given_placement_t* w : cluster) {
                if (stripe_residue_test(in, *w, v))
                    continue;
                ++failures;
                if (!in.tolerant || (best >= 0 && failures >= best))
                    break;
            }
            if (failures == 0) {
                chosen = v;
                best = 0;
                break;
            }
            if (best < 0 || failures < best) {
                best = failures;
                chosen = v;
            }
        }
        if (best != 0 && !in.tolerant)
            return 0;
        for (given_placement_t* w : cluster)
            w->variant = chosen;
    }
    return 1;
}

int split_given_placements(given_intake_t& in) {
    in.fixed.clear();
    in.movable.clear();
    in.free_angle.clear();
    for (given_placement_t& w : in.work) {
        int list = 0;
        outline_variant_t* v = find_variant(*w.record, w.orientation, lookup_number(w, w.variant), &list);
        if (!v)
            return 0;
        if (!w.fixed && list == 1)
            v->mark = 0;
        intake_placement_t entry;
        entry.part = w.record;
        entry.variant = v;
        if (w.fixed) {
            entry.code = !in.lift || w.value != 0 ? 2 : 1;
            entry.x = w.x;
            entry.y = w.y;
            in.fixed.push_back(entry);
        } else {
            entry.code = 1;
            in.movable.push_back(entry);
        }
        v->flip_x = w.placement->flip_x;
        v->angle = w.placement->angle - w.placement->angle_extra;
        v->flip_y = w.placement->flip_y;
        v->position_word = -8;
        if (w.record->free_angle)
            in.free_angle.push_back(entry);
    }
    return 1;
}

int take_given_placements(given_intake_t& in) {
    return collect_given_placements(in) && prepare_given_orientations(in) && cluster_given_placements(in) &&
           assign_value_list_variants(in) && split_given_placements(in);
}

}  // namespace qlk
