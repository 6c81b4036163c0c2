#pragma once
// One piece of an RS274D cutting file as the "VX_RS274D" driver collects it:
// knife path, notches, drill marks and texts, written only when the page ends
// so that the notch conversion and the common-edge pass can rework it first.
// Coordinates are device units (0.1 mm).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "output/output_file.h"

namespace output {

struct CutPathPoint {
    int x = 0;
    int y = 0;
    int kind = 0;  // 1: move with the knife up; anything else: cut
    int prev_x = 0;  // where the knife stood before this step: the segment's start
    int prev_y = 0;
    int x_offset = 0;  // page x offset in force when the step was drawn
};

// P1 on the cutting line, P2 at the notch depth, P3/P4 half the notch width
// beside P1, P5/P6 beside P2. No page offset: the step the notch is cut on adds its own.
struct CutNotch {
    int kind = 0;  // 3: the I-type notch
    std::array<CPoint, 6> p{};
};

struct CutMark {
    int x = 0;  // page offset included
    int y = 0;
    int kind = 0;
};

struct CutText {
    int x = 0;  // page offset included
    int y = 0;
    std::string text;  // UTF-8
};

// Distance from p to the segment a-b as the cut preparation measures it: to the
// orthogonal projection rounded half away from zero when that lies within the
// segment's x and y ranges, else to the nearer end (a when equally near).
double CutSegmentDistance(CPoint p, CPoint a, CPoint b, CPoint* nearest = nullptr);

}  // namespace output

class CCutPieceRecord {
public:
    CCutPieceRecord() = default;
    explicit CCutPieceRecord(output::OutputSink* file) : m_file(file) {}
    // Copies everything but the snap tolerance, which the writer of a copy sets.
    CCutPieceRecord(const CCutPieceRecord& other) { *this = other; }
    CCutPieceRecord& operator=(const CCutPieceRecord& other);

    void WritePieceStart(std::string_view dialect);
    void WriteTexts();
    void WriteMarks();
    // Writes every step, cutting each notch on the first segment that reaches
    // it. Answers how many notches no segment reached (they are not written).
    int WritePath();
    void WriteMove(int x, int y);
    void WriteCut(int x, int y);
    // 1 and the snapped point when p lies within the tolerance of segment a-b.
    static int SnapToSegment(CPoint p, double tolerance, CPoint a, CPoint b, CPoint* out);
    // (left, top, right, bottom) of the path points; (0, 0, 0, 0) without steps.
    CRect GetPathBounds() const;

    std::vector<output::CutPathPoint> m_path;
    std::vector<output::CutNotch> m_notches;
    std::vector<output::CutMark> m_marks;
    std::vector<output::CutText> m_texts;
    int32_t m_number = 0;
    double m_snap_tolerance = 0.0;
    output::OutputSink* m_file = nullptr;  // not owned
    CPoint m_segment_start;                // working fields of the path writer
    int m_x_offset = 0;

private:
    void write(std::string_view bytes) {
        if (m_file)
            m_file->write(bytes);
    }
};
