#pragma once
// The loose drawing entities a plot file or a cutting file is first read into:
// points, open polylines, labels, notches and drill marks, in the drawing's
// own units as doubles. They become 0.01 mm only when the document takes the
// pieces over.
//
// Ownership: one CImportArena per import owns every point and every entity.
// Polylines hold plain pointers to arena points, so copies and joined
// polylines share point objects; nothing is ever freed one by one, and the
// arena's Clear frees all of it at once.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "geometry/rect.h"

class CImportPoint {
public:
    CImportPoint() = default;
    CImportPoint(int x, int y) : m_x(x), m_y(y) {}
    CImportPoint(double x, double y) : m_x(x), m_y(y) {}

    // Exact comparison.
    bool IsEqual(const CImportPoint& p) const { return m_x == p.m_x && m_y == p.m_y; }
    // |dx| < tolerance and |dy| < tolerance, both strict.
    bool IsNear(const CImportPoint& p, double tolerance) const;

    double m_x = 0.0;
    double m_y = 0.0;
    int m_nMark = 0;  // 1 marks a corner of a cutting-file outline
};

namespace exchange {
double ImportDistance(const CImportPoint& a, const CImportPoint& b);
}

// Type codes of texts, polylines and drills.
inline constexpr int kImportText = 1;
inline constexpr int kImportOpenPath = 2;
inline constexpr int kImportCandidate = 4;
inline constexpr int kImportOutline = 8;

class CImportEntity {
public:
    virtual ~CImportEntity() = default;

    int m_nType = 0;
    int m_nPen = 0;
    int m_nLineType = 0;
    int m_bTaken = 0;
};

class CImportText : public CImportEntity {
public:
    CImportText() { m_nType = kImportText; }

    std::string m_strText;  // UTF-8
    CImportPoint m_ptPos;
    double m_dHeight = 0.0;  // drawing units
    double m_dWidth = 0.0;
    int m_nOrigin = 1;       // HP-GL LO code
    double m_dDirection = 0.0;  // radians
};

class CImportPolyline : public CImportEntity {
public:
    CImportPolyline() { m_nType = kImportOpenPath; }
    // Shares the point objects; m_bTaken and m_nPiece are not copied.
    CImportPolyline(const CImportPolyline& other);
    CImportPolyline& operator=(const CImportPolyline&) = delete;

    // Append / insert before `index` (0 = at the head), widening m_rcBounds
    // by the truncated coordinates; the box never shrinks here.
    void AddPoint(CImportPoint* p);
    void InsertPointBefore(std::size_t index, CImportPoint* p);

    std::size_t GetPointCount() const { return m_lstPoints.size(); }
    CImportPoint* GetPoint(std::size_t index) const { return m_lstPoints[index]; }
    // The polyline must have a point.
    CImportPoint GetFirstPoint() const { return *m_lstPoints.front(); }
    CImportPoint GetLastPoint() const { return *m_lstPoints.back(); }

    // Removes one node (and its knife flag when the flags run parallel);
    // m_rcBounds is left as it is.
    void RemoveAt(std::size_t index);
    // Removes the first node holding this very pointer: 1, or 0 when absent.
    int RemovePoint(const CImportPoint* p);
    // Empties the list; the box becomes (0, 0, 0, 0).
    void ClearPoints();
    // Reverses the point order (and the knife flags with them); box unchanged.
    void Reverse();

    // Rebuilds m_rcBounds from every point (empty: (0, 0, 0, 0)).
    void RecalcBounds();
    // m_ptCentre = the mean of the points (mark of the first point).
    void CalcCentroid();
    // Shoelace sum over the implicitly closed path; counter-clockwise with y
    // up is negative.
    double SignedArea() const;
    // Joins the other polyline's points so that the nearest ends meet (ties
    // keep the earlier case); the other keeps its own list, points are shared.
    void AppendNearest(const CImportPolyline& other);

    int m_nPiece = 0;
    std::vector<CImportPoint*> m_lstPoints;  // not owning
    CImportPoint m_ptCentre;
    CRect m_rcBounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    int m_bUsed = 0;
    int m_bLinked = 0;
    int m_bFromReader = 1;  // bookkeeping for the builder only; never decides a delete
    uint8_t m_bDeadEnd = 0;
    std::vector<int> m_arKnife;  // cutting files: 1 when the segment ending here was cut

private:
    void widen(const CImportPoint& p);
};

// Notch shape codes.
inline constexpr int kNotchT = 0;
inline constexpr int kNotchV = 1;
inline constexpr int kNotchU = 2;
inline constexpr int kNotchSlit = 3;
inline constexpr int kNotchBox = 4;

class CImportNotch {
public:
    int m_nType = kNotchSlit;
    CImportPoint m_ptStart;
    CImportPoint m_ptEnd;
    int m_nDepth = 0;
    int m_nWidth = 0;
    int m_nPiece = 0;
    int m_nFlag = 0;  // 1 on the piece's inner outline
};

// Drill codes 43 and 81 (kind 2), 44 (kind 3), 45 (kind 4).
class CImportDrill {
public:
    int m_nType = 43;
    int m_nHoleSize = 0;
    CImportPoint m_ptHole;
    int m_nPiece = 0;
};

// Owner of everything one import makes. Deques keep addresses stable while
// they grow.
class CImportArena {
public:
    CImportPoint* NewPoint(double x, double y);
    CImportPoint* NewPoint(const CImportPoint& p);
    CImportPolyline* NewPolyline();
    CImportPolyline* NewPolyline(const CImportPolyline& copy_of);
    CImportText* NewText();
    CImportNotch* NewNotch();
    CImportDrill* NewDrill();

    std::size_t PointCount() const { return m_points.size(); }
    void Clear();

private:
    std::deque<CImportPoint> m_points;
    std::deque<CImportPolyline> m_polylines;
    std::deque<CImportText> m_texts;
    std::deque<CImportNotch> m_notches;
    std::deque<CImportDrill> m_drills;
};

// A piece as a reader or the piece builder produced it. The lists look at
// arena objects; they own nothing.
struct CBuiltPiece {
    std::vector<CImportPolyline*> m_lstOutlines;  // the first is the piece outline
    std::vector<CImportPolyline*> m_lstInner;
    std::vector<CImportDrill*> m_lstDrills;
    std::vector<CImportPolyline*> m_lstLines;
    std::vector<CImportNotch*> m_lstNotches;
    std::vector<CImportText*> m_lstTexts;
    int m_nSizeIndex = 0;
};
