#include "engine/search/prep_stages.h"

#include <algorithm>

#include "engine/search/outline_tasks.h"
#include "engine/search/part_transformer.h"
#include "engine/search/prep_pool.h"

namespace qlk {

namespace {

bool has_workers(const nesting_problem_t& p) {
    return !p.worker_contexts.empty();
}

void reset_context(prep_context_t& c, int32_t kind) {
    c.kind = kind;
    c.jobs.clear();
    c.jobs_run = 0;
}

// Runs every context's list: on the problem's pool when it has one (the main
// context on the controller thread, worker context i on worker i), else all
// on the caller one after another.
void run_contexts(nesting_problem_t& p) {
    if (run_contexts_on_pool(p))
        return;
    run_prep_jobs(p.main_context);
    for (auto& w : p.worker_contexts)
        run_prep_jobs(*w);
}

void run_stage(nesting_problem_t& p, std::vector<prep_job_t>& list, int32_t kind) {
    if (list.empty())
        return;
    if (!has_workers(p)) {
        p.main_context.kind = kind;
        p.main_context.jobs_run = 0;
        p.main_context.jobs = list;
        run_prep_jobs(p.main_context);
        return;
    }
    p.jobs = list;
    if (static_cast<int32_t>(p.jobs.size()) >= jobs_worth_dealing)
        std::stable_sort(p.jobs.begin(), p.jobs.end(), heavier_first);
    distribute_jobs(p, 0, static_cast<int32_t>(p.jobs.size()), kind);
}

void transform_point_by(point_t& pt, packed_orientation q) {
    const int32_t magnitude = static_cast<int32_t>(q >> 3);
    orientation_t o;
    init_orientation(o, 0, 0, (q & 4) ? -magnitude : magnitude, q & 1, (q >> 1) & 1);
    transform_point(pt, o);
}

void transform_list_by(point_list_t& list, packed_orientation q) {
    const int32_t magnitude = static_cast<int32_t>(q >> 3);
    orientation_t o;
    init_orientation(o, 0, 0, (q & 4) ? -magnitude : magnitude, q & 1, (q >> 1) & 1);
    mirror_outline(list, o);
    rotate_outline(list, o);
    if (!list.points.empty())
        compute_bounds(list);
}

// Maps another part's data onto this part: turned by the orientation that
// maps this part onto the other, moved to this part's reference point.
void map_copied(const nesting_problem_t&, const problem_part_t& part, const problem_part_t& other, int32_t part_index,
                point_list_t& data) {
    const equal_part_link_t* rec = find_equal_part(other.equal_parts, part_index);
    if (!rec || data.points.empty())
        return;
    point_t ref{other.ref_x, other.ref_y};
    transform_point_by(ref, rec->orientation);
    transform_list_by(data, rec->orientation);
    translate_outline(data, diff32(part.ref_x, ref.x), diff32(part.ref_y, ref.y));
    compute_bounds(data);
}

int64_t offset_area(prep_context_t& c, const point_list_t& outline, int32_t d) {
    if (outline.count() < 3)
        return 0;
    if (d == 0)
        return static_cast<int64_t>(outline_area2(outline.points));
    point_list_t copy = outline;
    offset_outline(c.offsetter, copy, d);
    return static_cast<int64_t>(outline_area2(c.offsetter.result.points));
}

void part_data_job(prep_context_t& c, const prep_job_t& job) {
    nesting_problem_t& p = *c.problem;
    problem_part_t& part = p.parts[static_cast<size_t>(job.part)];
    part_data_worker_t& w = c.part_data;
    w.part = job.part;
    w.request = job.request;
    w.other = job.other;
    if (job.other == -1 || job.request == data_relation_outline) {
        switch (job.request) {
        case data_inflated:
            compute_inflated_data(c, part);
            break;
        case data_simplified:
            compute_simplified_data(c, part);
            break;
        case data_inflated_area:
            part.inflated_area = part.inflation == w.inflation_max
                                     ? part.plain_area
                                     : offset_area(c, part.search_outline, w.inflation_max);
            break;
        default:
            break;
        }
        return;
    }
    const problem_part_t& other = p.parts[static_cast<size_t>(job.other)];
    switch (job.request) {
    case data_inflated:
        part.inflation = other.inflation;
        part.inflated = other.inflated;
        map_copied(p, part, other, job.part, part.inflated.outline);
        part.plain_area = other.plain_area;
        break;
    case data_simplified:
        part.simplified = other.simplified;
        map_copied(p, part, other, job.part, part.simplified.outline);
        break;
    case data_inflated_area:
        part.inflated_area = other.inflated_area;
        break;
    default:
        break;
    }
}

bool datum_present(int64_t value) {
    return value > 0 || value == -1;
}

// The equal-part transformer of a copy: the base part's outlines under the
// orientation that maps the base onto the copy, moved by nothing (a copy
// stands at its own place through its reference point), hull data anew.
void copy_from_base(nesting_problem_t& p, int32_t index) {
    problem_part_t& part = p.parts[static_cast<size_t>(index)];
    const problem_part_t& base = p.parts[static_cast<size_t>(part.base_part)];
    const equal_part_link_t* rec = find_equal_part(base.equal_parts, index);
    const packed_orientation q = rec ? rec->orientation : 0;
    part.kind = base.kind;
    part.fine_kind = base.fine_kind;
    part.variant = base.variant;
    part.search_outline = base.search_outline;
    part.fine_outline = base.fine_outline;
    transform_list_by(part.search_outline, q);
    transform_list_by(part.fine_outline, q);
    const bool exact = q < 8 || (q >> 3) == 900000;
    if (part.kind == shape_kind_closed) {
        outline_scanner_t& scanner = p.main_context.scanner;
        if (!exact) {
            scan_outline_with_tolerance(1, 0, 0, request_angle_tolerance, scanner, part.search_outline);
            scan_outline_with_tolerance(1, 0, 0, request_angle_tolerance, scanner, part.fine_outline);
        }
        engine_normalize_polygon_start(part.search_outline.points);
        engine_normalize_polygon_start(part.fine_outline.points);
    }
    for (point_list_t* l : {&part.search_outline, &part.fine_outline})
        if (!l->points.empty())
            compute_bounds(*l);
    auto measure = [&](const point_list_t& l, outline_measures_t& m) {
        m = outline_measures_t{};
        if (!l.points.empty())
            outline_measures(l, m);
        if (part.kind != shape_kind_closed)
            m.area = 0;
    };
    measure(part.search_outline, part.search_metrics);
    measure(part.fine_outline, part.fine_metrics);
    part.ref_x = part.search_outline.min_x;
    part.ref_y = part.search_outline.min_y;
    if (part.kind == shape_kind_closed)
        compute_part_hulls(part);
    if (exact && base.base_part == -1) {
        part.base_part = -1;
        part.transform_flag = base.transform_flag;
    }
}

}  // namespace

// The list the job builders fill: the main context's own without workers,
// else the shared list.
std::vector<prep_job_t>& current_jobs(nesting_problem_t& p) {
    return has_workers(p) ? p.jobs : p.main_context.jobs;
}

void append_job(std::vector<prep_job_t>& list, prep_job_t job) {
    job.sequence = static_cast<int32_t>(list.size());
    list.push_back(job);
}

std::vector<int32_t> deal_jobs(int32_t count, int32_t workers) {
    std::vector<int32_t> thread(static_cast<size_t>(std::max(0, count)), 0);
    if (count < jobs_worth_dealing)
        return thread;
    const int32_t t = std::max(0, workers) + 1;
    for (int32_t q = 0; q < count; ++q)
        thread[static_cast<size_t>(q)] = q % t;
    return thread;
}

bool heavier_first(const prep_job_t& l, const prep_job_t& r) {
    return l.weight > r.weight;
}

bool part_data_before(const prep_job_t& l, const prep_job_t& r) {
    const bool l8 = l.request == data_relation_outline, r8 = r.request == data_relation_outline;
    if (l8 || r8)
        return l8 && r8 ? l.weight > r.weight : r8;
    const bool lc = l.other == -1, rc = r.other == -1;
    if (lc != rc)
        return lc;
    if (lc) {
        if (l.request == data_inflated_area || r.request == data_inflated_area)
            return l.request < r.request;
        return l.weight > r.weight;
    }
    return l.sequence < r.sequence;
}

int32_t run_prep_jobs(prep_context_t& c) {
    for (size_t k = 0; k < c.jobs.size(); ++k) {
        const prep_job_t job = c.jobs[k];
        switch (c.kind) {
        case job_outline:
            prepare_part_outline(c, job.part);
            break;
        case job_pairwise:
            pair_setup_part(c, job.part);
            break;
        default:
            part_data_job(c, job);
            break;
        }
        ++c.jobs_run;
    }
    return c.jobs_run;
}

void run_jobs_on_main(nesting_problem_t& p, int32_t from, int32_t to, int32_t kind) {
    prep_context_t& m = p.main_context;
    m.kind = kind;
    m.jobs_run = 0;
    m.jobs.assign(p.jobs.begin() + from, p.jobs.begin() + to);
    run_prep_jobs(m);
}

void distribute_jobs(nesting_problem_t& p, int32_t from, int32_t to, int32_t kind) {
    if (to - from < jobs_worth_dealing) {
        run_jobs_on_main(p, from, to, kind);
        return;
    }
    reset_context(p.main_context, kind);
    for (auto& w : p.worker_contexts)
        reset_context(*w, kind);
    const std::vector<int32_t> thread = deal_jobs(to - from, static_cast<int32_t>(p.worker_contexts.size()));
    for (int32_t q = 0; q < to - from; ++q) {
        const int32_t t = thread[static_cast<size_t>(q)];
        prep_context_t& c = t == 0 ? p.main_context : *p.worker_contexts[static_cast<size_t>(t - 1)];
        c.jobs.push_back(p.jobs[static_cast<size_t>(from + q)]);
    }
    run_contexts(p);
}

void collect_outline_jobs(nesting_problem_t& p, int32_t first_part, std::vector<prep_job_t>& jobs) {
    jobs.clear();
    for (size_t i = static_cast<size_t>(std::max(0, first_part)); i < p.parts.size(); ++i) {
        problem_part_t& part = p.parts[i];
        if (!part.equal_parts.empty() && part.equal_parts.front().other < static_cast<int32_t>(i)) {
            part.base_part = part.equal_parts.front().other;
            continue;
        }
        part.base_part = -1;
        prep_job_t job;
        job.part = static_cast<int32_t>(i);
        job.weight = p.shape_entries[static_cast<size_t>(part.entry)].outline.count();
        append_job(jobs, job);
    }
}

void copy_equal_parts(nesting_problem_t& p, int32_t first_part) {
    part_transformer_t t;
    part_transformer_init(t, p);
    for (size_t i = static_cast<size_t>(std::max(0, first_part)); i < p.parts.size(); ++i) {
        const int32_t base = p.parts[i].base_part;
        if (base < 0)
            continue;
        if (part_transformer_set(t, static_cast<int32_t>(i), base))
            transfer_part(t);
        else
            copy_from_base(p, static_cast<int32_t>(i));
    }
}

void stage_outline(nesting_problem_t& p, int32_t first_part) {
    std::vector<prep_job_t> jobs;
    collect_outline_jobs(p, first_part, jobs);
    run_stage(p, jobs, job_outline);
    copy_equal_parts(p, first_part);
}

void stage_pairwise(nesting_problem_t& p, int32_t first_part) {
    std::vector<prep_job_t> jobs;
    for (size_t i = static_cast<size_t>(std::max(0, first_part)); i < p.parts.size(); ++i) {
        if (p.parts[i].kind != shape_kind_closed)
            continue;
        prep_job_t job;
        job.part = static_cast<int32_t>(i);
        job.weight = p.parts[i].search_outline.count();
        append_job(jobs, job);
    }
    run_stage(p, jobs, job_pairwise);
}

void begin_part_data_stage(nesting_problem_t& p, int32_t fixed) {
    prep_context_t& m = p.main_context;
    m.kind = job_part_data;
    m.jobs_run = 0;
    current_jobs(p).clear();
    m.part_data.fixed_inflation = fixed;
    if (!fixed) {
        m.part_data.inflation_min = 2147483647;
        m.part_data.inflation_max = -2147483647 - 1;
    }
}

void broadcast_inflation(nesting_problem_t& p, int32_t min, int32_t max, int32_t fixed) {
    for (auto& w : p.worker_contexts) {
        w->part_data.inflation_min = min;
        w->part_data.inflation_max = max;
        w->part_data.fixed_inflation = fixed;
    }
}

void request_part_data(nesting_problem_t& p, int32_t index, int32_t mask) {
    problem_part_t& part = p.parts[static_cast<size_t>(index)];
    int32_t missing = 0;
    if ((mask & data_simplified) && !datum_present(part.simplified.count))
        missing |= data_simplified;
    if ((mask & data_inflated) && !datum_present(part.inflated.count))
        missing |= data_inflated;
    if ((mask & data_inflated_area) && !datum_present(part.inflated_area))
        missing |= data_inflated_area;
    if (!missing)
        return;
    if (missing & data_simplified)
        part.simplified.count = -1;
    if (missing & data_inflated)
        part.inflated.count = -1;
    if (missing & data_inflated_area)
        part.inflated_area = -1;
    std::vector<prep_job_t>& list = current_jobs(p);
    const int32_t weight = part.search_metrics.perimeter;
    for (const equal_part_link_t& rec : part.equal_parts) {
        if (!missing)
            break;
        if (rec.other < 0 || static_cast<size_t>(rec.other) >= p.parts.size())
            continue;
        const problem_part_t& other = p.parts[static_cast<size_t>(rec.other)];
        const struct {
            int32_t bit;
            bool held;
        } data[] = {{data_simplified, datum_present(other.simplified.count)},
                    {data_inflated, datum_present(other.inflated.count)},
                    {data_inflated_area, datum_present(other.inflated_area)}};
        for (const auto& d : data) {
            if (!(missing & d.bit) || !d.held)
                continue;
            if (d.bit == data_inflated)
                part.inflation = other.inflation;
            append_job(list, {0, index, weight, d.bit, rec.other});
            missing &= ~d.bit;
        }
    }
    if (missing & data_simplified)
        append_job(list, {0, index, weight, data_simplified, -1});
    if (missing & data_inflated) {
        choose_part_inflation(p.main_context, part);
        append_job(list, {0, index, weight, data_inflated, -1});
    }
    if (missing & data_inflated_area)
        append_job(list, {0, index, weight, data_inflated_area, -1});
}

void stage_part_data(nesting_problem_t& p) {
    if (!has_workers(p)) {
        p.main_context.kind = job_part_data;
        run_prep_jobs(p.main_context);
        return;
    }
    const int32_t n = static_cast<int32_t>(p.jobs.size());
    if (n == 0)
        return;
    if (n < jobs_worth_dealing) {
        run_jobs_on_main(p, 0, n, job_part_data);
        return;
    }
    std::stable_sort(p.jobs.begin(), p.jobs.end(), part_data_before);
    auto first_from = [&](int32_t from, auto pred) {
        int32_t k = from;
        while (k < n && !pred(p.jobs[static_cast<size_t>(k)]))
            ++k;
        return k;
    };
    const int32_t i = first_from(0, [](const prep_job_t& j) { return j.request == data_inflated_area; });
    const int32_t j = first_from(i, [](const prep_job_t& x) { return x.request != data_relation_outline && x.other != -1; });
    const int32_t k = first_from(i, [](const prep_job_t& x) { return x.request == data_relation_outline; });
    // The worker contexts keep the range this stage started with.
    const part_data_worker_t start = p.main_context.part_data;
    broadcast_inflation(p, start.inflation_min, start.inflation_max, start.fixed_inflation);
    distribute_jobs(p, 0, i, job_part_data);
    if (!start.fixed_inflation) {
        part_data_worker_t& m = p.main_context.part_data;
        m.inflation_min = std::min(m.inflation_min, start.inflation_min);
        m.inflation_max = std::max(m.inflation_max, start.inflation_max);
        for (auto& w : p.worker_contexts) {
            m.inflation_max = std::max(m.inflation_max, w->part_data.inflation_max);
            m.inflation_min = std::min(m.inflation_min, w->part_data.inflation_min);
        }
        broadcast_inflation(p, m.inflation_min, m.inflation_max, m.fixed_inflation);
    }
    distribute_jobs(p, i, std::min(j, k), job_part_data);
    if (j < n)
        run_jobs_on_main(p, j, k, job_part_data);
    if (k < n)
        distribute_jobs(p, k, n, job_part_data);
}

}  // namespace qlk
