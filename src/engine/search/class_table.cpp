#include "engine/search/class_table.h"

#include <algorithm>
#include <cmath>

#include "engine/search/eval_containers.h"

namespace qlk {

namespace {

constexpr double minus_two_63 = -9223372036854775808.0;

bool append_candidate(engine_array<adjust_candidate_t>& list, const adjust_candidate_t& c) {
    if (list.count >= list.capacity && array_reserve_multiple16(list, list.count + 1) != list_ok)
        return false;
    list.items[list.count++] = c;
    return true;
}

void sort_by_score(engine_array<adjust_candidate_t>& list) {
    std::stable_sort(list.items, list.items + list.count,
                     [](const adjust_candidate_t& a, const adjust_candidate_t& b) { return a.score > b.score; });
}

void fill_half(pair_half_t& h, double own, double other, double base, double t) {
    h.own = own;
    h.other = other;
    h.difference = other - own;
    h.base = base;
    h.ratio = t;
}

void classify_half(pair_half_t& h) {
    const kind_weight_t k = pair_kind_rule(h.ratio, h.own, h.other, h.base);
    h.kind = k.kind;
    h.weight = k.weight;
}

void pair_entries_and_shares(class_table_t& t) {
    const int32_t n = t.n;
    class_pair_stats_t* stats = t.stats;
    t.largest_pair_weight = -1;
    for (int32_t i = 0; i < n; ++i) {
        class_row_t& ri = t.rows.items[i];
        for (int32_t j = 0; j < n; ++j) {
            class_pair_entry_t& e = t.pair(i, j);
            e = class_pair_entry_t{};
            if (j == i)
                continue;
            const class_row_t& rj = t.rows.items[j];
            const double r = t.ratio(i, j);
            fill_half(e.value, ri.mean, rj.mean, std::max(ri.share, rj.share), r);
            fill_half(e.level, ri.level, rj.level, std::max(ri.weight, rj.weight), r);
            if (ratio_unbalanced(r)) {
                classify_half(e.value);
                classify_half(e.level);
            }
        }
        for (int32_t j = 0; j < n; ++j)
            ri.shares.items[j] = pair_share_t{};
        ri.share_v = 0;
        ri.share_w = 0;
        if (!stats || stats->n < n)
            continue;
        double d = 0;
        double c = 0;
        int32_t e = 0;
        for (int32_t j = 0; j < n; ++j) {
            const double o = stats->share(i, j);
            if (o > d) {
                c = d;
                d = o;
                e = j;
            } else if (o > c) {
                c = o;
            }
        }
        if (!(d > 0))
            continue;  // no overlap in this row: nothing stands out
        // One class taking all the overlap leaves no second share; d / c then
        // counts as 1 instead of an infinite ratio that would spoil every score.
        const double lead = c > 0 ? d / c : 1.0;
        ri.share_v = lead * (t.rows.items[e].weight + ri.weight);
        ri.share_w = lead * (t.rows.items[e].share + ri.share);
        double h_min = 0;
        bool any = false;
        for (int32_t j = 0; j < n; ++j) {
            pair_share_t& s = ri.shares.items[j];
            if (!(d > 1.5 * stats->share(i, j)))
                continue;
            s.h = t.ratio(i, j);
            s.inverse = 1 / s.h;
            s.high = std::max(s.h, s.inverse);
            s.flag = s.high - 1 > 0.05 ? 1 : 0;
            if (s.flag && (!any || s.high < h_min)) {
                h_min = s.high;
                any = true;
            }
        }
        if (!any)
            continue;
        for (int32_t j = 0; j < n; ++j) {
            pair_share_t& s = ri.shares.items[j];
            if (!s.flag)
                continue;
            const double g = std::sqrt(s.high / h_min);
            s.v_over_g = ri.share_v / g;
            s.w_over_g = ri.share_w / g;
            s.best = std::max(s.v_over_g, s.w_over_g);
            t.largest_pair_weight = std::max(t.largest_pair_weight, s.best);
        }
    }
}

void class_table_support(class_table_t& t) {
    const int32_t n = t.n;
    for (int32_t a = 0; a < n; ++a) {
        for (int32_t i = 0; i < n; ++i) {
            if (a == i)
                continue;
            class_pair_entry_t& e = t.pair(a, i);
            const double r = e.level.ratio;
            for (int32_t k = 0; k < n; ++k) {
                if (k == a || k == i)
                    continue;
                if (e.level.kind != 0) {
                    e.level.support += evaluate_half_entry(t.pair(a, k).level, r);
                    e.level.support += evaluate_half_entry(t.pair(k, a).level, 1 / r);
                }
                if (e.value.kind != 0) {
                    e.value.support += evaluate_half_entry(t.pair(a, k).value, r);
                    e.value.support += evaluate_half_entry(t.pair(k, a).value, 1 / r);
                }
            }
        }
    }
    for (int32_t a = 0; a < n; ++a) {
        for (int32_t i = 0; i < n; ++i) {
            if (a == i)
                continue;
            class_pair_entry_t& e = t.pair(a, i);
            const double support = 0.5 * (e.level.support + e.value.support);
            if (e.level.kind != 0)
                e.level.weight += support;
            if (e.value.kind != 0)
                e.value.weight += support;
        }
    }
    t.list_a.count = 0;
    for (int32_t a = 0; a < n; ++a) {
        for (int32_t i = 0; i < n; ++i) {
            if (a == i)
                continue;
            const class_pair_entry_t& e = t.pair(a, i);
            adjust_candidate_t c{a, i, e.value.ratio, 0, 0, 0};
            if (e.level.kind != 0 && e.value.kind != 0) {
                const bool level = e.level.weight > e.value.weight;
                c.score = level ? e.level.weight : e.value.weight;
                c.kind = level ? candidate_from_level : candidate_from_value;
            } else if (e.level.kind != 0) {
                c.score = e.level.weight;
                c.kind = candidate_from_level;
            } else if (e.value.kind != 0) {
                c.score = e.value.weight;
                c.kind = candidate_from_value;
            } else {
                continue;
            }
            append_candidate(t.list_a, c);
        }
    }
}

void share_candidates(class_table_t& t) {
    t.list_b.count = 0;
    const double L = t.largest_pair_weight;
    if (!(L > 0))
        return;
    const double step = share_step(L);
    for (int32_t i = 0; i < t.n; ++i) {
        for (int32_t j = 0; j < t.n; ++j) {
            if (j == i)
                continue;
            const pair_share_t& s = t.rows.items[i].shares.items[j];
            if (!s.flag || !ratio_unbalanced(s.h))
                continue;
            const double score = s.best / L * step;
            adjust_candidate_t* found = nullptr;
            for (int32_t k = 0; k < t.list_a.count; ++k) {
                if (t.list_a.items[k].class_i == i && t.list_a.items[k].class_j == j) {
                    found = &t.list_a.items[k];
                    break;
                }
            }
            if (!found) {
                append_candidate(t.list_b, adjust_candidate_t{i, j, s.h, score, candidate_from_share, 0});
            } else if (found->score > 0 && found->score < score) {
                found->score = score;
                found->kind = candidate_raised_by_share;
            }
        }
    }
}

}  // namespace

void class_table_merge(class_table_t& t) {
    t.merged.count = 0;
    const int64_t need = int64_t{t.list_a.count} + t.list_b.count;
    if (need > t.merged.capacity && array_reserve_multiple16(t.merged, static_cast<int32_t>(need)) != list_ok)
        return;
    int32_t a = 0;
    int32_t b = 0;
    while (a < t.list_a.count && b < t.list_b.count) {
        if (t.list_b.items[b].score >= t.list_a.items[a].score)
            t.merged.items[t.merged.count++] = &t.list_b.items[b++];
        else
            t.merged.items[t.merged.count++] = &t.list_a.items[a++];
    }
    while (a < t.list_a.count)
        t.merged.items[t.merged.count++] = &t.list_a.items[a++];
    while (b < t.list_b.count)
        t.merged.items[t.merged.count++] = &t.list_b.items[b++];
}


bool ratio_unbalanced(double t) {
    return ratio_class(static_cast<int32_t>(t * 1e6)) != 1;
}

double class_table_t::ratio(int32_t i, int32_t j) const {
    if (!stats || i >= stats->n || j >= stats->n)
        return 1.0;
    return stats->ratio(i, j);
}

kind_weight_t pair_kind_rule(double t, double x, double y, double base) {
    const double diff = y - x;
    const double F = std::fabs(t - 1);
    const double M = std::max(t, 1 / t);
    const double w = std::fabs(diff) * base * M;
    if (std::fabs(diff) < 0.01)
        return F >= 0.05 ? kind_weight_t{2, w} : kind_weight_t{0, 0};
    if (F < 0.05)
        return {2, w};
    if ((diff > 0 && t < 1) || (diff <= 0 && t > 1))
        return {1, w * 1.5};
    return {0, 0};
}

double evaluate_half_entry(const pair_half_t& half, double factor) {
    const double t = half.ratio / factor;
    const kind_weight_t k = pair_kind_rule(t, half.own, half.other, half.base);
    return (half.weight - k.weight) * (half.own + half.other);
}

double share_step(double largest) {
    if (largest > 3)
        return 0.09;
    if (largest < 1.5)
        return 0.03;
    return 0.04 * largest - 0.03;
}

namespace {

bool setup_rows(class_table_t& t, std::span<const class_value_t> placed) {
    const int32_t n = t.n;
    if (n > t.rows.capacity && !array_set_capacity(t.rows, n))
        return false;
    t.rows.count = n;
    for (int32_t c = 0; c < n; ++c) {
        class_row_t& r = t.rows.items[c];
        r.part_count = 0;
        r.mean = 0;
    }
    for (const class_value_t& p : placed) {
        if (p.class_index < 0 || p.class_index >= n)
            continue;
        t.rows.items[p.class_index].mean += p.value;
        t.rows.items[p.class_index].part_count += 1;
    }
    double squares = 0;
    for (int32_t c = 0; c < n; ++c) {
        class_row_t& r = t.rows.items[c];
        if (r.part_count > 1)
            r.mean /= r.part_count;
        squares += r.mean * r.mean;
        if (!array_reserve_power_of_two(r.pairs, n) || !array_reserve_power_of_two(r.shares, n))
            return false;
        r.pairs.count = n;
        r.shares.count = n;
    }
    for (int32_t c = 0; c < n; ++c) {
        class_row_t& r = t.rows.items[c];
        r.share = squares > 0 ? r.mean * r.mean / squares : 0;
    }
    const int32_t nn = n * n;
    return array_reserve_multiple16(t.list_a, nn) == list_ok && array_reserve_multiple16(t.list_b, nn) == list_ok &&
           array_reserve_multiple16(t.merged, 4 * nn) == list_ok;
}

}  // namespace

bool class_table_setup(class_table_t& t, int32_t mode, int32_t class_count, std::span<const class_value_t> placed) {
    t.mode = mode;
    t.n = mode != 0 && class_count > 0 ? class_count : 0;
    if (!setup_rows(t, placed)) {
        // No rows, no analysis: as with statistics off.
        class_table_free(t);
        return false;
    }
    class_table_reset(t);
    return true;
}

void class_table_reset(class_table_t& t) {
    for (int32_t c = 0; c < t.n; ++c) {
        t.rows.items[c].level = 0;
        t.rows.items[c].weight = 0;
        t.rows.items[c].extra = 0;
    }
    t.list_a.count = 0;
    t.list_b.count = 0;
    t.merged.count = 0;
}

void class_table_ratios(class_table_t& t) {
    class_pair_stats_t* stats = t.stats;
    if (!stats)
        return;
    const int32_t n = std::min(t.n, stats->n);
    for (int32_t i = 0; i < n; ++i) {
        ratio_row_t& row = stats->ratio_rows.items[i];
        row.largest = minus_two_63;
        for (int32_t j = 0; j < n; ++j) {
            const stat_sum_t& s = stats->sample(i, j);
            ratio_entry_t& e = row.entries.items[j];
            e.samples = s.count;
            e.ratio = s.count > 0 ? s.sum / s.count : 1.0;
            row.largest = std::max(row.largest, e.ratio);
            row.sorted.items[j] = j;
        }
        std::stable_sort(row.sorted.items, row.sorted.items + n, [&row](int32_t a, int32_t b) {
            return row.entries.items[a].ratio < row.entries.items[b].ratio;
        });
    }
}

// Level: the class's mean remainder (reference amount left free of overlap)
// against the best class's; weight: the class's part of all overlap shares;
// extra: how many parts the remainder was measured on.
void class_table_evaluate_classes(class_table_t& t) {
    class_pair_stats_t* stats = t.stats;
    if (!stats)
        return;
    const int32_t n = std::min(t.n, stats->n);
    double best = 0;
    double all_shares = 0;
    for (int32_t c = 0; c < n; ++c) {
        const stat_sum_t& r = stats->remainders.items[c];
        if (r.count > 0)
            best = std::max(best, r.sum / r.count);
        for (int32_t j = 0; j < n; ++j)
            all_shares += stats->share(c, j);
    }
    for (int32_t c = 0; c < n; ++c) {
        class_row_t& row = t.rows.items[c];
        const stat_sum_t& r = stats->remainders.items[c];
        row.level = r.count > 0 && best > 0 ? r.sum / r.count / best : 0;
        double mine = 0;
        for (int32_t j = 0; j < n; ++j)
            mine += stats->share(c, j);
        row.weight = all_shares > 0 ? mine / all_shares : 0;
        row.extra = r.count;
    }
}

void class_table_candidates(class_table_t& t) {
    if (t.n <= 1) {
        t.list_a.count = 0;
        t.list_b.count = 0;
        t.merged.count = 0;
        return;
    }
    pair_entries_and_shares(t);
    class_table_support(t);
    share_candidates(t);
    sort_by_score(t.list_a);
    sort_by_score(t.list_b);
    class_table_merge(t);
}

int class_table_analyse(class_table_t& t) {
    class_table_ratios(t);
    class_table_evaluate_classes(t);
    class_table_candidates(t);
    return 1;
}

void class_table_free(class_table_t& t) {
    array_free(t.rows);
    array_free(t.list_a);
    array_free(t.list_b);
    array_free(t.merged);
    t.n = 0;
}

}  // namespace qlk
