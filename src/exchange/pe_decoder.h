#pragma once
// Decoder of HP-GL/2's encoded polyline (PE) data, shared by both plot-file
// readers. Flags: '7' base 32, ':' pen number follows, '<' next pair is a
// pen-up move, '=' next pair is absolute, '>' fraction bits follow. A number
// is base-64 (or base-32) digits, least significant first, the last one in
// the terminator range; its lowest bit is the sign. Values saturate instead of
// overflowing; bytes that fit nothing are passed over.
#include <string_view>
#include <vector>

namespace exchange {

struct PeStep {
    enum class Kind { Pen, Move, Draw } kind;
    bool absolute = false;  // Move/Draw: coordinates are absolute, else relative
    double x = 0.0;         // Pen: x holds the pen number
    double y = 0.0;
};

// `data` is what follows "PE" up to (not including) the closing ';'.
std::vector<PeStep> DecodePolylineEncoded(std::string_view data);

}  // namespace exchange
