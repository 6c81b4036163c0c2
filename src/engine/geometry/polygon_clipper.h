#pragma once
// Subtracts one outline from another. A closed clip removes its area from
// the subject; an open clip removes nothing and splits the subject along its
// line. Crossings are exact; only emitted crossing points are rounded.
// Result codes of clip_two: 0 pieces were produced; 1 the clip lies inside
// the subject without crossing it; 2 the subject lies inside the clip; 3 the
// two do not meet; 4 the operands are identical; 5 a piece exceeded the
// point limit.
#include <cstdint>
#include <vector>

#include "engine/geometry/loop_removal.h"
#include "engine/geometry/outline_scanner.h"

namespace qlk {

inline constexpr int clip_point_limit = 15000;

struct clip_piece_t {
    point_list_t outline;
    int closed = 1;
};

struct polygon_clipper_t {
    std::vector<clip_piece_t> pieces;  // closed pieces clockwise, in walk order
    std::vector<clip_piece_t> queue;   // clips waiting for clip_many
    int remove_collinear = 1;
    outline_scanner_t* scanner = nullptr;  // not owned
    loop_remover_t* remover = nullptr;     // not owned
};

void clipper_init(polygon_clipper_t& c, outline_scanner_t& scanner, loop_remover_t& remover);
int clip_two(polygon_clipper_t& c, const std::vector<point_t>& subject, int subject_closed,
             const std::vector<point_t>& clip, int clip_closed);
// Applies every queued clip to every current piece (c.pieces holds the
// subjects to start with): 0 when pieces remain, 5 otherwise.
int clip_many(polygon_clipper_t& c);

}  // namespace qlk
