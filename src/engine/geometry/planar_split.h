#pragma once
// Cuts the edges of a point list at their mutual crossings so that two
// edges meet only at shared vertices. Crossing points are computed once
// (rounded half away from zero) and inserted into both edges, so a node is
// one coordinate pair; rounding can create new crossings, so the cut is
// repeated for a bounded number of rounds.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

// One 64-bit key per coordinate pair, for hashing nodes.
inline uint64_t point_key(point_t p) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
}

// Returns true when two edges that are not neighbours meet at all
// (crossing, touching or overlapping).
bool split_at_crossings(std::vector<point_t>& points, bool closed);

struct split_path_t {
    std::vector<point_t>* points;
    bool closed;
};

struct split_result_t {
    bool self = false;    // two edges of one path meet
    bool across = false;  // edges of two different paths meet
};

// Cuts several paths at all their mutual crossings at once.
split_result_t split_paths(const std::vector<split_path_t>& paths);

// The planar arrangement of a closed outline already cut at its crossings:
// nodes are its distinct points; half-edges come in twins (2e: lower node
// index -> higher, 2e + 1 back) and carry the net number of times the
// outline runs along them. Faces lie on the left of their half-edges.
struct arrangement_t {
    std::vector<point_t> nodes;
    std::vector<int> head;              // per half-edge: the node it points to
    std::vector<int> net;               // per half-edge: forward minus backward runs
    std::vector<int> net_b;             // the same for the second operand
    std::vector<uint8_t> cut;           // per half-edge: lies on an open path
    std::vector<std::vector<int>> out;  // per node: outgoing half-edges, counter-clockwise
    std::vector<int> rank;              // per half-edge: its index in out[tail]
    std::vector<int> face;              // per half-edge: the face on its left
    std::vector<int64_t> face_sum;      // per face: twice its signed area
    std::vector<int64_t> winding;       // per face: winding number of the outline
    std::vector<int64_t> winding_b;     // per face: winding number of the second operand
    int outer = -1;                     // the unbounded face

    int tail(int h) const { return head[static_cast<size_t>(h ^ 1)]; }
};

// False when the outline encloses nothing (no unbounded face traced clockwise).
bool build_arrangement(arrangement_t& a, const std::vector<point_t>& points);

// Several paths already cut at their mutual crossings: closed ones count
// toward the winding of their operand (0 or 1), open ones are cut lines.
// Winding numbers are meaningful when the paths form one connected figure.
struct arrangement_input_t {
    const std::vector<point_t>* points;
    bool closed;
    int operand;
};
bool build_arrangement(arrangement_t& a, const std::vector<arrangement_input_t>& inputs);
// The half-edge after h along its face.
int face_next(const arrangement_t& a, int h);
// Boundary loops of the faces whose winding number passes the test, with
// the region on their right (outer boundaries clockwise). Where the region
// touches itself at a node, join = true makes one loop through the node
// (pairing across the outside), false keeps separate loops.
std::vector<std::vector<point_t>> region_boundary_loops(const arrangement_t& a,
                                                        const std::function<bool(int64_t)>& inside, bool join);
// As above with both operands' windings; with cuts_are_walls the cut lines
// inside the region separate it into pieces.
std::vector<std::vector<point_t>> region_boundary_loops(const arrangement_t& a,
                                                        const std::function<bool(int64_t, int64_t)>& inside,
                                                        bool join, bool cuts_are_walls);
// The boundary of the unbounded face, clockwise: the outer boundary of
// everything the outline covers (it may touch itself at a node).
std::vector<point_t> outer_face_boundary(const arrangement_t& a);
// The boundary of one face, along its half-edges.
std::vector<point_t> face_boundary(const arrangement_t& a, int face);
// The outer face of the connected part that holds the leftmost (then
// topmost) node, or -1.
int leftmost_outer_face(const arrangement_t& a);

bool has_repeated_vertex(const std::vector<point_t>& loop);
// Where a loop passes through one point more than once, each pass cuts its
// corner 25 units (at most half an edge) along its two edges, so that the
// passes separate; true when anything was cut.
bool pull_apart_touching(std::vector<point_t>& loop);

}  // namespace qlk
