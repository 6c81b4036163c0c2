#include "engine/search/class_stats.h"

#include <cmath>

#include "engine/search/eval_containers.h"

namespace qlk {

namespace {

constexpr double two_63 = 9223372036854775808.0;

template <class T>
bool grow_exact(engine_array<T>& a, int64_t n) {
    if (n <= 0 || (a.items && a.capacity >= n))
        return true;
    if (n > INT32_MAX / 2)
        return false;
    return array_resize_exact_zeroed(a, static_cast<int32_t>(n));
}

template <class T>
bool ensure_first(engine_array<T>& a, int32_t first) {
    return a.items || array_set_capacity(a, first);
}

bool sampler_setup(class_score_sampler_t& s, class_pair_stats_t& stats, const class_stats_config_t& config) {
    s.stats = &stats;
    s.mode = config.mode;
    s.simple_ratio = config.simple_ratio;
    s.candidate_share = config.candidate_share;
    s.value_cut = config.value_cut;
    s.ratio_exponent = config.ratio_exponent;
    const int32_t n = stats.n;
    if (!grow_exact(s.flags, n) || !grow_exact(s.classes, n))
        return false;
    s.flags.count = n;
    s.classes.count = n;
    for (int32_t i = 0; i < n; ++i) {
        class_scores_t& c = s.classes.items[i];
        c.class_index = i;
        if (!ensure_first(c.scores, 16) || !ensure_first(c.weights, 16) || !ensure_first(c.cumulative, 16))
            return false;
    }
    return true;
}

// Appends to an array that started with 16 slots; doubles when full.
template <class T>
bool append(engine_array<T>& a, T value) {
    return array_push_grow_doubling(a, value, 16);
}

}  // namespace

namespace {

bool setup_arrays(class_pair_stats_t& stats, const class_stats_config_t& config) {
    const int32_t n = stats.n;
    const int64_t nn = int64_t{n} * n;
    if (!grow_exact(stats.ratio_samples, nn) || !grow_exact(stats.overlap_shares, nn) ||
        !grow_exact(stats.remainders, n) || !grow_exact(stats.scratch, n) || !grow_exact(stats.ratio_rows, n))
        return false;
    stats.ratio_samples.count = static_cast<int32_t>(nn);
    stats.overlap_shares.count = static_cast<int32_t>(nn);
    stats.remainders.count = n;
    stats.scratch.count = n;
    stats.ratio_rows.count = n;
    for (int32_t i = 0; i < n; ++i) {
        ratio_row_t& row = stats.ratio_rows.items[i];
        if (!grow_exact(row.entries, n) || !grow_exact(row.sorted, n))
            return false;
        row.entries.count = n;
        row.sorted.count = n;
        for (int32_t j = 0; j < n; ++j) {
            row.entries.items[j] = ratio_entry_t{};
            row.sorted.items[j] = j;
        }
        row.largest = 1.0;
    }
    return sampler_setup(stats.sampler, stats, config);
}

// A drawing cut short by a failed growth must not leave classes flagged
// over score lists that are gone.
bool drop_drawing(class_score_sampler_t& s) {
    for (int32_t i = 0; i < s.classes.count; ++i) {
        s.flags.items[i] = 0;
        s.classes.items[i].cut = 0;
        s.classes.items[i].last_kept = 0;
    }
    return false;
}

}  // namespace

bool class_stats_setup(class_pair_stats_t& stats, const class_stats_config_t& config) {
    stats.mode = config.mode;
    stats.n = config.mode != 0 && config.class_count > 0 ? config.class_count : 0;
    if (!setup_arrays(stats, config)) {
        // Without its arrays the object works as with statistics off.
        class_stats_free(stats);
        return false;
    }
    class_stats_clear(stats);
    return true;
}

void class_stats_clear(class_pair_stats_t& stats) {
    const int32_t nn = stats.n * stats.n;
    for (int32_t k = 0; k < nn; ++k) {
        stats.ratio_samples.items[k] = stat_sum_t{};
        stats.overlap_shares.items[k] = 0;
    }
    for (int32_t k = 0; k < stats.n; ++k)
        stats.remainders.items[k] = stat_sum_t{};
}

void class_stats_merge(class_pair_stats_t& into, const class_pair_stats_t& from) {
    const int32_t n = into.n < from.n ? into.n : from.n;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            stat_sum_t& s = into.ratio_samples.items[i * into.n + j];
            const stat_sum_t& f = from.ratio_samples.items[i * from.n + j];
            s.sum += f.sum;
            s.count += f.count;
            into.overlap_shares.items[i * into.n + j] += from.overlap_shares.items[i * from.n + j];
        }
        into.remainders.items[i].sum += from.remainders.items[i].sum;
        into.remainders.items[i].count += from.remainders.items[i].count;
    }
}

void class_stats_free(class_pair_stats_t& stats) {
    array_free(stats.ratio_samples);
    array_free(stats.ratio_rows);
    array_free(stats.remainders);
    array_free(stats.scratch);
    array_free(stats.overlap_shares);
    array_free(stats.sampler.flags);
    array_free(stats.sampler.classes);
    stats.n = 0;
}

int32_t sample_count(int32_t total, double share, int32_t usable) {
    int64_t n = static_cast<int64_t>(total * share);
    if (n == 0)
        n = 1;
    if (n > usable)
        n = int64_t{usable} - 1;
    return n < 0 ? 0 : static_cast<int32_t>(n);
}

bool class_stats_collect_scores(class_score_sampler_t& s, const candidate_view_t& view) {
    const int32_t n = s.classes.count;
    if (n <= 0)
        return true;
    for (int32_t i = 0; i < n; ++i)
        s.flags.items[i] = 0;
    const int32_t total = static_cast<int32_t>(view.candidates.size());
    int32_t count = sample_count(total, s.candidate_share, view.usable);
    if (count > total)
        count = total;
    for (int32_t j = 0; j < count; ++j) {
        const scored_candidate_t& cand = view.candidates[static_cast<size_t>(j)];
        if (cand.class_index < 0 || cand.class_index >= n)
            continue;
        class_scores_t& c = s.classes.items[cand.class_index];
        if (!s.flags.items[cand.class_index]) {
            s.flags.items[cand.class_index] = 1;
            c.scores.count = 0;
            c.weights.count = 0;
        }
        const double w = j < view.kept && static_cast<size_t>(j) < view.weights.size()
                             ? view.weights[static_cast<size_t>(j)]
                             : std::pow(cand.score / 100.0, view.exponent);
        if (!append(c.scores, cand.score) || !append(c.weights, w))
            return drop_drawing(s);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!s.flags.items[i])
            continue;
        class_scores_t& c = s.classes.items[i];
        const int32_t d = static_cast<int32_t>(c.scores.items[0] * s.value_cut + 0.5);
        int32_t m = 0;
        while (m < c.scores.count && c.scores.items[m] >= d)
            ++m;
        c.cut = m;
        c.last_kept = m > 0 ? m - 1 : 0;
        c.cumulative.count = 0;
        double sum = 0;
        for (int32_t k = 0; k < m; ++k) {
            sum += c.weights.items[k];
            if (!append(c.cumulative, sum))
                return drop_drawing(s);
        }
    }
    return true;
}

void class_stats_pair_ratios(class_score_sampler_t& s) {
    class_pair_stats_t* stats = s.stats;
    const int32_t n = s.classes.count < (stats ? stats->n : 0) ? s.classes.count : (stats ? stats->n : 0);
    for (int32_t i = 0; i < n; ++i) {
        if (!s.flags.items[i] || s.classes.items[i].cut <= 0)
            continue;
        for (int32_t j = i + 1; j < n; ++j) {
            if (!s.flags.items[j] || s.classes.items[j].cut <= 0)
                continue;
            const double d = s.simple_ratio ? static_cast<double>(s.classes.items[j].scores.items[0]) /
                                                  s.classes.items[i].scores.items[0]
                                            : estimate_class_scale(s, i, j);
            // A zero top score gives no usable scale; it would poison the mean.
            if (!(d > 0) || !std::isfinite(d))
                continue;
            stat_sum_t& ij = stats->sample(i, j);
            ij.sum += d;
            ij.count += 1;
            stat_sum_t& ji = stats->sample(j, i);
            ji.sum += 1 / d;
            ji.count += 1;
        }
    }
}

double estimate_class_scale(const class_score_sampler_t& sampler, int32_t x, int32_t y) {
    const class_scores_t& cx = sampler.classes.items[x];
    const class_scores_t& cy = sampler.classes.items[y];
    const double s = sampler.value_cut;
    const double p = sampler.ratio_exponent;
    const int32_t a = cx.scores.items[0];
    const int32_t b = cy.scores.items[0];
    int32_t i = 0;
    int32_t j = 0;
    if (a > b) {
        const int32_t cut = static_cast<int32_t>(a * s + 0.5);
        while (i < cy.cut && cy.scores.items[i] >= cut)
            ++i;
        j = cx.cut;
    } else {
        i = cy.cut;
        const int32_t cut = static_cast<int32_t>(b * s + 0.5);
        while (j < cx.cut && cx.scores.items[j] >= cut)
            ++j;
    }
    int32_t k = i - 1;  // index into Q once the leader is known
    int32_t l = j - 1;  // index into P
    const bool x_leads = j > 0 && (i == 0 || cx.cumulative.items[l] / (cy.cumulative.items[k] + cx.cumulative.items[l]) > 0.5);
    const class_scores_t& P = x_leads ? cx : cy;
    const class_scores_t& Q = x_leads ? cy : cx;
    if (!x_leads) {
        const int32_t t = k;
        k = l;
        l = t;
    }
    const double c = P.scores.items[0];
    const double d = Q.scores.items[0];
    double e = 1.0;
    double f = two_63;
    double base = 1.0;
    // Each pass moves k forward or l back, or stops; the bound only guards
    // against scores that do not move them.
    for (int32_t guard = P.scores.count + Q.scores.count + 4; guard > 0; --guard) {
        if (l == -1)
            break;
        const bool along_q = c > d * e;
        double base2;
        if (along_q) {
            base2 = (c + 1) / d;
            if (k != Q.last_kept)
                base2 = std::min(base2, (static_cast<int32_t>(c * s + 0.5) - 1) / static_cast<double>(Q.scores.items[k + 1]));
        } else {
            const double h = static_cast<int32_t>(d * e * s + 0.5);
            base2 = ((l == 0 ? P.scores.items[0] : P.scores.items[l - 1]) + 1) / h;
        }
        double o;
        double m;
        if (k == -1) {
            o = 1;
            m = two_63;
        } else {
            const double R = P.cumulative.items[l] / Q.cumulative.items[k];
            const double t = std::pow(R, 1 / p);
            if (base <= t && t <= base2) {
                e = t;
                break;
            }
            o = (1 - std::pow(base, p) / R) * (1 - std::pow(base, p) / R);
            m = (1 - std::pow(base2, p) / R) * (1 - std::pow(base2, p) / R);
        }
        bool improved = false;
        if (o < f) {
            f = o;
            e = base;
            improved = true;
        }
        if (m < f) {
            f = m;
            e = base2;
        } else if (!improved) {
            break;
        }
        base = base2;
        if (along_q) {
            if (k == -1) {
                k = 0;
            } else {
                const int32_t v = Q.scores.items[k];
                while (k < Q.last_kept && Q.scores.items[k] == v)
                    ++k;
            }
        } else {
            const int32_t v = P.scores.items[l];
            while (l >= 0 && P.scores.items[l] == v)
                --l;
        }
    }
    return x_leads ? 1 / e : e;
}

void class_stats_gather_overlaps(class_pair_stats_t& stats, OverlapEvaluation& evaluation) {
    const int32_t n = stats.n;
    if (n <= 0)
        return;
    evaluation.set_class_accounting(true);
    const int32_t records = evaluation.record_count();
    for (int32_t r = 0; r < records; ++r) {
        if (!evaluation.record_placed(r))
            continue;
        const int32_t c = evaluation.record_class(r);
        if (c < 0 || c >= n)
            continue;
        for (int32_t k = 0; k < n; ++k)
            stats.scratch.items[k] = stat_sum_t{};
        const double overlap = evaluation.evaluate_overlaps(r, std::span<stat_sum_t>(stats.scratch.items, static_cast<size_t>(n)));
        double total = 0;
        for (int32_t k = 0; k < n; ++k)
            if (stats.scratch.items[k].count > 0)
                total += stats.scratch.items[k].sum;
        if (total != 0) {
            for (int32_t k = 0; k < n; ++k)
                if (stats.scratch.items[k].count > 0)
                    stats.share(c, k) += stats.scratch.items[k].sum / total;
        }
        const double rest = evaluation.reference_amount(r) - overlap;
        stats.remainders.items[c].count += 1;
        stats.remainders.items[c].sum += rest > 0 ? rest : 0;
    }
    evaluation.set_class_accounting(false);
}

}  // namespace qlk
