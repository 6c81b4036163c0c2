#pragma once
// Hull pockets of a part (the stretches of its outline between two
// consecutive convex-hull vertices, closed by the hull edge, that hold a
// fair share of the part's area) and the pocket matcher, which picks the
// convex vertices of a no-fit loop at which one part sits in a pocket
// region of the other. Outlines are clockwise with y up; pocket areas are
// doubled throughout.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/geometry/convolution.h"
#include "engine/geometry/point_list.h"

namespace qlk {

struct hull_pocket_t {
    int32_t width = 0, height = 0;
    int64_t area = 0;    // twice the area of the pocket closed by its hull edge
    int32_t start = 0;   // outline index of the hull vertex where it begins
    int32_t length = 0;  // outline points in the pocket less one (its edge count)
    int32_t important = 0;
    int32_t accepted = 0;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

struct pocket_summary_t {
    std::vector<hull_pocket_t> pockets;
    int32_t any_accepted = 0;
    int32_t any_important = 0;
};

// Nonzero when the pocket may take another part; `problem` is the caller's.
using pocket_accept_fn = int (*)(int32_t key, const hull_pocket_t& pocket, const void* problem);

struct pocket_extractor_t {
    std::span<const point_t> outline;
    std::span<const int32_t> hull;  // convex-hull vertices in outline order
    int64_t reference_area2 = 0;    // doubled, like the pocket areas
    pocket_summary_t* output = nullptr;
    int32_t min_area_percent = 10;
    int32_t important_area_percent = 33;
    pocket_accept_fn accept = nullptr;
    int32_t key = 0;
    const void* problem = nullptr;
    std::vector<point_t> polyline;  // scratch
};

std::unique_ptr<pocket_extractor_t> pocket_extractor_create();
void pocket_extractor_free(std::unique_ptr<pocket_extractor_t>& extractor);
// Fills the output from the outline and the hull. A pocket of at most the
// minimum share, or one the acceptance test turns down, is kept (not
// accepted) only when it reaches the important share.
void pocket_extract(pocket_extractor_t& e);

// Node marks of the loop decomposition: 2k + 1 for pocket k in bits 0..8,
// the outline index of the node's start vertex in bits 9..30, bit 31 kept.
inline constexpr int32_t node_mark_pocket_bits = 0x1ff;
inline constexpr int32_t node_mark_vertex_shift = 9;
inline constexpr int32_t node_mark_vertex_mask = 0x3fffff;
int32_t node_mark(int32_t flags, int32_t pocket, int32_t vertex);
// Marks every record of the pieces that runs along an edge of a pocket
// chain (same start and end point as outline edge i -> i + 1); clears bit 0
// of the others. Returns 1 when some record was marked.
int pocket_mark_nodes(std::span<const point_t> outline, const pocket_summary_t& pockets,
                      std::vector<piece_t>& pieces);

// A pocket region of a part, as the matcher reads it: its polygon prepared
// for overlap areas, its box, doubled area and significance.
struct pocket_region_t {
    edge_list_t polygon;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int64_t area2 = 0;
    double ratio = 0;
};

// One side of a match: the part's search-outline box and metrics, its
// pocket regions, its primary polygon (the search outline) and its
// secondary polygon (the inflated outline; may be missing or empty).
struct pocket_match_part_t {
    int32_t has_box = 0;
    int32_t x0 = 0, y0 = 0;
    int32_t width = 0, height = 0;
    int64_t area2 = 0;
    double diameter = 0;
    const std::vector<pocket_region_t>* regions = nullptr;
    const edge_list_t* primary = nullptr;
    const edge_list_t* secondary = nullptr;
};

struct pocket_match_t {
    int32_t vertex = 0;
    double score = 0;
    int32_t ox = 0, oy = 0;
    int32_t pocket = 0;
};

struct pocket_matcher_t {
    pocket_match_part_t a, b;
    // Outer loop of the no-fit polygon of B around A, in the frame where B's
    // reference point is the origin: A's box corner at a vertex H puts A at H,
    // and B occupies [E - wB, E] x [F - hB, F] with E, F the loop's width and
    // height measured from the loop's box corner.
    std::span<const point_t> loop;
    std::vector<double> best_a, best_b;
    std::vector<pocket_match_t> matches_a, matches_b;
    edge_list_t work_a, work_b;
    // Preferred vertex indices, in the order found; a vertex may repeat.
    // 32-bit count: a comb outline can give hundreds.
    std::vector<int32_t> preferred;
};

void match_pockets(pocket_matcher_t& m);

}  // namespace qlk
