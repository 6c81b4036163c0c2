#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/dbl_point.h"
#include "geometry/point.h"
#include "pieceops/div_records.h"

// Divides one pattern piece into parts along a straight cut line. Along the
// cut the seam line of each part runs on the line while the outline is pushed
// m_nSeamWidth across it, so the parts can be sewn back together. Everything is
// in hundredths of a millimetre of the piece's frame; runs on the caller's
// thread and keeps nothing between calls.
namespace pieceops {

// min x, max x, min y, max y; all 0 for no points.
struct DivBox {
    double min_x = 0;
    double max_x = 0;
    double min_y = 0;
    double max_y = 0;
};

using FragmentList = std::vector<CDivFragment>;

class CPieceDivider {
public:
    const CDivPiece* m_pPiece = nullptr;  // read only, not owned
    CPoint m_ptS;                         // the directed cut line S -> E
    CPoint m_ptE;
    int32_t m_nSeamWidth = 10;

    // Appends one part per outline loop, smallest first; nothing when the cut
    // line does not cross the piece. Always 1.
    int Divide(std::vector<CDivPiece>& parts) const;
    int DividePiece(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const;

    // Borders and parts.
    void SplitBorders(const CDivPieceD& piece, FragmentList& loops, FragmentList& seam_contours,
                      std::vector<CDivContourD>& uncut) const;
    int BuildParts(const CDivPieceD& piece, const FragmentList& loops, const FragmentList& seam_contours,
                   const std::vector<CDivContourD>& uncut, std::vector<CDivPieceD>& parts) const;
    void SplitBySide(std::span<const CDblPoint> points, FragmentList& a, FragmentList& b, bool negate) const;
    void JoinFragments(const FragmentList& a, const FragmentList& b, FragmentList& loops) const;
    CDivFragment MergeIntoLoop(const CDivFragment& main, const std::vector<const CDivFragment*>& claimed) const;
    CDivFragment ConcatSeamLoops(const CDivFragment& loop, const std::vector<const CDivFragment*>& claimed) const;
    void AddSeamAllowance(FragmentList& fragments) const;
    CDivFragment ExtendFragment(const CDivFragment& fragment) const;
    static void SeamOffset(CPoint s, CPoint e, int32_t width, int32_t& dx, int32_t& dy);
    static void NormalizeParts(std::vector<CDivPieceD>& parts);

    // Distribution of the rest of the piece to the parts.
    void DivideGrain(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const;
    void FitGrainToPart(const CDivPieceD& piece, CDivPieceD& part) const;
    void DivideGuides(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const;
    void DivideElements(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const;
    void DivideDivideGuides(const CDivPieceD& piece, std::vector<CDivPieceD>& parts) const;
    void ClipPolylineToPart(const CDivPolyline& source, const CDivPieceD& part, CDivPolyline& target) const;
    int DivideGuideInPart(const CDivideGuide& guide, const CDivPieceD& part) const;

    // Geometric operations; comparisons are exact unless a tolerance is named.
    static int Orientation(CDblPoint p, CDblPoint s, CDblPoint e);  // +-1e-8
    static int LineSide(CDblPoint p, double a, double b, double c);
    static void ParallelLineThrough(CDblPoint g1, CDblPoint g2, CDblPoint c, double& a, double& b, double& cc);
    static double SignedArea(std::span<const CDblPoint> points);  // > 0 counter-clockwise, y up
    static DivBox BoundingBox(std::span<const CDblPoint> points);
    static double Distance(CDblPoint a, CDblPoint b);
    static int WithinSegmentRange(CDblPoint x, CDblPoint p1, CDblPoint p2);
    static int OnSegment(CDblPoint s, CDblPoint e, CDblPoint p, double distance);
    static int IntersectCutSegment(CDblPoint p1, CDblPoint p2, CDblPoint s, CDblPoint e, CDblPoint& out1,
                                   CDblPoint& out2);
    static int IntersectLine(CDblPoint p1, CDblPoint p2, double a, double b, double c, CDblPoint& out1,
                             CDblPoint& out2);
    // 0 none, 1 touch, 2 crossing (least_end_distance set), 3 overlap.
    static int IntersectSegments(CDblPoint a1, CDblPoint a2, CDblPoint b1, CDblPoint b2, double& least_end_distance);
    // 1 inside, 0 on the boundary, -1 outside; the polygon is taken as closed.
    static int PointInPolygon(std::span<const CDblPoint> polygon, CDblPoint p);
    int CutClosedPolyline(std::span<const CDblPoint> points, FragmentList& out) const;
    int CutOpenPolyline(std::span<const CDblPoint> points, FragmentList& out) const;
    int FragmentInside(const CDivFragment& q, const CDivFragment& p, int& tally) const;
    static int ChordWithin(const CDivFragment& q, const CDivFragment& p);
    static int GuideInPart(const CDivPolylineD& line, const CDivPieceD& part);
    static int PolylineInPart(std::span<const CDblPoint> line, const CDivPieceD& part);

    // The side of a point against the cut line.
    int Side(CDblPoint p) const;

private:
    // The crossing of edge p1-p2 (whose ends lie on opposite sides) with the
    // whole cut line.
    CDblPoint CutLineCrossing(CDblPoint p1, CDblPoint p2) const;
    // Points with their sides, crossings with the cut line inserted between
    // points of opposite sides (closed: also between the last and the first).
    void SidedPoints(std::span<const CDblPoint> points, bool closed, std::vector<CDblPoint>& pts,
                     std::vector<int>& sides) const;
};

}  // namespace pieceops
