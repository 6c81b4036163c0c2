#include "output/output_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using output::COrderRecord;

namespace {

double corner_distance(CPoint a, CPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

}  // namespace

CPointSetProcessor::CPointSetProcessor(double k, double length, double width, double area)
    : m_length_limit(length * k), m_width_limit(width * k), m_area_limit(area * k * k) {}

CPointSetProcessor::CPointSetProcessor(const std::array<double, 3>& limits)
    : m_length_limit(limits[0]), m_width_limit(limits[1]), m_area_limit(limits[2]) {}

double CPointSetProcessor::PolygonArea(const std::vector<CPoint>& p) {
    const size_t n = p.size();
    if (n < 3)
        return 0.0;
    const size_t edges = p.front() == p.back() ? n - 1 : n;
    double sum = 0;
    for (size_t i = 0; i < edges; ++i) {
        const CPoint a = p[i];
        const CPoint b = p[(i + 1) % n];
        sum += (double(b.x) - a.x) * (double(b.y) + a.y) / 2;
    }
    return std::abs(sum);
}

bool CPointSetProcessor::IsClearAbove(const std::vector<Item>& items, int index, bool forward) {
    const CRect& r = items[index].rect;
    const double h = r.Height();
    const double mid = (double(r.left) + r.right) / 2;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& o = items[k];
        if (static_cast<int>(k) == index || o.taken)
            continue;
        const double mx = (double(o.rect.left) + o.rect.right) / 2;
        const double my = (double(o.rect.top) + o.rect.bottom) / 2;
        const double wo = o.rect.Width();
        if (!(my < h / 2 + r.top))
            continue;
        const bool overlaps = r.left < mx && mx < r.right &&
                              (forward ? o.rect.right < wo / 4 + r.right : wo / 4 + r.left < o.rect.left);
        if (overlaps || (o.rect.left < mid && mid < o.rect.right))
            return false;
    }
    return true;
}

bool CPointSetProcessor::IsClearBelow(const std::vector<Item>& items, int index, bool forward) {
    const CRect& r = items[index].rect;
    const double h = r.Height();
    const double mid = (double(r.left) + r.right) / 2;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& o = items[k];
        if (static_cast<int>(k) == index || o.taken)
            continue;
        const double mx = (double(o.rect.left) + o.rect.right) / 2;
        const double my = (double(o.rect.top) + o.rect.bottom) / 2;
        const double wo = o.rect.Width();
        if (!(r.bottom - h / 2 < my))
            continue;
        const bool overlaps = r.left < mx && mx < r.right &&
                              (forward ? o.rect.right < wo / 4 + r.right : wo / 4 + r.left < o.rect.left);
        if (overlaps || (o.rect.left < mid && mid < o.rect.right))
            return false;
    }
    return true;
}

// The first piece is the one whose near corner lies closest to the knife;
// after it the sweep runs up or down the strip, taking next the piece with
// nothing left beyond it on the side it comes from (the leftmost of them going
// forward), and turns when nothing remains ahead of the current piece.
void CPointSetProcessor::ChainStrip(std::vector<Item>& items, const std::vector<int>& strip, CPoint& current,
                                    bool forward, const CRect& band_rect, std::vector<int>& order) {
    if (strip.empty())
        return;
    const bool from_bottom = std::abs(double(current.y) - band_rect.bottom) < std::abs(double(current.y) - band_rect.top);
    auto corner = [&](const Item& it) {
        return CPoint(forward ? it.rect.left : it.rect.right, from_bottom ? it.rect.bottom : it.rect.top);
    };
    int pick = -1;
    double best = 0;
    for (int index : strip) {
        const double d = corner_distance(current, corner(items[index]));
        if (pick < 0 || d < best) {
            pick = index;
            best = d;
        }
    }
    bool upward = from_bottom;  // towards the top
    for (size_t placed = 0; placed < strip.size(); ++placed) {
        if (placed > 0) {
            if (upward && IsClearAbove(items, pick, forward))
                upward = false;
            else if (!upward && IsClearBelow(items, pick, forward))
                upward = true;
            int next = -1;
            for (int index : strip) {
                if (items[index].taken)
                    continue;
                const bool clear = upward ? IsClearBelow(items, index, forward) : IsClearAbove(items, index, forward);
                if (!clear)
                    continue;
                if (next < 0 || (forward ? items[index].rect.left < items[next].rect.left
                                         : items[index].rect.right > items[next].rect.right))
                    next = index;
            }
            if (next < 0) {  // everything left blocks everything else: take the nearest
                for (int index : strip)
                    if (!items[index].taken &&
                        (next < 0 || corner_distance(current, corner(items[index])) <
                                         corner_distance(current, corner(items[next]))))
                        next = index;
            }
            pick = next;
        }
        items[pick].taken = true;
        order.push_back(pick);
        current = items[pick].entry;
    }
}

std::vector<int> CPointSetProcessor::OrderInStrips(std::vector<Item>& items, CPoint start, int strip, bool forward,
                                                   const CRect& band_rect) {
    std::vector<int> order;
    if (items.size() < 2) {
        for (size_t i = 0; i < items.size(); ++i)
            order.push_back(static_cast<int>(i));
        return order;
    }
    const int64_t step = std::max(strip, 1);
    int64_t x = start.x;
    CPoint current = start;
    while (order.size() < items.size()) {
        std::vector<int> in_strip;
        size_t beyond = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].taken)
                continue;
            const int64_t ex = items[i].entry.x;
            const bool inside = forward ? (ex >= x && ex < x + step) : (ex > x - step && ex <= x);
            if (inside)
                in_strip.push_back(static_cast<int>(i));
            else if (forward ? ex >= x + step : ex <= x - step)
                ++beyond;
        }
        ChainStrip(items, in_strip, current, forward, band_rect, order);
        if (in_strip.empty() && beyond == 0) {
            // Entries behind the start: take them as they come rather than lose them.
            for (size_t i = 0; i < items.size(); ++i)
                if (!items[i].taken) {
                    items[i].taken = true;
                    order.push_back(static_cast<int>(i));
                }
        }
        x += forward ? step : -step;
    }
    return order;
}

CPoint CPointSetProcessor::OrderBand(std::vector<COrderRecord>& records, const std::vector<int>& band, CPoint current,
                                     int done, int strip, bool forward, const CRect& band_rect) const {
    if (band.empty())
        return current;
    std::vector<Item> items;
    for (int r : band) {
        const CRect& rc = records[r].rect;
        items.push_back({CPoint(forward ? rc.left : rc.right, (rc.top + rc.bottom) / 2), r, rc, false});
    }
    const int band_start = forward ? band_rect.left : band_rect.right;
    const bool bottom = std::abs(double(current.y) - band_rect.bottom) <= std::abs(double(current.y) - band_rect.top);
    const CPoint start(band_start, bottom ? band_rect.bottom : band_rect.top);
    const std::vector<int> order = OrderInStrips(items, start, strip, forward, band_rect);
    for (size_t i = 0; i < order.size(); ++i)
        records[items[order[i]].record].output_order = done + static_cast<int>(i) + 1;
    return items[order.back()].entry;
}

CPoint CPointSetProcessor::OrderBandSmallFirst(std::vector<COrderRecord>& records, std::vector<int> band,
                                               CPoint current, int done, int strip, bool forward,
                                               const CRect& band_rect) const {
    std::vector<bool> small;
    for (int r : band) {
        const CRect& rc = records[r].rect;
        const double area = PolygonArea(records[r].points);
        const bool big = rc.Height() > 0 && rc.Width() > 0 && area / rc.Height() >= m_length_limit &&
                         area / rc.Width() >= m_width_limit && area >= m_area_limit;
        small.push_back(!big);
    }
    for (size_t v = 1; v < band.size(); ++v) {
        if (!small[v])
            continue;
        for (size_t j = 0; j < v; ++j)
            if (!small[j]) {
                std::swap(band[j], band[v]);
                std::vector<bool>::swap(small[j], small[v]);
                break;
            }
    }
    std::vector<int> smalls;
    std::vector<int> bigs;
    for (size_t i = 0; i < band.size(); ++i)
        (small[i] ? smalls : bigs).push_back(band[i]);
    current = OrderBand(records, smalls, current, done, strip, forward, band_rect);
    return OrderBand(records, bigs, current, done + static_cast<int>(smalls.size()), strip, forward, band_rect);
}

void CPointSetProcessor::Run(std::vector<COrderRecord>& records, int band, int small_first, int head) {
    if (head < 0 || head > 3 || records.empty())
        return;
    const int64_t a = std::max(band, 1);
    CRect e;  // starts as the empty rectangle at the origin
    int64_t widths = 0;
    for (const COrderRecord& r : records) {
        e.left = std::min(e.left, r.rect.left);
        e.top = std::min(e.top, r.rect.top);
        e.right = std::max(e.right, r.rect.right);
        e.bottom = std::max(e.bottom, r.rect.bottom);
        widths += r.rect.Width();
    }
    const int64_t c = widths / static_cast<int64_t>(records.size());
    const int strip = 5 * c < a ? static_cast<int>(c * 2.5) : static_cast<int>(a);
    const bool forward = head == 0 || head == 2;
    CPoint current(forward ? e.left : e.right, head < 2 ? e.bottom : e.top);
    std::vector<bool> taken(records.size(), false);
    const int total = static_cast<int>(records.size());
    int done = 0;
    int64_t x0 = forward ? e.left : e.right;
    int64_t x1 = forward ? x0 + a : x0 - a;
    bool whole = true;
    while (done < total) {
        std::vector<int> band_list;
        std::vector<int> crossing;
        const int64_t lo = forward ? x0 : x1;
        const int64_t hi = forward ? x1 : x0;
        for (int i = 0; i < total; ++i) {
            if (taken[i])
                continue;
            const int64_t l = records[i].rect.left;
            const int64_t r = records[i].rect.right;
            bool in = false;
            if (forward) {
                if (whole) {
                    in = (l >= lo && r <= hi) || (l == lo && r > hi);
                    if (!in && lo < l && l < hi && hi < r)
                        crossing.push_back(i);
                } else {
                    in = lo <= l && l <= hi;
                }
            } else {
                if (whole) {
                    in = (l >= lo && r <= hi) || (r == hi && l < lo);
                    if (!in && l < lo && lo < r && r < hi)
                        crossing.push_back(i);
                } else {
                    in = lo <= r && r <= hi;
                }
            }
            if (in) {
                taken[i] = true;
                band_list.push_back(i);
            }
        }
        const CRect band_rect(static_cast<int>(std::clamp<int64_t>(lo, INT32_MIN, INT32_MAX)), e.top,
                              static_cast<int>(std::clamp<int64_t>(hi, INT32_MIN, INT32_MAX)), e.bottom);
        current = small_first ? OrderBandSmallFirst(records, band_list, current, done, strip, forward, band_rect)
                              : OrderBand(records, band_list, current, done, strip, forward, band_rect);
        done += static_cast<int>(band_list.size());
        if (!crossing.empty()) {
            x0 = forward ? records[crossing[0]].rect.left : records[crossing[0]].rect.right;
            for (int i : crossing)
                x0 = forward ? std::min<int64_t>(x0, records[i].rect.left) : std::max<int64_t>(x0, records[i].rect.right);
            whole = false;
        } else {
            const bool past = forward ? x1 > e.right : x1 < e.left;
            if (band_list.empty() && past) {
                // Nothing is left inside the extents: order what remains as it comes.
                for (int i = 0; i < total; ++i)
                    if (!taken[i]) {
                        taken[i] = true;
                        records[i].output_order = ++done;
                    }
                break;
            }
            x0 = x1;
            x1 = forward ? x1 + a : x1 - a;
            whole = true;
        }
    }
}

void ProcessPointSets(const std::array<double, 3>& weights, std::vector<COrderRecord>& records, int band,
                      int small_first, int mode) {
    for (const COrderRecord& r : records)
        if (r.start_index < 0)
            return;
    CPointSetProcessor(weights).Run(records, band, small_first, mode);
}

void COutputOrderer::Run(std::vector<COrderRecord>& records, int band, int mode, double scale, double first,
                         double second, double third, int small_first) const {
    for (const COrderRecord& r : records)
        if (r.start_index < 0)
            return;
    ProcessPointSets({scale * second, scale * first, scale * scale * third}, records, band, small_first, mode);
}
