#include "nesting/pttn_list.h"

#include <algorithm>
#include <limits>

#include "document/marker_doc.h"

namespace nesting {

namespace {

bool holds(const std::vector<CPttn*>& list, const CPttn* piece) {
    return std::find(list.begin(), list.end(), piece) != list.end();
}

bool may_quarter_turn(const CPttn& piece, bool rotation_limit) {
    return !rotation_limit || (!piece.m_rows.empty() && piece.m_rows[0].rotate_free >= 2);
}

}  // namespace

void RemoveListItem(std::vector<CPttn*>& list, const CPttn* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

void RemoveListItems(std::vector<CPttn*>& list, const std::vector<CPttn*>& other) {
    for (const CPttn* item : other)
        RemoveListItem(list, item);
}

CRect GetPttnListBoundRect(const std::vector<CPttn*>& pieces) {
    CRect r;
    bool first = true;
    for (const CPttn* p : pieces) {
        const CRect& b = p->m_rcBuffer;
        if (first) {
            r = b;
            first = false;
            continue;
        }
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}

void CollectPttnsInRect(const std::vector<CPttn*>& pieces, const CRect& rect, std::vector<CPttn*>& target,
                        const std::vector<CPttn*>* exclude) {
    for (CPttn* p : pieces) {
        if (exclude && holds(*exclude, p))
            continue;
        const CRect& b = p->m_rcBuffer;
        if (rect.right >= b.left && b.right >= rect.left && rect.bottom >= b.top && b.bottom >= rect.top)
            target.push_back(p);
    }
}

CPttnSideGaps* FindSideGapsOfPttn(std::vector<CPttnSideGaps>& records, const CPttn* piece) {
    for (CPttnSideGaps& r : records) {
        if (r.m_pttn == piece)
            return &r;
    }
    return nullptr;
}

int32_t GetPttnListExtremeSize(const std::vector<CPttn*>& pieces, int32_t mode, bool maximum, bool rotation_limit) {
    int32_t result = maximum ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    const auto take = [&](int32_t v) { result = maximum ? std::max(result, v) : std::min(result, v); };
    for (const CPttn* p : pieces) {
        const int32_t w = p->m_rcBuffer.Width();
        const int32_t h = p->m_rcBuffer.Height();
        const bool turns = may_quarter_turn(*p, rotation_limit);
        switch (mode) {
        case 1:
            take(h);
            if (turns)
                take(w);
            break;
        case 2:
            take(w);
            if (turns)
                take(h);
            break;
        case 3:
            take(h);
            take(w);
            break;
        default:
            break;
        }
    }
    return result;
}

CRect ClipRectToRect(CRect rect, CRect limit) {
    rect.NormalizeRect();
    limit.NormalizeRect();
    return {std::max(rect.left, limit.left), std::max(rect.top, limit.top), std::min(rect.right, limit.right),
            std::min(rect.bottom, limit.bottom)};
}

int32_t LoadProfileFromSideGaps(const CPttn* piece, const std::vector<CPttnSideGaps>& records,
                                CSideRunArray& profile, bool right_side) {
    int32_t found = 0;
    for (const CPttnSideGaps& r : records) {
        if (r.m_pttn != piece)
            continue;
        found = 1;
        profile.clear();
        for (const CRect& band : r.m_y_bands)
            profile.push_back({right_side ? band.right : band.left, band.top, band.bottom});
    }
    return found;
}

int32_t IsPttnLeftOfProfile(const CPttn& piece, const CSideRunArray& profile) {
    const std::size_t last = profile.empty() ? 0 : profile.size() - 1;
    for (const CPoint& p : piece.m_ptsBuffer) {
        bool boundary_pass_used = false;
        for (std::size_t k = 0; k < profile.size(); ++k) {
            const CSideRun& run = profile[k];
            if (run.y0 == run.y1 || p.y < run.y0 || p.y > run.y1 || run.x >= p.x)
                continue;
            if (p.y > run.y0 && p.y < run.y1)
                return 0;
            if (k == 0 || k == last || boundary_pass_used)
                return 0;
            boundary_pass_used = true;
        }
    }
    return 1;
}

void CollectMarkerAndBufferPttns(CMarkerDoc& doc, std::vector<CPttn*>& list) {
    for (CMarker::PttnList* source : {doc.PlacedPttns(), doc.BufferPttns()}) {
        if (!source)
            continue;
        for (const auto& p : *source)
            list.push_back(p.get());
    }
}

void PrependMarkerPttns(CMarkerDoc& doc, std::vector<CPttn*>& list) {
    const CMarker::PttnList* placed = doc.PlacedPttns();
    if (!placed)
        return;
    std::vector<CPttn*> head;
    head.reserve(placed->size() + list.size());
    for (auto it = placed->rbegin(); it != placed->rend(); ++it)
        head.push_back(it->get());
    head.insert(head.end(), list.begin(), list.end());
    list = std::move(head);
}

void OffsetPttnList(const std::vector<CPttn*>& list, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return;
    for (CPttn* p : list)
        p->MoveBy(dx, dy, false);
}

void NudgePttnList(const std::vector<CPttn*>& list, int32_t dir, int32_t distance) {
    if (distance <= 0)
        return;
    int32_t dx = 0;
    int32_t dy = 0;
    switch (dir) {
    case 0: dx = -distance; break;
    case 1: dx = distance; break;
    case 2: dy = -distance; break;
    case 3: dy = distance; break;
    default: break;
    }
    for (CPttn* p : list)
        p->MoveBy(dx, dy, false);
}

void DeselectPttnList(std::vector<CPttn*>& list) {
    for (CPttn* p : list)
        p->m_bSelected = 0;
    list.clear();
}

void AppendUniquePtrs(const std::vector<CPttn*>& source, std::vector<CPttn*>& target) {
    for (CPttn* p : source) {
        if (!holds(target, p))
            target.push_back(p);
    }
}

void RemovePtrsInList(std::vector<CPttn*>& list, const std::vector<CPttn*>* other) {
    if (!other)
        return;
    std::erase_if(list, [other](const CPttn* p) { return holds(*other, p); });
}

void PrependTwoLists(const std::vector<CPttn*>& first, const std::vector<CPttn*>& second,
                     std::vector<CPttn*>& target) {
    std::vector<CPttn*> head(second.rbegin(), second.rend());
    head.insert(head.end(), first.rbegin(), first.rend());
    head.insert(head.end(), target.begin(), target.end());
    target = std::move(head);
}

int32_t GetCommonPushDir(const std::vector<CPttn*>& list) {
    int32_t result = 0;
    for (const CPttn* p : list) {
        const int32_t c = p->m_nFoldSide;
        if (c == 0 || c == result)
            continue;
        if (result != 0)
            return 5;
        result = c;
    }
    return result;
}

}  // namespace nesting
