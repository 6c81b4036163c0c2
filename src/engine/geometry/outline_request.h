#pragma once
// The one record through which every outline simplification of the problem
// set-up goes: standard processing and spike reduction reach the outline
// processor as an outline_entry_t; section processing (mode 2) simplifies
// the outline section by section between its corners. Also the frame clip
// that cuts a processed outline back to the box of its source, and the
// normalisation of an orientation pair.
//
// Closed outlines are clockwise with y up, so a convex corner is a right
// turn (is_right_turn) wherever the section steps below speak of corners.
#include <cstdint>
#include <vector>

#include "engine/geometry/line_fit.h"
#include "engine/geometry/outline_processor.h"
#include "engine/geometry/polygon_clipper.h"

namespace qlk {

inline constexpr double request_angle_tolerance = 0.000174532925199;  // 0.01 degree

// Processing modes of a request.
inline constexpr int32_t request_mode_standard = 1;
inline constexpr int32_t request_mode_sections = 2;
inline constexpr int32_t request_mode_spikes = 3;

struct outline_request_t {
    const point_list_t* source = nullptr;  // not owned
    int32_t closed_flag = 1;
    int32_t mode = request_mode_standard;
    int32_t convex_tol = 0;   // spike width in mode 3
    int32_t concave_tol = 0;  // spike depth in mode 3
    int32_t unused = 0;
    int32_t analysis_limit = -1;  // the processor's resampling step
    int32_t section_base = -1;
    int32_t analysis_count = -1;       // the processor's resampling target
    int32_t analysis_distance = 10000; // squared; the resampling tolerance
    int32_t analysis_keep = 0;         // the processor's keep flag
    double angle_tol = request_angle_tolerance;
    int32_t section_factor = -1;
    int32_t presimplify = 1;
    int32_t corner_mode = 0;
    int32_t corner_cross = 0;
    int32_t final_flag = 1;  // the processor's score mode
};

// Modes 1 and 3 as the outline processor's entry kinds 1 (partial offset,
// then simplification) and 3 (local simplification).
outline_entry_t outline_entry_of(const outline_request_t& request, point_list_t& outline);

// Edge analysis of a section run. Vertex i starts edge i. Edges turning
// less than the angle tolerance from their predecessor form one group (a
// straight run); a vertex turning more than section_break_angle is a break;
// the analysed sections run from break to break, and a section that is a
// single group is fixed (it stays one straight edge).
inline constexpr double section_break_angle = 0.5235987755982988;  // 30 degrees
// Corners measured over a neighbourhood also break sections, so a curve
// sampled finely enough to turn little at each vertex keeps its corners:
// a window of 15 points either side, a bend of 210 degrees.
inline constexpr int32_t section_corner_window = 15;
inline constexpr double section_corner_bend = 3.665191429188092;  // 7 pi / 6

struct analysed_section_t {
    int32_t start = 0, end = 0;
    int32_t fixed = 0;
};

struct edge_analysis_t {
    std::vector<int32_t> group_of;  // per vertex
    std::vector<uint8_t> is_break;  // per vertex
    std::vector<double> group_length;
    std::vector<analysed_section_t> sections;
    corner_detector_t corners;
};

void analyse_edges(edge_analysis_t& a, const point_list_t& outline, double angle_tolerance);

struct section_t {
    int32_t start = 0, end = 0;  // vertices of the working outline; end may wrap past start
    int32_t fixed = 0;
    int32_t moved = 0;
};

// Section processing state; one per context, linked to the context's
// outline processor, whose result outline receives every result.
struct section_processor_t {
    outline_processor_t* processor = nullptr;  // not owned
    edge_analysis_t analysis;
    point_list_t work;
    std::vector<section_t> sections;
    std::vector<point_list_t> section_outlines;
    std::vector<point_list_t> collected;  // per section: the points its outline replaces
    double target_length = 1;
    int32_t presimplify = 1;
    int32_t convex_tol = 0, concave_tol = 0;
};

// Mode 2 through process_outline_sections, falling back to mode 1 when it
// yields nothing; other modes to process_outline_entry. The result is in
// the processor's result outline.
int process_outline_request(section_processor_t& sp, const outline_request_t& request);
// 1 when the result outline was built; 0 when the source has fewer than
// two sections.
int process_outline_sections(section_processor_t& sp, const outline_request_t& request);

// Steps of the section run, for the tests that run them one by one.
// Pieces a free section of this length is split into: round(length) / L + 1.
int32_t section_piece_count(double length, double target_length);
void build_sections(section_processor_t& sp);
void process_sections(section_processor_t& sp);
void repair_section_corners(section_processor_t& sp);
void extend_section_ends(section_processor_t& sp);

// Cuts an outline back to its frame's box: each side (left, right, bottom,
// top, in that order) that the outline passes by more than the margin is cut
// with a box that lies beyond that side (grown to cover all of the outline
// beyond it). The polygon clipper hands back the outline less the box, so no
// box vertices need removing; where the cut leaves several pieces the
// largest stays. Each later side compares against the outline cut so far.
struct frame_clipper_t {
    polygon_clipper_t* clipper = nullptr;  // not owned
    outline_scanner_t* scanner = nullptr;  // not owned
    int32_t margin = 10;
    point_list_t outline;  // the result
    point_list_t box;
};

void clip_outline_to_frame(frame_clipper_t& c, const point_list_t& outline, const point_list_t& frame);

// pair[0] = q; pair[1] = the same orientation half a turn on with both
// mirror bits inverted; the two swap so that a mirrored pair starts with
// its canonical word.
void normalize_orientation_pair(packed_orientation pair[2], packed_orientation q);

}  // namespace qlk
