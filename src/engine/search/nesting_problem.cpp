#include "engine/search/nesting_problem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "engine/search/equal_closure.h"
#include "engine/search/part_transformer.h"
#include "engine/search/prep_stages.h"
#include "engine/support/files.h"
#include "engine/support/param_store.h"

namespace qlk {

namespace {

std::atomic<int32_t> growth_failure_countdown{-1};

// Called before each growth of a problem array; throws where a test asked
// for a failure, as a failed allocation would.
void growth_guard() {
    int32_t n = growth_failure_countdown.load();
    while (n >= 0) {
        if (growth_failure_countdown.compare_exchange_weak(n, n - 1)) {
            if (n == 0)
                throw std::bad_alloc();
            return;
        }
    }
}

uint8_t kind_of_type(int32_t type) {
    switch (type) {
    case 0:
        return shape_kind_closed;
    case 1:
        return shape_kind_open;
    case 2:
        return shape_kind_points;
    default:
        return shape_kind_other;
    }
}

void measure(shape_entry_t& e) {
    if (e.outline.points.empty()) {
        e.outline.min_x = e.outline.min_y = e.outline.max_x = e.outline.max_y = 0;
        e.metrics = outline_measures_t{};
        return;
    }
    compute_bounds(e.outline);
    outline_measures(e.outline, e.metrics);
}

// A closed outline scanned and made clockwise with its start kept.
void normalise_closed(outline_scanner_t& scanner, point_list_t& outline) {
    if (outline.count() >= 3) {
        scan_outline(scanner, outline, 1);
        engine_normalize_polygon_start(outline.points);
    }
}

// The candidate entry of a geometric shape (not yet counted).
void make_candidate(nesting_problem_t& p, const geometric_shape_t& g, int32_t variant, shape_entry_t& e) {
    e = shape_entry_t{};
    e.variant = variant;
    e.kind = kind_of_type(g.type);
    const int32_t n = g.points && g.point_count > 0 ? g.point_count : 0;
    e.outline.points.assign(g.points, g.points + n);
    if (e.kind == shape_kind_closed)
        normalise_closed(p.main_context.scanner, e.outline);
    measure(e);
    for (int32_t k = 0; k < g.attribute_count && g.attributes; ++k) {
        const int32_t a = g.attributes[k];
        if (a < 0 || a >= n)
            continue;
        const point_t imported = g.points[a];
        int32_t at = -1;
        if (a < e.outline.count() && e.outline[a] == imported) {
            at = a;
        } else {
            const auto it = std::find(e.outline.points.begin(), e.outline.points.end(), imported);
            if (it != e.outline.points.end())
                at = static_cast<int32_t>(it - e.outline.points.begin());
        }
        if (at >= 0)
            e.marked_vertices.push_back(at);
    }
    std::sort(e.marked_vertices.begin(), e.marked_vertices.end());
}

// The first entry equal to the candidate, by the index walk; -1 when none.
int32_t find_equal_entry(nesting_problem_t& p, shape_entry_t& candidate) {
    shape_walk_t walk;
    shape_walk_begin(walk, p.shape_index, candidate.metrics);
    std::vector<int32_t> found;
    for (int32_t k; (k = shape_walk_next(walk)) >= 0;)
        found.push_back(k);
    std::sort(found.begin(), found.end());
    for (const int32_t k : found)
        if (shapes_match(p.shape_index, candidate, p.shape_entries[static_cast<size_t>(k)]))
            return k;
    return -1;
}

int32_t centre_offset(int32_t lo, int32_t hi, int32_t entry_lo, int32_t entry_hi) {
    return static_cast<int32_t>((int64_t{lo} + hi - entry_lo - entry_hi) >> 1);
}

int32_t append_entry(nesting_problem_t& p, shape_entry_t&& e) {
    growth_guard();
    p.shape_entries.push_back(std::move(e));
    return static_cast<int32_t>(p.shape_entries.size() - 1);
}

void apply_orientation(point_list_t& list, packed_orientation q) {
    const int32_t magnitude = static_cast<int32_t>(q >> 3);
    orientation_t o;
    init_orientation(o, 0, 0, (q & 4) ? -magnitude : magnitude, q & 1, (q >> 1) & 1);
    mirror_outline(list, o);
    rotate_outline(list, o);
    if (!list.points.empty())
        compute_bounds(list);
}

void link_equal(problem_part_t& part, packed_orientation q, int32_t other) {
    growth_guard();
    equal_part_link_t rec{q, other};
    const auto at = std::lower_bound(part.equal_parts.begin(), part.equal_parts.end(), other,
                                     [](const equal_part_link_t& e, int32_t o) { return e.other < o; });
    part.equal_parts.insert(at, rec);
}

bool identity_orientation(packed_orientation q) {
    return q <= 7 && (q & 3) == 0;
}

void give_parts(nesting_problem_t& p) {
    const size_t n = p.shape_entries.size();
    for (size_t e = 0; e < n; ++e) {
        if ((p.entry_flags[e] & 3) != entry_needed)
            continue;
        p.entry_flags[e] |= entry_has_part;
        growth_guard();
        problem_part_t& part = p.parts.emplace_back();
        part.entry = static_cast<int32_t>(e);
        part.kind = p.shape_entries[e].kind;
        part.variant = p.shape_entries[e].variant;
        part.index = static_cast<int32_t>(p.parts.size() - 1);
        p.shape_entries[e].part = part.index;
    }
}

// Two empty entries, flagged needed, for every entry that asked for
// complements; the appended entries come last.
int32_t append_complement_entries(nesting_problem_t& p) {
    const int32_t first = static_cast<int32_t>(p.shape_entries.size());
    int32_t wanted = 0;
    for (size_t e = 0; e < p.entry_flags.size(); ++e)
        if ((p.entry_flags[e] & (entry_wants_complements | entry_complements_built)) == entry_wants_complements)
            ++wanted;
    for (int32_t k = 0; k < 2 * wanted; ++k) {
        shape_entry_t e;
        e.variant = -1;
        append_entry(p, std::move(e));
        p.entry_flags.push_back(entry_needed);
    }
    p.new_part_count += 2 * wanted;
    return first;
}

void reset_part_flags(nesting_problem_t& p) {
    const size_t n = p.shape_entries.size();
    p.entry_flags.resize(n, 0);
    for (size_t e = static_cast<size_t>(std::max(0, p.flag_clear_start)); e < n; ++e)
        p.entry_flags[e] = 0;
    p.new_part_count = 0;
    p.complement_request_count = 0;
    p.outline_only_count = 0;
}

void complement_outlines(nesting_problem_t& p, const shape_entry_t& source, shape_entry_t& a, shape_entry_t& b) {
    for (shape_entry_t* e : {&a, &b}) {
        e->variant = source.variant;
        e->kind = shape_kind_closed;
        e->outline.points.clear();
    }
    const int n = source.outline.count();
    if (source.kind != shape_kind_closed || n < 3) {
        for (shape_entry_t* e : {&a, &b}) {
            e->kind = shape_kind_other;
            measure(*e);
        }
        return;
    }
    const int64_t w = source.metrics.width, h = source.metrics.height;
    const int64_t d = round_half_away(std::sqrt(static_cast<double>(w * w + h * h)));
    const int64_t t = round_half_away(static_cast<double>(d + 1) * std::sqrt(2.0));
    const int64_t gx = (t - w + 10) >> 1, gy = (t - h + 10) >> 1;
    auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const point_t lo{clamp32(source.outline.min_x - gx), clamp32(source.outline.min_y - gy)};
    const point_t hi{clamp32(source.outline.max_x + gx), clamp32(source.outline.max_y + gy)};
    int low = 0, high = 0;
    for (int i = 1; i < n; ++i) {
        const point_t v = source.outline[i], l = source.outline[low], u = source.outline[high];
        if (v.y < l.y || (v.y == l.y && v.x < l.x))
            low = i;
        if (v.y > u.y || (v.y == u.y && v.x > u.x))
            high = i;
    }
    if (low != high) {
        // Clockwise outlines: side 0 is the region left of the outline, side 1
        // the region right of it, each clockwise.
        outline_chain_with_cap(a.outline, source.outline.points, low, high, lo, hi, 0);
        outline_chain_with_cap(b.outline, source.outline.points, low, high, lo, hi, 1);
        normalise_closed(p.main_context.scanner, a.outline);
        normalise_closed(p.main_context.scanner, b.outline);
    }
    for (shape_entry_t* e : {&a, &b}) {
        // A region that could not be made is no closed outline to test against.
        if (e->outline.count() < 3)
            e->kind = shape_kind_other;
        measure(*e);
    }
}

std::filesystem::path config_path(const std::string& dir) {
    if (!dir.empty())
        return std::filesystem::path(dir) / "config.cfg";
    const std::filesystem::path program = get_program_dir();
    return program.empty() ? program : program / "config.cfg";
}

}  // namespace

void problem_fail_growth_after(int32_t n) {
    growth_failure_countdown.store(n);
}

int32_t part_capacity_for(int32_t count) {
    return (count / part_capacity_step + 1) * part_capacity_step;
}

std::unique_ptr<nesting_problem_t> problem_create(int32_t worker_count) {
    auto p = std::make_unique<nesting_problem_t>();
    p->scratch_outline.points.reserve(256);
    prep_context_init(p->main_context, p.get());
    p->main_context.id = p->main_context.thread = 0;
    for (int32_t w = 1; w <= std::max(0, worker_count); ++w) {
        auto c = std::make_unique<prep_context_t>();
        prep_context_init(*c, p.get());
        c->id = c->thread = w;
        p->worker_contexts.push_back(std::move(c));
    }
    p->jobs.reserve(32);
    set_stage_callbacks(*p);
    return p;
}

void problem_clear(nesting_problem_t& p) {
    p.shape_slots.clear();
    p.shape_entries.clear();
    shape_index_clear(p.shape_index);
    p.flag_clear_start = 0;
    p.equal_shape_records.clear();
    p.overlap_base = p.overlap_diag_half = p.overlap_diag_eighth = 0;
    p.parts.clear();
    p.part_capacity = 0;
    p.new_part_count = p.complement_request_count = p.outline_only_count = 0;
    p.entry_flags.clear();
    p.rows = part_rows_t{};
}

void problem_destroy(std::unique_ptr<nesting_problem_t>& p) {
    if (!p)
        return;
    problem_clear(*p);
    prep_context_free(p->main_context);
    for (auto& c : p->worker_contexts)
        prep_context_free(*c);
    p.reset();
}

int32_t config_value(const std::string& text, bool present, int32_t fallback) {
    if (!present || text.empty() || text.size() >= 30)
        return fallback;
    // The leading decimal integer, as atoi reads it.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    v = negative ? -v : v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void read_config_cfg(prep_context_t& c, const std::string& config_dir) {
    c.min_area_percent = 10;
    c.important_area_percent = 33;
    const std::filesystem::path path = config_path(config_dir);
    if (path.empty())
        return;
    param_store_t store;
    store_init(store);
    store.version_check = false;
    param_section_t& section = store_add_section(store, "QLK");
    section_add_text_entry(section, "tqrw_min_area_pr", "");
    section_add_text_entry(section, "tqrw_imp_min_area_pr", "");
    store_load(store, path);
    const std::string& min_text = section.entries[0].value_text;
    const std::string& important_text = section.entries[1].value_text;
    c.min_area_percent = config_value(min_text, !min_text.empty(), 10);
    c.important_area_percent = config_value(important_text, !important_text.empty(), 33);
}

void problem_build_shapes(nesting_problem_t& p) {
    const marker_t& m = *p.marker;
    const int32_t n = m.geometric.entries ? m.geometric.count : 0;
    std::vector<int32_t> uses(static_cast<size_t>(std::max(0, n)), 0);
    auto use = [&](int32_t shape, int32_t bit) {
        if (shape >= 0 && shape < n)
            uses[static_cast<size_t>(shape)] |= bit;
    };
    for (int32_t s = 0; s < m.stencils.count && m.stencils.records; ++s) {
        const stencil_t& st = m.stencils.records[s];
        for (int32_t i = 0; i < st.instance_count && st.instances; ++i) {
            const instance_t& in = st.instances[i];
            for (int32_t k = 0; k < in.shape_count && in.shapes; ++k) {
                const instance_shape_t& is = in.shapes[k];
                for (int32_t c = 0; c < is.construction_count && is.constructions; ++c)
                    use(is.constructions[c].shape_id, 1);
            }
        }
    }
    for (int32_t f = 0; f < m.fabrics.fabrics.count; ++f) {
        const fabric_t& fab = m.fabrics.fabrics.items[f];
        for (int32_t c = 0; c < fab.constructions.count; ++c)
            use(fab.constructions.items[c].shape_id, fab.type == 7 ? 4 : 2);
    }
    problem_clear(p);
    growth_guard();
    p.shape_slots.assign(static_cast<size_t>(n), shape_slot_t{});
    p.shape_entries.reserve(static_cast<size_t>(n));
    p.overlap_base = p.overlap->v;
    p.overlap_diag_half = p.overlap->diag_half;
    p.overlap_diag_eighth = p.overlap->diag_eighth;
    p.flag_clear_start = 0;
    p.shape_index.tolerance = p.overlap_base;
    p.shape_index.closed_tolerance = p.overlap_diag_half;
    p.shape_index.open_tolerance = p.overlap_diag_eighth;

    // Candidates first, so that the index's key ranges cover every entry.
    struct candidate_t {
        int32_t shape;
        shape_entry_t entry;
    };
    std::vector<candidate_t> candidates;
    for (int32_t s = 0; s < n; ++s)
        for (int32_t v = 0; v < 3; ++v)
            if (uses[static_cast<size_t>(s)] & (1 << v)) {
                growth_guard();
                candidate_t& c = candidates.emplace_back();
                c.shape = s;
                make_candidate(p, m.geometric.entries[s], v, c.entry);
            }
    {
        std::vector<shape_entry_t> shapes;
        shapes.reserve(candidates.size());
        for (const candidate_t& c : candidates) {
            shape_entry_t e;
            e.metrics = c.entry.metrics;
            shapes.push_back(std::move(e));
        }
        shape_index_set_ranges(p.shape_index, shapes);
        p.shape_index.key_tolerance = 2 * p.overlap_base + 1;
    }
    for (candidate_t& c : candidates) {
        shape_slot_t& slot = p.shape_slots[static_cast<size_t>(c.shape)];
        const int32_t variant = c.entry.variant;
        const int32_t equal = find_equal_entry(p, c.entry);
        if (equal >= 0) {
            const point_list_t& o = c.entry.outline;
            const point_list_t& eo = p.shape_entries[static_cast<size_t>(equal)].outline;
            slot.entry[variant] = equal;
            slot.dx = centre_offset(o.min_x, o.max_x, eo.min_x, eo.max_x);
            slot.dy = centre_offset(o.min_y, o.max_y, eo.min_y, eo.max_y);
            continue;
        }
        const outline_measures_t metrics = c.entry.metrics;
        const int32_t k = append_entry(p, std::move(c.entry));
        shape_index_insert(p.shape_index, metrics, k);
        slot.entry[variant] = k;
        slot.dx = slot.dy = 0;
    }
    read_config_cfg(p.main_context, p.config_dir);
    for (auto& w : p.worker_contexts) {
        w->min_area_percent = p.main_context.min_area_percent;
        w->important_area_percent = p.main_context.important_area_percent;
    }
    convert_tilt_ranges(p);
}

void mark_part_needed(nesting_problem_t& p, int32_t entry, int32_t column, int32_t shape_number) {
    if (entry < 0 || static_cast<size_t>(entry) >= p.entry_flags.size())
        return;
    uint8_t& flags = p.entry_flags[static_cast<size_t>(entry)];
    if (!(flags & entry_needed)) {
        flags |= entry_needed;
        if (!(flags & entry_has_part))
            ++p.new_part_count;
    }
    if ((flags & entry_wants_complements) || !p.search_state)
        return;
    const marker_search_state_t& st = *p.search_state;
    bool wanted = false;
    for (int32_t other = 0; other < st.column_count && !wanted; ++other) {
        if (const auto* from = st.relations_between(column, other))
            for (const stencil_relation_t& r : *from)
                wanted = wanted || (r.kind == relation_contains && r.first_shape == shape_number);
        if (const auto* to = st.relations_between(other, column))
            for (const stencil_relation_t& r : *to)
                wanted = wanted || (r.kind == relation_inside && r.second_shape == shape_number);
    }
    if (wanted) {
        flags |= entry_wants_complements;
        ++p.complement_request_count;
    }
}

void mark_instance_parts(nesting_problem_t& p, const instance_row_t& row, int32_t column, bool fixed) {
    int32_t primaries = 0;
    for (const row_construction_t& c : row.constructions) {
        const int32_t number = c.second_copy ? std::max(0, primaries - 1) : primaries++;
        if (c.entry < 0 || static_cast<size_t>(c.entry) >= p.entry_flags.size())
            continue;
        mark_part_needed(p, c.entry, column, number);
        uint8_t& flags = p.entry_flags[static_cast<size_t>(c.entry)];
        if (fixed) {
            flags |= entry_fabric_row;
        } else if (p.option_flags[0] && c.spacing == 0 && !(flags & entry_outline_only)) {
            flags |= entry_outline_only;
            ++p.outline_only_count;
        }
    }
}

void mark_oriented_instance_parts(nesting_problem_t& p, const instance_row_t& row, int32_t column) {
    if (identity_orientation(row.orientation))
        return;
    int32_t primaries = 0;
    for (const row_construction_t& c : row.constructions) {
        const int32_t number = c.second_copy ? std::max(0, primaries - 1) : primaries++;
        mark_part_needed(p, c.entry, column, number);
    }
}

void build_complement_entries(nesting_problem_t& p, int32_t first_appended) {
    int32_t next = first_appended;
    const int32_t end = static_cast<int32_t>(p.shape_entries.size());
    for (int32_t e = 0; e < first_appended && next + 1 < end; ++e) {
        uint8_t& flags = p.entry_flags[static_cast<size_t>(e)];
        if ((flags & (entry_wants_complements | entry_complements_built)) != entry_wants_complements)
            continue;
        flags |= entry_complements_built;
        const int32_t a = next, b = next + 1;
        next += 2;
        shape_entry_t& ea = p.shape_entries[static_cast<size_t>(a)];
        shape_entry_t& eb = p.shape_entries[static_cast<size_t>(b)];
        complement_outlines(p, p.shape_entries[static_cast<size_t>(e)], ea, eb);
        shape_index_insert(p.shape_index, ea.metrics, a);
        shape_index_insert(p.shape_index, eb.metrics, b);
        const int32_t part = p.shape_entries[static_cast<size_t>(e)].part;
        if (part < 0)
            continue;
        problem_part_t& base = p.parts[static_cast<size_t>(part)];
        base.complement[0] = ea.part;
        base.complement[1] = eb.part;
        // Equal copies of this part take the base's complements under their
        // orientation, linked as equal parts of the base's.
        const std::vector<equal_part_link_t> copies = base.equal_parts;
        for (const equal_part_link_t& rec : copies) {
            if (rec.other < 0 || static_cast<size_t>(rec.other) >= p.parts.size() || next + 1 >= end)
                continue;
            const int32_t other_entry = p.parts[static_cast<size_t>(rec.other)].entry;
            uint8_t& other_flags = p.entry_flags[static_cast<size_t>(other_entry)];
            if ((other_flags & (entry_wants_complements | entry_complements_built)) != entry_wants_complements)
                continue;
            other_flags |= entry_complements_built;
            const int32_t ca = next, cb = next + 1;
            next += 2;
            for (const auto& [from, to] : {std::pair{a, ca}, std::pair{b, cb}}) {
                shape_entry_t& target = p.shape_entries[static_cast<size_t>(to)];
                const shape_entry_t& src = p.shape_entries[static_cast<size_t>(from)];
                target.variant = src.variant;
                target.kind = src.kind;
                target.outline = src.outline;
                apply_orientation(target.outline, rec.orientation);
                normalise_closed(p.main_context.scanner, target.outline);
                measure(target);
                shape_index_insert(p.shape_index, target.metrics, to);
                const int32_t pf = src.part, pt = target.part;
                if (pf >= 0 && pt >= 0) {
                    link_equal(p.parts[static_cast<size_t>(pf)], rec.orientation, pt);
                    link_equal(p.parts[static_cast<size_t>(pt)], inverse_orientation(rec.orientation), pf);
                }
            }
            problem_part_t& copy = p.parts[static_cast<size_t>(rec.other)];
            copy.complement[0] = p.shape_entries[static_cast<size_t>(ca)].part;
            copy.complement[1] = p.shape_entries[static_cast<size_t>(cb)].part;
            // Cleaned, and moved over the copy's own entry.
            part_transformer_t t;
            part_transformer_init(t, p);
            t.target = &copy;
            t.base = &p.parts[static_cast<size_t>(part)];
            t.link = &rec;
            transfer_complements(t);
        }
    }
}

packed_orientation inverse_orientation(packed_orientation q) {
    const bool one_mirror = ((q ^ (q >> 1)) & 1) != 0;
    if (one_mirror || (q >> 3) == 0)
        return q;
    return q ^ 4u;
}

void problem_normalise_entry(nesting_problem_t& p, shape_entry_t& e) {
    if (e.kind == shape_kind_closed)
        normalise_closed(p.main_context.scanner, e.outline);
    measure(e);
}

int32_t problem_find_equal_entry(nesting_problem_t& p, shape_entry_t& candidate) {
    return find_equal_entry(p, candidate);
}

int32_t problem_add_entry(nesting_problem_t& p, shape_entry_t&& e) {
    const outline_measures_t metrics = e.metrics;
    const int32_t k = append_entry(p, std::move(e));
    shape_index_insert(p.shape_index, metrics, k);
    return k;
}

const equal_part_link_t* find_equal_part(const std::vector<equal_part_link_t>& list, int32_t other) {
    if (list.empty() || other < list.front().other || other > list.back().other)
        return nullptr;
    if (list.size() == 1)
        return list.front().other == other ? &list.front() : nullptr;
    size_t lo = 0, hi = list.size();
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (list[mid].other <= other)
            lo = mid;
        else
            hi = mid;
    }
    return list[lo].other == other ? &list[lo] : nullptr;
}

void relate_equal_parts(nesting_problem_t& p) {
    for (const equal_shape_record_t& r : p.equal_shape_records) {
        if (r.offset != 0 || static_cast<int64_t>(std::fabs(1 - r.scale) * 1000) != 0)
            continue;
        if (r.entry_a < 0 || r.entry_b < 0 || static_cast<size_t>(r.entry_a) >= p.shape_entries.size() ||
            static_cast<size_t>(r.entry_b) >= p.shape_entries.size())
            continue;
        const int32_t pa = p.shape_entries[static_cast<size_t>(r.entry_a)].part;
        const int32_t pb = p.shape_entries[static_cast<size_t>(r.entry_b)].part;
        if (pa < 0 || pb < 0 || pa == pb || find_equal_part(p.parts[static_cast<size_t>(pa)].equal_parts, pb))
            continue;
        link_equal(p.parts[static_cast<size_t>(pa)], r.orientation, pb);
        link_equal(p.parts[static_cast<size_t>(pb)], inverse_orientation(r.orientation), pa);
    }
}

void trim_loop_sets(nesting_problem_t& p) {
    auto trim = [](prep_context_t& c) {
        int64_t bytes = static_cast<int64_t>(c.loop_set.capacity() * sizeof(point_list_t));
        for (const point_list_t& l : c.loop_set)
            bytes += static_cast<int64_t>(l.points.capacity() * sizeof(point_t));
        if (static_cast<double>(bytes) / (1 << 20) > 1) {
            c.loop_set.clear();
            c.loop_set.shrink_to_fit();
        }
    };
    trim(p.main_context);
    for (auto& c : p.worker_contexts)
        trim(*c);
}

int problem_build_parts(nesting_problem_t& p) {
    reset_part_flags(p);
    if (p.search_state) {
        for (const fabric_row_t& f : p.search_state->fabric_rows)
            for (const instance_row_t& row : f.instances)
                mark_instance_parts(p, row, -1, true);
        for (const search_stencil_row_t& s : p.search_state->stencil_rows) {
            if (!s.representative)
                continue;
            for (const instance_row_t& row : s.instances)
                mark_instance_parts(p, row, s.column, false);
        }
        for (const search_stencil_row_t& s : p.search_state->stencil_rows) {
            if (!s.representative)
                continue;
            for (const instance_row_t& row : s.instances)
                mark_oriented_instance_parts(p, row, s.column);
        }
    }
    const int32_t first_appended = append_complement_entries(p);
    p.part_capacity = part_capacity_for(p.outline_only_count + p.new_part_count);
    growth_guard();
    p.parts.clear();
    p.parts.reserve(static_cast<size_t>(p.part_capacity));
    give_parts(p);
    group_equal_parts(p);
    build_complement_entries(p, first_appended);
    p.stage_outline(p, 0);
    p.stage_pairwise(p, 0);
    trim_loop_sets(p);
    return 1;
}

int problem_rebuild_parts(nesting_problem_t& p, const instance_row_t& row, int32_t column) {
    reset_part_flags(p);
    mark_instance_parts(p, row, column, false);
    const int32_t first_appended = append_complement_entries(p);
    const int32_t a = static_cast<int32_t>(p.parts.size());
    const int32_t needed = a + p.outline_only_count + p.new_part_count;
    if (needed > p.part_capacity) {
        p.part_capacity = (needed + part_capacity_step - 1) / part_capacity_step * part_capacity_step;
        growth_guard();
        p.parts.reserve(static_cast<size_t>(p.part_capacity));
    }
    give_parts(p);
    relate_equal_parts(p);
    build_complement_entries(p, first_appended);
    p.stage_outline(p, a);
    p.stage_pairwise(p, a);
    trim_loop_sets(p);
    const int32_t c = p.part_capacity;
    if (c > p.rows.capacity) {
        for (int32_t i = 0; i < a; ++i) {
            problem_part_t& part = p.parts[static_cast<size_t>(i)];
            if (!part.row.empty() && !part.large_problem)
                part.row.resize(static_cast<size_t>(c), 0);
        }
    }
    for (size_t i = static_cast<size_t>(a); i < p.parts.size(); ++i) {
        problem_part_t& part = p.parts[i];
        part.index = static_cast<int32_t>(i);
        part.large_problem = p.rows.large_problem;
        if (p.rows.rows_exist)
            part.row.assign(static_cast<size_t>(std::max(c, p.rows.capacity)), 0);
    }
    p.rows.capacity = std::max(c, p.rows.capacity);
    return 1;
}

void set_part_rows(nesting_problem_t& p) {
    const int32_t c = p.part_capacity;
    p.rows.capacity = c;
    p.rows.large_problem = c > 1024 ? 1 : 0;
    p.rows.rows_exist = c <= 512 ? 1 : 0;
    for (size_t i = 0; i < p.parts.size(); ++i) {
        problem_part_t& part = p.parts[i];
        part.index = static_cast<int32_t>(i);
        part.large_problem = p.rows.large_problem;
        if (p.rows.rows_exist)
            part.row.assign(static_cast<size_t>(c), 0);
        else
            part.row.clear();
    }
}

void set_stage_callbacks(nesting_problem_t& p) {
    p.stage_outline = stage_outline;
    p.stage_pairwise = stage_pairwise;
    p.stage_part_data = stage_part_data;
}

void build_frame_outlines(nesting_problem_t& p) {
    constexpr int64_t sentinel = -10000000;
    const int64_t w = p.marker_width;
    auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    auto rect = [&](point_list_t& l, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        l.points = {{clamp32(x0), clamp32(y0)}, {clamp32(x0), clamp32(y1)}, {clamp32(x1), clamp32(y1)},
                    {clamp32(x1), clamp32(y0)}};
        compute_bounds(l);
    };
    rect(p.frames[0], sentinel, sentinel, 1600000000, 0);
    rect(p.frames[1], sentinel, sentinel, 0, w - sentinel);
    const int64_t raise = w - sentinel;
    rect(p.frames[2], sentinel, sentinel + raise, 1600000000, raise);
    for (int k = 0; k < 3; ++k)
        p.saved_frames[k] = p.frames[k];
}

}  // namespace qlk
