#include "engine/search/pair_setup_part.h"

#include <algorithm>

#include "engine/geometry/convex_decomposition.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/outline_pockets.h"
#include "engine/search/prep_stages.h"

namespace qlk {

struct pair_scratch_t {
    convex_decomposer_t decomposer;
    std::unique_ptr<pocket_extractor_t> extractor = pocket_extractor_create();
    std::unique_ptr<slot_finder_t> slots = slot_finder_create();
    point_list_t outline;
    std::vector<int32_t> listed, second;

    pair_scratch_t() { scanner_init(decomposer.scanner); }
};

int64_t smallest_stencil_part_area2(const nesting_problem_t& p) {
    int64_t smallest = 0;
    if (!p.search_state)
        return 0;
    for (const search_stencil_row_t& row : p.search_state->stencil_rows)
        for (const instance_row_t& inst : row.instances)
            for (const row_construction_t& c : inst.constructions) {
                if (c.entry < 0 || c.entry >= static_cast<int32_t>(p.shape_entries.size()))
                    continue;
                const int32_t k = p.shape_entries[static_cast<size_t>(c.entry)].part;
                if (k < 0 || k >= static_cast<int32_t>(p.parts.size()))
                    continue;
                const problem_part_t& part = p.parts[static_cast<size_t>(k)];
                const int64_t a = 2 * part.search_metrics.area;
                if (part.kind == shape_kind_closed && a > 0 && (smallest == 0 || a < smallest))
                    smallest = a;
            }
    return smallest;
}

namespace {

int accept_area2(const nesting_problem_t& p, int32_t key, int64_t area2, int32_t width, int32_t height) {
    if (area2 <= smallest_stencil_part_area2(p))
        return 0;
    for (const problem_part_t& part : p.parts)
        if (part.entry != key && part.kind == shape_kind_closed && 2 * part.search_metrics.area < area2 &&
            part.search_metrics.height <= height && part.search_metrics.width <= width)
            return 1;
    return 0;
}

}  // namespace

int pocket_accept(int32_t key, const hull_pocket_t& pocket, const void* problem) {
    if (!problem)
        return 0;
    return accept_area2(*static_cast<const nesting_problem_t*>(problem), key, pocket.area, pocket.width,
                        pocket.height);
}

int pocket_accept_small(void* context, int32_t key, uint32_t area_low, uint32_t area_high, int32_t width,
                        int32_t height) {
    const prep_context_t* c = static_cast<const prep_context_t*>(context);
    if (!c || !c->problem)
        return 0;
    const int64_t area = static_cast<int64_t>((uint64_t{area_high} << 32) | area_low);
    return accept_area2(*c->problem, key, 2 * area, width, height);
}

void setup_part_regions(part_regions_t& out, const problem_part_t& part) {
    out.pockets.clear();
    out.requested = 1;
    outline_pocket_input_t in;
    in.outline = &part.search_outline;
    in.hull = part.hull_b;
    in.depth_scale = part.search_metrics.diameter;
    in.area_scale = static_cast<double>(part.search_metrics.area);
    std::vector<outline_pocket_t> pockets;
    outline_pockets(pockets, in);
    out.pockets.reserve(pockets.size());
    for (outline_pocket_t& p : pockets) {
        pocket_region_t r;
        r.x0 = p.polygon.min_x;
        r.y0 = p.polygon.min_y;
        r.x1 = p.polygon.max_x;
        r.y1 = p.polygon.max_y;
        r.area2 = 2 * p.area;
        r.ratio = p.significance;
        r.polygon = std::move(p.polygon);
        out.pockets.push_back(std::move(r));
    }
}

pocket_match_part_t pocket_match_part_of(const problem_part_t& part) {
    pocket_match_part_t m;
    const point_list_t& l = part.search_outline;
    m.has_box = l.points.empty() ? 0 : 1;
    m.x0 = l.min_x;
    m.y0 = l.min_y;
    m.width = part.search_metrics.width;
    m.height = part.search_metrics.height;
    m.area2 = 2 * part.search_metrics.area;
    m.diameter = part.search_metrics.diameter;
    m.regions = &part.pair.regions.pockets;
    m.primary = part.pair.primary.first_linked >= 0 ? &part.pair.primary : nullptr;
    m.secondary = part.pair.secondary.first_linked >= 0 ? &part.pair.secondary : nullptr;
    return m;
}

namespace {

// A prepared polygon of a closed outline, or an empty list when the
// outline has no edge with dy != 0.
void prepare_polygon(edge_list_t& target, const point_list_t& outline) {
    target = edge_list_t{};
    bool slanted = false;
    const int n = outline.count();
    for (int i = 0; i < n && !slanted; ++i)
        slanted = outline[i].y != outline[(i + 1) % n].y;
    if (n < 3 || !slanted)
        return;
    copy_polygon(target, outline.points);
    polygon_prepare(target);
}

}  // namespace

void prepare_secondary_polygon(problem_part_t& part) {
    if (part.inflated.count > 0)
        prepare_polygon(part.pair.secondary, part.inflated.outline);
    else
        part.pair.secondary = edge_list_t{};
}

void pair_setup_part(prep_context_t& c, int32_t index) {
    nesting_problem_t& p = *c.problem;
    problem_part_t& part = p.parts[static_cast<size_t>(index)];
    part_pairwise_t& pair = part.pair;
    if (!c.pair_scratch)
        c.pair_scratch = std::make_shared<pair_scratch_t>();
    pair_scratch_t& s = *c.pair_scratch;
    const std::vector<point_t>& points = part.search_outline.points;

    // 1. The pair outline.
    pair.pairwise.reset();
    auto outline = std::make_shared<pair_outline_t>();
    pair_outline_init(*outline);
    pair_setup_t setup;
    setup.target = outline.get();
    setup.part_key = part.entry;
    setup.points = points;
    setup.area_points = part.fine_outline.points.size() >= 3 ? part.fine_outline.points : points;
    setup.marked = part.hull_a;
    setup.hull = part.hull_b;
    setup.reference_area = static_cast<uint64_t>(std::max<int64_t>(part.reference_area, 0));
    setup.small_fraction = 0.1;
    setup.large_fraction = 0.33;
    setup.pocket_callback = pocket_accept_small;
    setup.user = &c;
    if (pair_setup(setup))
        pair.pairwise = std::move(outline);

    // 2. Convex pieces, on a copy: the part's outline and lists keep their
    // numbering, so pockets and marks index the search outline as it is.
    s.outline = part.search_outline;
    s.listed = part.hull_a;
    s.second = part.hull_b;
    convex_decompose(s.decomposer, pair.loops, s.outline, s.listed, s.second);
    prepare_polygon(pair.primary, part.search_outline);
    prepare_secondary_polygon(part);

    // 3. Hull pockets.
    pair.pockets = pocket_summary_t{};
    if (p.build_nfp_holes) {
        pocket_extractor_t& e = *s.extractor;
        e.outline = points;
        e.hull = part.hull_b;
        e.reference_area2 = 2 * part.reference_area;
        e.min_area_percent = c.min_area_percent;
        e.important_area_percent = c.important_area_percent;
        e.output = &pair.pockets;
        e.accept = pocket_accept;
        e.key = part.entry;
        e.problem = &p;
        pocket_extract(e);
    }

    // 4. Pocket marks on the pieces.
    pair.has_pocket_marks = 0;
    if (!pair.pockets.pockets.empty())
        pair.has_pocket_marks = pocket_mark_nodes(points, pair.pockets, pair.loops);

    // 5. Region data of a non-convex part.
    pair.regions = part_regions_t{};
    if (part.hull_b.size() < points.size())
        setup_part_regions(pair.regions, part);

    // 6. Slots, when the option is on and s is usable (a negative s would
    // make every edge long).
    slot_data_free(pair.slots);
    const bool slot_option = p.option_flags[4] != 0 || (p.marker && p.marker->gap_flag_b != 0);
    const int32_t slot_value = p.geom ? p.geom->slot_value : -1;
    if (slot_option && slot_value >= 1) {
        slot_finder_t& f = *s.slots;
        f.outline = points;
        f.entry_outline = {};
        if (part.entry >= 0 && part.entry < static_cast<int32_t>(p.shape_entries.size()))
            f.entry_outline = p.shape_entries[static_cast<size_t>(part.entry)].outline.points;
        f.hull = part.hull_b;
        f.hull_a = part.hull_a;
        f.min_length = slot_value;
        f.output = &pair.slots;
        run_slot_finder(f);
    }
}

}  // namespace qlk
