#include "geometry/point_list.h"

CPointList::Position CPointList::AddHead(CPoint p) {
    m_nodes.push_front(p);
    return Position(m_nodes.begin());
}

CPointList::Position CPointList::AddTail(CPoint p) {
    m_nodes.push_back(p);
    return Position(std::prev(m_nodes.end()));
}

void CPointList::AddHead(const CPointList& other) {
    m_nodes.insert(m_nodes.begin(), other.m_nodes.begin(), other.m_nodes.end());
}

void CPointList::AddTail(const CPointList& other) {
    m_nodes.insert(m_nodes.end(), other.m_nodes.begin(), other.m_nodes.end());
}

CPoint CPointList::RemoveHead() {
    const CPoint p = m_nodes.front();
    m_nodes.pop_front();
    return p;
}

CPoint CPointList::RemoveTail() {
    const CPoint p = m_nodes.back();
    m_nodes.pop_back();
    return p;
}

CPointList::Position CPointList::GetHeadPosition() const {
    return make(m_nodes.begin());
}

CPointList::Position CPointList::GetTailPosition() const {
    return m_nodes.empty() ? Position() : Position(std::prev(m_nodes.end()));
}

CPointList::Nodes::const_iterator CPointList::step(Position& pos, bool forwards) const {
    const auto at = pos.m_it;
    if (forwards)
        pos = make(std::next(at));
    else
        pos = at == m_nodes.begin() ? Position() : Position(std::prev(at));
    return at;
}

CPointList::Position CPointList::InsertBefore(Position pos, CPoint p) {
    if (!pos)
        return AddHead(p);
    return Position(m_nodes.insert(pos.m_it, p));
}

CPointList::Position CPointList::InsertAfter(Position pos, CPoint p) {
    if (!pos)
        return AddTail(p);
    return Position(m_nodes.insert(std::next(pos.m_it), p));
}

CPointList::Position CPointList::Find(CPoint p, Position after) const {
    auto it = after ? std::next(after.m_it) : m_nodes.begin();
    for (; it != m_nodes.end(); ++it) {
        if (*it == p)
            return Position(it);
    }
    return {};
}

CPointList::Position CPointList::FindIndex(std::size_t index) const {
    if (index >= m_nodes.size())
        return {};
    return Position(std::next(m_nodes.begin(), static_cast<std::ptrdiff_t>(index)));
}

void RemoveDuplicatePoints(CPoint* points, int count, int* pCount) {
    if (!points || count < 2)
        return;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        bool seen = false;
        for (int j = 0; j < kept && !seen; ++j)
            seen = points[j] == points[i];
        if (!seen)
            points[kept++] = points[i];
    }
    if (pCount)
        *pCount -= count - kept;
}
