#pragma once
// Support structures of the piece builder: an index of path end points, the
// steps of its chain search and a most-frequent-value finder.
#include <memory>
#include <utility>
#include <vector>

#include "exchange/import_entities.h"

// One end point and the polylines ending there (a polyline with both ends
// here is listed twice).
class CImportNode {
public:
    CImportNode() = default;
    explicit CImportNode(const CImportPoint& p) { SetPoint(p); }
    virtual ~CImportNode() = default;

    void SetPoint(const CImportPoint& p) { m_pt = p; }
    CImportPoint GetPoint() const { return m_pt; }
    void AddTail(CImportPolyline* p) { m_lstEntities.push_back(p); }
    // 1 when the pointer was listed (its first entry removed), 0 otherwise.
    int Remove(const CImportPolyline* p);

    CImportPoint m_pt;
    std::vector<CImportPolyline*> m_lstEntities;  // not owning
};

// Nodes sorted by x, then y (exact doubles); owns its nodes.
class CImportNodeArray {
public:
    // Index of the node at exactly this point, or -1.
    int Find(const CImportPoint& p) const;
    // The point must not be in the array yet (callers Find first).
    int InsertSorted(std::unique_ptr<CImportNode> node);

    int GetSize() const { return static_cast<int>(m_nodes.size()); }
    CImportNode* GetAt(int index) const { return m_nodes[static_cast<std::size_t>(index)].get(); }
    void RemoveAt(int index) { m_nodes.erase(m_nodes.begin() + index); }
    void DeleteAll() { m_nodes.clear(); }

private:
    std::vector<std::unique_ptr<CImportNode>> m_nodes;
};

// One step of a chain: a polyline walked first-to-last (m_nDir 1) or back.
class CChainStep {
public:
    void Reset() { *this = CChainStep(); }
    void Set(CImportPolyline* entity, int dir);

    CImportPoint* GetStart() const { return m_pStart; }
    CImportPoint* GetEnd() const { return m_pEnd; }
    CImportPolyline* GetEntity() const { return m_pEntity; }
    std::pair<CImportPolyline*, int> GetEntityDir() const { return {m_pEntity, m_nDir}; }

    int m_nDir = 1;
    CImportPoint* m_pStart = nullptr;
    CImportPoint* m_pEnd = nullptr;
    CImportPolyline* m_pEntity = nullptr;
};

namespace exchange {
// (start of the first step, end of the last); (null, null) for no steps.
std::pair<CImportPoint*, CImportPoint*> ChainEnds(const std::vector<CChainStep>& chain);
}

// Most frequent value of a set (at least four values, a value must repeat).
class CValueStats {
public:
    void Add(double v) { m_arValues.push_back(v); }
    // Empties the values; the last result stays.
    void Clear() { m_arValues.clear(); }
    void Compute();

    std::vector<double> m_arValues;
    double m_dMostFrequent = 0.0;
};
