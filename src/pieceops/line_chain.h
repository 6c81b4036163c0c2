#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "geometry/point.h"
#include "geometry/point_list.h"

// One run of integer points cut from an input outline. Head and tail are its
// first and last point; it is closed when they are equal.
class CLineChain {
public:
    CLineChain() = default;
    void Copy(const CLineChain& other) { *this = other; }

    bool IsEmpty() const { return m_ptList.IsEmpty(); }
    // Ask for these of a non-empty chain only.
    CPoint Head() const { return m_ptList.GetHead(); }
    CPoint Tail() const { return m_ptList.GetTail(); }
    // Points reversed, m_bForward toggled.
    void Reverse();

    CPointList m_ptList;
    int32_t m_iSource = 0;   // index of the input outline it came from
    int32_t m_bForward = 1;  // 0 once it runs against its source
    int32_t m_iLink = -1;
};

// Chains held by value.
class CLineChainList {
public:
    using Chains = std::list<CLineChain>;
    using iterator = Chains::iterator;
    using const_iterator = Chains::const_iterator;

    std::size_t GetCount() const { return m_chains.size(); }
    bool IsEmpty() const { return m_chains.empty(); }
    void AddHead(const CLineChain& c) { m_chains.push_front(c); }
    void AddTail(const CLineChain& c) { m_chains.push_back(c); }
    void AddTail(const CLineChainList& other) { m_chains.insert(m_chains.end(), other.begin(), other.end()); }
    CLineChain RemoveHead();
    CLineChain RemoveTail();
    iterator RemoveAt(iterator pos) { return m_chains.erase(pos); }
    void RemoveAll() { m_chains.clear(); }
    CLineChain& GetHead() { return m_chains.front(); }
    const CLineChain& GetHead() const { return m_chains.front(); }
    CLineChain& GetTail() { return m_chains.back(); }
    const CLineChain& GetTail() const { return m_chains.back(); }

    iterator begin() { return m_chains.begin(); }
    iterator end() { return m_chains.end(); }
    const_iterator begin() const { return m_chains.begin(); }
    const_iterator end() const { return m_chains.end(); }

private:
    Chains m_chains;
};

// The outer boundary of the union of closed outlines (each given with its
// first point repeated at the end). 1 with `out` holding the chains of the
// largest closed loop, in order and in the piece orientation (positive
// area): each chain's head is the previous one's tail, the first head the
// last tail. 0 with `out` empty when no closed loop is found.
int JoinIntoChains(const std::vector<CPointList>& outlines, CLineChainList& out);

// The loop's points end to end, consecutive repeats removed.
CPointList FlattenChains(const CLineChainList& loop);

// Steps of JoinIntoChains, for the tests that run them one by one.
void SplitChainsAtCrossings(CLineChainList& working);
int CountChainEndsAt(CPoint p, const CLineChainList& list);
void PruneOpenChains(CLineChainList& working);
void ExtractOuterLoop(CLineChainList& working, CLineChainList& loop);
CPoint TopLeftChainPoint(const CLineChainList& list);
CPoint ExtremeDirection(CPoint s, const std::vector<CPoint>& directions);
