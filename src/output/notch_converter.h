#pragma once
// Notches shallower than the knife is wide, reworked before a cutting file is
// written: lengthened outwards to the knife width where the next piece leaves
// room, otherwise written as they are, merged into the outline as a V, replaced
// by a slanted cut, or replaced by a drill hole. Device units (0.1 mm).
#include <vector>

#include "output/cut_piece_record.h"

namespace output {

// The small-notch modes of the cut settings.
enum SmallNotchMode {
    kNotchAsIs = 0,
    kNotchMerge = 1,
    kNotchSlant = 2,
    kNotchDrill = 3,
    kNotchDrillAllI = 4,  // every I-type notch (kind 3) becomes a drill mark
};

}  // namespace output

class CNotchConverter {
public:
    CNotchConverter(std::vector<CCutPieceRecord>& pieces, int mode, double drill_diameter, double knife_width);
    void Convert();
    // Index i of the path segment (step i to i + 1) nearest to p, the first of
    // equal distances; -1 when the path has fewer than two steps.
    static int NearestPathSegment(CPoint p, const CCutPieceRecord& piece, double* distance, CPoint* nearest);

private:
    enum Class { kKeep = 0, kExtend = 1, kConvert = 2 };
    int classify(const CCutPieceRecord& piece, const output::CutNotch& notch) const;
    void extend(CCutPieceRecord& piece, output::CutNotch& notch) const;
    void merge(CCutPieceRecord& piece, const output::CutNotch& notch) const;
    void slant(CCutPieceRecord& piece, const output::CutNotch& notch) const;
    void drill(CCutPieceRecord& piece, const output::CutNotch& notch) const;

    std::vector<CCutPieceRecord>& m_pieces;
    int m_mode;
    double m_drill_diameter;
    double m_knife_width;
    std::vector<CRect> m_boxes;  // every piece's path box before anything changed
};

// The driver's entry at the end of a page.
void ConvertSmallNotches(std::vector<CCutPieceRecord>& pieces, int mode, double drill_diameter, double knife_width);
