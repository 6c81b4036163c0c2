#pragma once
#include <cstddef>
#include <initializer_list>
#include <list>
#include <vector>

#include "geometry/point.h"

// A list of integer points walked by position, like the class library's typed
// list: a Position stays valid until its own node is removed, and a null
// Position means "past the end" (GetNext/GetPrev return it after the last).
// Callers that hold a closed outline join the last point to the first themselves.
class CPointList {
    using Nodes = std::list<CPoint>;

public:
    class Position {
    public:
        Position() = default;
        explicit operator bool() const { return m_valid; }
        friend bool operator==(const Position& a, const Position& b) {
            return a.m_valid == b.m_valid && (!a.m_valid || a.m_it == b.m_it);
        }

    private:
        friend class CPointList;
        explicit Position(Nodes::const_iterator it) : m_it(it), m_valid(true) {}
        Nodes::const_iterator m_it{};
        bool m_valid = false;
    };

    CPointList() = default;
    CPointList(std::initializer_list<CPoint> points) : m_nodes(points) {}
    explicit CPointList(const std::vector<CPoint>& points) : m_nodes(points.begin(), points.end()) {}

    std::size_t GetCount() const { return m_nodes.size(); }
    std::size_t GetSize() const { return m_nodes.size(); }
    bool IsEmpty() const { return m_nodes.empty(); }

    // Ask for the head or tail of a non-empty list only.
    CPoint& GetHead() { return m_nodes.front(); }
    const CPoint& GetHead() const { return m_nodes.front(); }
    CPoint& GetTail() { return m_nodes.back(); }
    const CPoint& GetTail() const { return m_nodes.back(); }

    Position AddHead(CPoint p);
    Position AddTail(CPoint p);
    void AddHead(const CPointList& other);
    void AddTail(const CPointList& other);
    CPoint RemoveHead();
    CPoint RemoveTail();
    void RemoveAll() { m_nodes.clear(); }

    Position GetHeadPosition() const;
    Position GetTailPosition() const;
    // Returns the point at pos and moves pos to the next (previous) one.
    CPoint& GetNext(Position& pos) { return *mutable_it(step(pos, true)); }
    const CPoint& GetNext(Position& pos) const { return *step(pos, true); }
    CPoint& GetPrev(Position& pos) { return *mutable_it(step(pos, false)); }
    const CPoint& GetPrev(Position& pos) const { return *step(pos, false); }
    CPoint& GetAt(Position pos) { return *mutable_it(pos.m_it); }
    const CPoint& GetAt(Position pos) const { return *pos.m_it; }
    void SetAt(Position pos, CPoint p) { *mutable_it(pos.m_it) = p; }
    void RemoveAt(Position pos) { m_nodes.erase(pos.m_it); }
    Position InsertBefore(Position pos, CPoint p);
    Position InsertAfter(Position pos, CPoint p);
    // The first equal point after `after` (from the head when null or not
    // given); null if none.
    Position Find(CPoint p, Position after) const;
    Position Find(CPoint p) const { return Find(p, Position()); }
    // The position of the zero-based index; null when out of range.
    Position FindIndex(std::size_t index) const;

    std::vector<CPoint> ToVector() const { return {m_nodes.begin(), m_nodes.end()}; }

    Nodes::iterator begin() { return m_nodes.begin(); }
    Nodes::iterator end() { return m_nodes.end(); }
    Nodes::const_iterator begin() const { return m_nodes.begin(); }
    Nodes::const_iterator end() const { return m_nodes.end(); }

    friend bool operator==(const CPointList& a, const CPointList& b) { return a.m_nodes == b.m_nodes; }

private:
    Position make(Nodes::const_iterator it) const { return it == m_nodes.end() ? Position() : Position(it); }
    // Moves pos on and returns where it was.
    Nodes::const_iterator step(Position& pos, bool forwards) const;
    // A const_iterator of this list made writable (erasing an empty range does that).
    Nodes::iterator mutable_it(Nodes::const_iterator it) { return m_nodes.erase(it, it); }

    Nodes m_nodes;
};

// Removes every point equal to an earlier one of points[0, count), keeping
// the order of the others, and lowers *pCount by one for each removed point.
// A count below 2 changes nothing.
void RemoveDuplicatePoints(CPoint* points, int count, int* pCount);
