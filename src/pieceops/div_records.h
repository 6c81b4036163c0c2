#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "geometry/dbl_point.h"
#include "geometry/point.h"
#include "geometry/rect.h"

// Records of the piece division. The cut-piece dialog copies one piece, in the
// current size, into a CDivPiece; the divider works on a double copy
// (CDivPieceD) and hands back one CDivPiece per part. Every coordinate is in
// hundredths of a millimetre of the piece's own frame. Records are values: a
// part owns everything in it, so two parts never share a hole or a guide.
namespace pieceops {

// Whatever the caller wants to find its piece object by again; the divider
// only copies it from record to record.
using DivSource = const void*;

struct CDivItem {
    CPoint m_ptS;
    CPoint m_ptE;
    DivSource m_pSource = nullptr;
    int32_t m_nType = 0;
    std::array<int32_t, 8> m_anTag{};
};

struct CDivPolyline : CDivItem {
    std::vector<CPoint> m_pPoints;

    // An empty list leaves the points as they are.
    void SetPoints(std::span<const CPoint> points);
    // Each coordinate rounded halves away from zero, clamped one inside the
    // 32-bit range.
    void SetPointsD(std::span<const CDblPoint> points);
    // Points and header, but not m_anTag.
    void Copy(const CDivPolyline& other);
    // (min x, min y, max x, max y); (0, 0, 0, 0) without points.
    CRect GetBoundRect() const;
};

struct CDivContour : CDivItem {
    int32_t m_bHasSeam = 0;
    std::vector<CPoint> m_pBorder;
    std::vector<CPoint> m_pSeam;

    // An empty list leaves that array as it is.
    void SetPointsD(std::span<const CDblPoint> border, std::span<const CDblPoint> seam);
};

struct CDivGrain : CDivItem {
    CPoint m_ptGrain1;
    CPoint m_ptGrain2;
};

// An anchor at (-1, -1) is not in the part.
inline constexpr CPoint kDivAnchorUnset{-1, -1};

struct CDivideGuide : CDivItem {
    // m_divideGuide[0] is the first of the seven guide polylines.
    std::array<CDivPolyline, 7> m_divideGuide;
    std::vector<std::vector<CDivPolyline>> m_aGroups;
    std::array<CPoint, 6> m_aptAnchor{};

    // The first polyline's rectangle widened by the six others, every group's
    // polylines and the six anchors.
    CRect GetBoundRect() const;
    // Polylines, groups, anchors and header; callers copy m_anTag themselves.
    void Copy(const CDivideGuide& other);
    // Moves every point and every anchor that lies in the part.
    void Translate(int32_t dx, int32_t dy);
};

struct CDivPiece {
    CDivContour m_borderOut;  // border = outline, seam = seam line
    CDivGrain m_grain;
    int32_t m_nGrainMode = 0;  // 1: grain lines are lengthened automatically
    std::vector<CDivPolyline> m_lstGuide;
    std::vector<CDivContour> m_lstInnerBorder;
    std::vector<CDivideGuide> m_lstDivideGuide;
    std::vector<CDivItem> m_lstElement;

    // Rectangle of the outline; the dialog places each new piece by it.
    CRect GetBoundRect() const;
};

struct CDivItemD {
    CDblPoint m_ptS;
    CDblPoint m_ptE;
    DivSource m_pSource = nullptr;
    int32_t m_nType = 0;
    std::array<int32_t, 8> m_anTag{};
};

// Side codes: +1 left of the directed cut line, -1 right of it, 0 on it.
struct CDivPolylineD : CDivItemD {
    std::vector<CDblPoint> m_pPoints;
    int32_t m_nSide = 0;

    void SetPoints(std::span<const CDblPoint> points);
    void SetPointsI(std::span<const CPoint> points);
};

// A fragment or loop made while dividing.
struct CDivFragment : CDivPolylineD {
    CDivFragment() = default;
    explicit CDivFragment(std::vector<CDblPoint> points, int32_t side = 0) {
        m_pPoints = std::move(points);
        m_nSide = side;
    }
};

struct CDivContourD : CDivItemD {
    int32_t m_bHasSeam = 0;
    std::vector<CDblPoint> m_pBorder;
    std::vector<CDblPoint> m_pSeam;

    void SetPoints(std::span<const CDblPoint> border, std::span<const CDblPoint> seam);
    void SetPointsI(std::span<const CPoint> border, std::span<const CPoint> seam);
};

struct CDivGrainD : CDivItemD {
    CDblPoint m_ptGrain1;
    CDblPoint m_ptGrain2;
};

struct CDivPieceD {
    CDivContourD m_borderOut;
    CDivGrainD m_grain;
    int32_t m_nGrainMode = 0;
    std::vector<CDivPolylineD> m_lstGuide;
    std::vector<CDivContourD> m_lstInnerBorder;
    std::vector<CDivideGuide> m_lstDivideGuide;  // stay integer records
    int32_t m_nSide = 0;                          // the side of the cut line the part lies on
    std::vector<CDivItemD> m_lstElement;

    CDivPieceD() = default;
    // Every integer coordinate becomes the equal double.
    explicit CDivPieceD(const CDivPiece& piece);

    // Moves everything of the part: outline, seam, inner borders, guides,
    // elements, the grain line and the divide guides (which, being integer
    // records, move by the shift rounded halves away from zero).
    void Translate(double dx, double dy);
};

std::vector<CDblPoint> ToDblPoints(std::span<const CPoint> points);
std::vector<CPoint> ToIntPoints(std::span<const CDblPoint> points);

}  // namespace pieceops
