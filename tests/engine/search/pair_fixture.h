#pragma once
// Placement units over prepared outlines, for the pair-result tests: each
// outline becomes a part of a hand-made problem with its NFP cache view,
// and a unit is built from member records by hand.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../geometry/esicup_shapes.h"
#include "../geometry/nfp_fixtures.h"
#include "engine/search/pair_builder.h"
#include "engine/search/pair_result_table.h"

namespace pair_test {

using qlk::point_t;

struct World {
    explicit World(int32_t tolerance = 30) : tolerance(tolerance) {
        problem = qlk::problem_create(0);
        qlk::nfp_cache_init(cache, false);
    }
    ~World() { qlk::free_relation_list(desc); }

    // Outlines with their box minimum at the origin. With a pocket
    // callback the part's hull pockets can become holes of its records.
    int32_t add_part(std::vector<point_t> pts, qlk::pocket_callback_t pockets = nullptr) {
        int32_t min_x = pts[0].x, min_y = pts[0].y;
        for (point_t p : pts) {
            min_x = std::min(min_x, p.x);
            min_y = std::min(min_y, p.y);
        }
        for (point_t& p : pts)
            p = {p.x - min_x, p.y - min_y};
        auto prepared = std::make_unique<nfp_test::Prepared>();
        nfp_test::prepare(*prepared, pts, pockets);
        qlk::problem_part_t& part = problem->parts.emplace_back();
        part.search_outline.points = pts;
        qlk::compute_bounds(part.search_outline);
        part.search_metrics.width = part.search_outline.max_x - part.search_outline.min_x;
        part.search_metrics.height = part.search_outline.max_y - part.search_outline.min_y;
        parts.push_back(std::move(prepared));
        return static_cast<int32_t>(problem->parts.size()) - 1;
    }
    // Call once every part is added.
    void finish_parts() {
        std::vector<qlk::nfp_part_t> views;
        for (const auto& p : parts) {
            qlk::nfp_part_t v;
            v.pairwise = &p->outline;
            views.push_back(v);
        }
        qlk::nfp_cache_setup(cache, std::move(views));
    }
    // A unit whose members are the given records; the first record is its
    // one primary member unless `primary` says otherwise. The box is the
    // members' parts at their offsets.
    qlk::placement_unit_t& unit(std::vector<qlk::member_record_t> members, std::vector<int32_t> primary = {0},
                                bool classed = true, int32_t key = 0) {
        auto u = std::make_unique<qlk::placement_unit_t>();
        u->members.members = std::move(members);
        u->members.primary = std::move(primary);
        u->key = key;
        u->unit_class = classed ? &dummy_class : nullptr;
        u->min_x = u->min_y = INT32_MAX;
        u->max_x = u->max_y = INT32_MIN;
        for (const qlk::member_record_t& m : u->members.members) {
            const qlk::problem_part_t& p = problem->parts[static_cast<size_t>(m.part)];
            u->min_x = std::min(u->min_x, m.offset_x);
            u->min_y = std::min(u->min_y, m.offset_y);
            u->max_x = std::max(u->max_x, m.offset_x + p.search_metrics.width);
            u->max_y = std::max(u->max_y, m.offset_y + p.search_metrics.height);
        }
        u->table_index = static_cast<int32_t>(units.size()) + 1;
        units.push_back(std::move(u));
        return *units.back();
    }
    static qlk::member_record_t member(int32_t part, int32_t x = 0, int32_t y = 0, int32_t spacing = 0) {
        qlk::member_record_t m;
        m.part = part;
        m.offset_x = x;
        m.offset_y = y;
        m.spacing = spacing;
        return m;
    }
    // The relation of every key pair.
    void relation(const char* text) {
        qlk::free_relation_list(desc);
        desc = qlk::relation_desc_t{};
        qlk::relation_parser_t parser;
        qlk::relation_parser_init(parser);
        ASSERT_EQ(qlk::parse_relation_text(parser, desc, text), 1) << text;
        qlk::relation_parser_free(parser);
    }
    void init_builder(qlk::pair_builder_t& b) {
        // Every key pair reads the one descriptor.
        desc_row.assign(8, desc);
        rows.assign(8, desc_row.data());
        qlk::pair_builder_init(b, tolerance, &cache, problem.get(), rows.data(), 8);
    }
    std::unique_ptr<qlk::pair_result_t> build(const qlk::placement_unit_t& a, const qlk::placement_unit_t& b,
                                              qlk::pair_builder_t& builder) {
        builder.a = &a;
        builder.b = &b;
        return qlk::build_pair_result(builder);
    }
    std::vector<qlk::placement_unit_t*> unit_pointers() {
        std::vector<qlk::placement_unit_t*> out;
        for (auto& u : units)
            out.push_back(u.get());
        return out;
    }

    int32_t tolerance;
    std::unique_ptr<qlk::nesting_problem_t> problem;
    qlk::nfp_cache_t cache;
    std::vector<std::unique_ptr<nfp_test::Prepared>> parts;
    std::vector<std::unique_ptr<qlk::placement_unit_t>> units;
    qlk::placement_class_t dummy_class;
    qlk::relation_desc_t desc;
    std::vector<qlk::relation_desc_t> desc_row;
    std::vector<qlk::relation_desc_t*> rows;
};

// The exact evaluator: a single result holds at a frame point outside its
// record's loop 0 or inside one of its holes; nullopt near a boundary.
inline std::optional<bool> holds_exactly(const qlk::nfp_t& r, point_t q, int32_t margin) {
    if (nfp_test::boundary_distance(r.outline.points, q) <= margin)
        return std::nullopt;
    bool in_hole = false;
    for (const qlk::nfp_loop_t& h : r.holes) {
        if (nfp_test::boundary_distance(h.outline.points, q) <= margin)
            return std::nullopt;
        in_hole = in_hole || nfp_test::classify(h.outline.points, q) == 1;
    }
    return nfp_test::classify(r.outline.points, q) == 2 || in_hole;
}

// The first three shapes of a public instance (scale 100) as parts, each
// the one member of a unit, under an outside relation for every key pair.
inline void three_part_world(World& w, const std::string& name, std::vector<std::vector<point_t>>& outlines,
                             std::vector<qlk::placement_unit_t*>& units, qlk::pair_builder_t& builder) {
    const auto shapes = esicup::load_shapes(esicup::data_dir() / (name + ".json"), 100.0);
    ASSERT_GE(shapes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        w.add_part(shapes[i]);
        outlines.push_back(w.problem->parts.back().search_outline.points);
    }
    w.finish_parts();
    w.relation("0o0");
    w.init_builder(builder);
    for (int32_t i = 0; i < 3; ++i)
        units.push_back(&w.unit({World::member(i)}));
}

}  // namespace pair_test
