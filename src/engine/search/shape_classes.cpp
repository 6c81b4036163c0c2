#include "engine/search/shape_classes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qlk {

namespace {

constexpr double loose_base = 0.0081;
constexpr double tight_base = 0.0016;

// Overflow-safe integer average.
int32_t mid(int32_t a, int32_t b) {
    return static_cast<int32_t>((int64_t{a} + b) >> 1);
}

void set_item_measures(class_item_t& it) {
    compute_bounds(it.outline);
    it.width = static_cast<int32_t>(int64_t{it.outline.max_x} - it.outline.min_x);
    it.height = static_cast<int32_t>(int64_t{it.outline.max_y} - it.outline.min_y);
}

// A transformed copy of the item: mirror then rotate, or rotate then mirror.
class_item_t transformed(const class_item_t& item, int32_t angle, int mirror_x, int mirror_y, bool rotate_first) {
    class_item_t t = item;
    const int32_t px = mid(item.outline.min_x, item.outline.max_x);
    const int32_t py = mid(item.outline.min_y, item.outline.max_y);
    orientation_t rot, mir;
    init_orientation(rot, px, py, angle, 0, 0);
    init_orientation(mir, px, py, 0, mirror_x, mirror_y);
    const bool mirrors = mirror_x || mirror_y;
    if (rotate_first && angle != 0)
        rotate_outline(t.outline, rot);
    if (mirrors)
        mirror_outline(t.outline, mir);
    if (!rotate_first && angle != 0)
        rotate_outline(t.outline, rot);
    set_item_measures(t);
    return t;
}

int32_t signed_angle(const orientation_choice_t& o) {
    const int64_t a = o.negative ? 3600000 - int64_t{o.angle} : o.angle;
    return static_cast<int32_t>(((a % 3600000) + 3600000) % 3600000);
}

void class_means(const class_context_t& c, shape_class_t& k) {
    double area = 0, weight = 0;
    for (int32_t m : k.members) {
        const class_item_t& it = c.items[static_cast<size_t>(m)];
        area += static_cast<double>(it.area);
        weight += c.instances[static_cast<size_t>(it.instance)].weight;
    }
    const double n = k.members.empty() ? 1.0 : static_cast<double>(k.members.size());
    k.mean_area = area / n;
    k.mean_weight = weight / n;
    k.weight_count = static_cast<int32_t>(k.members.size());
}

// The member whose area is nearest the plain mean of the members' areas.
void choose_representative(const class_context_t& c, shape_class_t& k) {
    double mean = 0;
    for (int32_t m : k.members)
        mean += static_cast<double>(c.items[static_cast<size_t>(m)].area);
    mean /= k.members.empty() ? 1.0 : static_cast<double>(k.members.size());
    k.representative = -1;
    double best = 0;
    for (int32_t m : k.members) {
        const double d = std::fabs(static_cast<double>(c.items[static_cast<size_t>(m)].area) - mean);
        if (k.representative < 0 || d < best) {
            k.representative = m;
            best = d;
        }
    }
}

// Connected groups of a symmetric relation, in first-member order.
std::vector<std::vector<int32_t>> connected_groups(const std::vector<std::vector<uint8_t>>& alike) {
    const size_t n = alike.size();
    std::vector<int32_t> group(n, -1);
    std::vector<std::vector<int32_t>> groups;
    for (size_t i = 0; i < n; ++i) {
        if (group[i] >= 0)
            continue;
        const int32_t g = static_cast<int32_t>(groups.size());
        groups.emplace_back();
        std::vector<size_t> stack{i};
        group[i] = g;
        while (!stack.empty()) {
            const size_t k = stack.back();
            stack.pop_back();
            for (size_t j = 0; j < n; ++j)
                if (alike[k][j] && group[j] < 0) {
                    group[j] = g;
                    stack.push_back(j);
                }
        }
        for (size_t k = 0; k < n; ++k)
            if (group[k] == g)
                groups.back().push_back(static_cast<int32_t>(k));
    }
    return groups;
}

}  // namespace

int64_t point_segment_distance2(point_t p, const distance_edge_t& e) {
    const int64_t px = int64_t{p.x} - e.start.x, py = int64_t{p.y} - e.start.y;
    const int64_t t = px * e.dx + py * e.dy;
    if (t <= 0 || e.length2 == 0)
        return px * px + py * py;
    if (t >= e.length2) {
        const int64_t qx = px - e.dx, qy = py - e.dy;
        return qx * qx + qy * qy;
    }
    const __int128 cross = static_cast<__int128>(px) * e.dy - static_cast<__int128>(py) * e.dx;
    return static_cast<int64_t>(cross * cross / e.length2);
}

void build_distance_edges(const point_list_t& outline, std::vector<distance_edge_t>& edges) {
    edges.clear();
    const int n = outline.count();
    edges.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const point_t a = outline[i], b = outline[(i + 1) % n];
        distance_edge_t e;
        e.start = a;
        e.dx = b.x - a.x;
        e.dy = b.y - a.y;
        e.length2 = int64_t{e.dx} * e.dx + int64_t{e.dy} * e.dy;
        edges.push_back(e);
    }
}

double outline_distance(const point_list_t& from, const point_list_t&, const std::vector<distance_edge_t>& edges,
                        int64_t u, double g) {
    const int n = static_cast<int>(edges.size());
    if (n == 0 || from.points.empty())
        return 1.0;
    int64_t largest = 0;
    int near = 0;
    for (const point_t p : from.points) {
        int64_t smallest = INT64_MAX;
        int best = near;
        const int start = ((near - 2) % n + n) % n;
        for (int k = 0; k < n; ++k) {
            const int e = (start + k) % n;
            const int64_t d = point_segment_distance2(p, edges[static_cast<size_t>(e)]);
            if (d < smallest) {
                smallest = d;
                best = e;
                if (smallest <= largest)
                    break;  // this vertex cannot raise the largest any more
            }
        }
        near = best;
        if (smallest > u)
            return 1.0;
        largest = std::max(largest, smallest);
    }
    return static_cast<double>(largest) / g;
}

int shapes_alike(class_context_t& c, const class_item_t& a, const class_item_t& b, double loose, double tight,
                 double* distance) {
    if (a.area <= 0 || b.area <= 0 || a.outline.points.empty() || b.outline.points.empty())
        return 0;
    const double h = std::sqrt(static_cast<double>(a.area) / static_cast<double>(b.area));
    const int64_t size_a = a.size > 0 ? a.size : a.area;
    const int64_t size_b = b.size > 0 ? b.size : b.area;
    c.g = std::min(static_cast<double>(size_a), static_cast<double>(size_b) * h);
    if (!(c.g > 0))
        return 0;
    c.u = static_cast<int64_t>(std::trunc(c.g * loose));
    const double dw = (b.width * h - a.width) / 2, dh = (b.height * h - a.height) / 2;
    if (dw * dw > static_cast<double>(c.u) || dh * dh > static_cast<double>(c.u))
        return 0;
    point_list_t work = b.outline;
    const int32_t bx = mid(b.outline.min_x, b.outline.max_x), by = mid(b.outline.min_y, b.outline.max_y);
    scale_outline(work, bx, h, by, h);
    compute_bounds(work);
    const int32_t ax = mid(a.outline.min_x, a.outline.max_x), ay = mid(a.outline.min_y, a.outline.max_y);
    const int32_t wx = mid(work.min_x, work.max_x), wy = mid(work.min_y, work.max_y);
    translate_outline(work, ax - wx, ay - wy);
    std::vector<distance_edge_t> work_edges, a_edges;
    build_distance_edges(work, work_edges);
    build_distance_edges(a.outline, a_edges);
    const double k = outline_distance(work, a.outline, a_edges, c.u, c.g);
    if (k > loose)
        return 0;
    const double l = outline_distance(a.outline, work, work_edges, c.u, c.g);
    if (l > loose)
        return 0;
    const double d = std::max(k, l);
    if (d > tight)
        return 0;
    if (distance)
        *distance = d;
    return 1;
}

int32_t best_orientation(class_context_t& c, const class_item_t& item, double* distance, double factor,
                         const class_item_t& other) {
    const double loose = factor * loose_base, tight = factor * tight_base;
    int32_t best = -1;
    double best_d = 0;
    for (const orientation_choice_t& o : c.orientations) {
        const int32_t angle = signed_angle(o);
        const bool both = (o.mirror_x || o.mirror_y) && angle != 0;
        for (int pass = 0; pass < (both ? 2 : 1); ++pass) {
            const class_item_t t = transformed(item, angle, o.mirror_x, o.mirror_y, pass == 1);
            double d = 0;
            if (shapes_alike(c, other, t, loose, tight, &d) && (best < 0 || d < best_d)) {
                best = angle;
                best_d = d;
            }
        }
    }
    if (distance && best >= 0)
        *distance = best_d;
    return best;
}

int classes_alike(class_context_t& c, const shape_class_t& a, const shape_class_t& b, int32_t angle) {
    static const int mirrors[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int32_t ma : a.members)
        for (int32_t mb : b.members) {
            const class_item_t& ia = c.items[static_cast<size_t>(ma)];
            const class_item_t& ib = c.items[static_cast<size_t>(mb)];
            for (const auto& m : mirrors) {
                const bool both = (m[0] || m[1]) && angle != 0;
                for (int pass = 0; pass < (both ? 2 : 1); ++pass) {
                    const class_item_t t = transformed(ib, angle, m[0], m[1], pass == 1);
                    if (shapes_alike(c, ia, t, loose_base, tight_base, nullptr))
                        return 1;
                }
            }
        }
    return 0;
}

std::vector<int32_t> greedy_bands(const std::vector<int64_t>& desc, double x) {
    std::vector<int32_t> starts;
    for (size_t i = 0; i < desc.size(); ++i)
        if (starts.empty() ||
            static_cast<double>(desc[static_cast<size_t>(starts.back())]) / static_cast<double>(desc[i]) > x)
            starts.push_back(static_cast<int32_t>(i));
    return starts;
}

namespace {

struct partial_t {
    std::vector<int32_t> ends;
    std::vector<double> scores;
    std::vector<int64_t> sims;
    int64_t smallest = 2000000;
};

double band_score(const std::vector<int64_t>& asc, int32_t t, int32_t j) {
    if (j == t)
        return 1.0;
    std::vector<double> r;
    for (int32_t k = t; k < j; ++k)
        r.push_back(static_cast<double>(asc[static_cast<size_t>(k) + 1]) / static_cast<double>(asc[static_cast<size_t>(k)]));
    const double mean = std::accumulate(r.begin(), r.end(), 0.0) / static_cast<double>(r.size());
    double d = 0;
    for (double v : r)
        d = std::max(d, std::fabs(v - mean));
    return static_cast<double>(asc[static_cast<size_t>(j)]) / static_cast<double>(asc[static_cast<size_t>(t)]) *
           (1 + d) * (1 + d);
}

}  // namespace

std::vector<int32_t> split_by_size(const std::vector<int64_t>& asc) {
    const int32_t m = static_cast<int32_t>(asc.size());
    if (m < 2)
        return {m - 1};
    std::vector<int64_t> desc(asc.rbegin(), asc.rend());
    double x = 2.0;
    std::vector<int32_t> starts = greedy_bands(desc, x);
    while (starts.size() >= 5) {
        x += 0.1;
        starts = greedy_bands(desc, x);
    }
    const int32_t n = static_cast<int32_t>(starts.size());
    if (n < 2)
        return {m - 1};
    // Least ends of the greedy bands counted from the small end.
    std::vector<int32_t> least(static_cast<size_t>(n));
    for (int32_t b = 0; b < n; ++b) {
        const int32_t desc_start = starts[static_cast<size_t>(n - 1 - b)];
        least[static_cast<size_t>(b)] = m - 1 - desc_start;
    }
    least[static_cast<size_t>(n - 1)] = m - 1;
    std::vector<partial_t> generation(1);
    partial_t best;
    bool have_best = false;
    while (!generation.empty()) {
        std::vector<partial_t> next;
        for (const partial_t& p : generation) {
            const int32_t b = static_cast<int32_t>(p.ends.size());
            const int32_t t = b == 0 ? 0 : p.ends.back() + 1;
            if (t >= m)
                continue;
            for (int32_t j = std::max(least[static_cast<size_t>(b)], t); j < m; ++j) {
                if (static_cast<double>(asc[static_cast<size_t>(j)]) / static_cast<double>(asc[static_cast<size_t>(t)]) > x)
                    break;
                if (b == n - 1 && j != m - 1)
                    continue;  // the last band ends at the last member
                partial_t q = p;
                const double s = band_score(asc, t, j);
                for (double prev : q.scores) {
                    const int64_t sim = static_cast<int64_t>(std::trunc(1000000.0 * std::min(s, prev) / std::max(s, prev)));
                    q.sims.push_back(sim);
                    q.smallest = std::min(q.smallest, sim);
                }
                q.scores.push_back(s);
                q.ends.push_back(j);
                if (have_best && q.smallest < best.smallest)
                    continue;
                if (static_cast<int32_t>(q.ends.size()) == n) {
                    std::sort(q.sims.begin(), q.sims.end());
                    const bool better = !have_best || q.smallest > best.smallest ||
                                        (q.smallest == best.smallest &&
                                         std::lexicographical_compare(best.sims.begin(), best.sims.end(), q.sims.begin(),
                                                                      q.sims.end()) &&
                                         !std::equal(best.sims.begin(), best.sims.end(), q.sims.begin(), q.sims.end()));
                    if (better) {
                        best = std::move(q);
                        have_best = true;
                    }
                } else if (j < m - 1) {
                    next.push_back(std::move(q));
                }
            }
        }
        generation = std::move(next);
    }
    if (!have_best)
        return {m - 1};
    return best.ends;
}

namespace {

void merge_into(const class_context_t& c, shape_class_t& into, const shape_class_t& from) {
    const double wa = into.weight_count, wb = from.weight_count;
    const double w = wa + wb > 0 ? wa + wb : 1;
    into.members.insert(into.members.end(), from.members.begin(), from.members.end());
    into.mean_area = (into.mean_area * wa + from.mean_area * wb) / w;
    into.mean_weight = (into.mean_weight * wa + from.mean_weight * wb) / w;
    into.weight_count = into.weight_count + from.weight_count;
    choose_representative(c, into);
}

void sort_classes(std::vector<shape_class_t>& k) {
    std::stable_sort(k.begin(), k.end(), [](const shape_class_t& a, const shape_class_t& b) {
        if (a.mean_weight != b.mean_weight)
            return a.mean_weight > b.mean_weight;
        return a.mean_area > b.mean_area;
    });
}

void merge_level3(class_context_t& c) {
    std::vector<shape_class_t>& k = c.classes[2];
    if (k.size() <= 10)
        return;
    const size_t before = k.size();
    // Statistics over every instance of the members' groups.
    for (shape_class_t& cls : k) {
        double area = 0, weight = 0;
        int32_t count = 0;
        for (int32_t m : cls.members) {
            const int32_t group = c.instances[static_cast<size_t>(c.items[static_cast<size_t>(m)].instance)].group;
            for (const class_instance_t& in : c.instances)
                if (in.group == group) {
                    area += static_cast<double>(in.area);
                    weight += in.weight;
                    ++count;
                }
        }
        cls.weight_count = count;
        cls.mean_area = count ? area / count : 0;
        cls.mean_weight = count ? weight / count : 0;
        choose_representative(c, cls);
    }
    sort_classes(k);
    while (k.size() > 10) {
        bool merged = false;
        for (size_t pi = k.size(); pi-- > 0 && !merged;) {
            const shape_class_t& p = k[pi];
            int32_t partner = -1;
            double partner_d = 0;
            for (size_t qi = pi; qi-- > 0;) {
                const shape_class_t& q = k[qi];
                const double dw = q.mean_weight - p.mean_weight;
                if (dw > 0.05 && dw > 0.1 * q.mean_weight)
                    break;
                const double larger = std::max(q.mean_area, p.mean_area);
                if (larger > 0 && std::fabs(q.mean_area - p.mean_area) / larger > 0.25)
                    continue;
                double d = 0;
                if (best_orientation(c, c.items[static_cast<size_t>(q.representative)], &d, 4.0,
                                     c.items[static_cast<size_t>(p.representative)]) < 0)
                    continue;
                if (partner < 0 || d < partner_d) {
                    partner = static_cast<int32_t>(qi);
                    partner_d = d;
                }
            }
            if (partner >= 0) {
                merge_into(c, k[static_cast<size_t>(partner)], p);
                k.erase(k.begin() + static_cast<std::ptrdiff_t>(pi));
                sort_classes(k);
                merged = true;
            }
        }
        if (!merged)
            break;
    }
    if (k.size() > 20) {
        size_t cut = 15;
        double drop = -1;
        for (size_t i = 15; i <= 19; ++i) {
            const double d = k[i].mean_weight - k[i + 1].mean_weight;
            if (d > drop) {
                drop = d;
                cut = i;
            }
        }
        const size_t from = std::min<size_t>(cut + 2, 20);
        shape_class_t& last = k[from - 1];
        for (size_t i = from; i < k.size(); ++i)
            merge_into(c, last, k[i]);
        k.resize(from);
    }
    if (k.size() != before)
        for (size_t i = 0; i < k.size(); ++i)
            for (int32_t m : k[i].members)
                c.items[static_cast<size_t>(m)].level[2] = static_cast<int32_t>(i);
}

}  // namespace

void classify_shapes(class_context_t& c) {
    c.items.clear();
    for (auto& l : c.classes)
        l.clear();
    // 1. One item per instance group: its first instance.
    std::vector<int32_t> group_item;
    for (size_t i = 0; i < c.instances.size(); ++i) {
        const class_instance_t& in = c.instances[i];
        if (in.group < 0)
            continue;
        if (static_cast<size_t>(in.group) >= group_item.size())
            group_item.resize(static_cast<size_t>(in.group) + 1, -1);
        if (group_item[static_cast<size_t>(in.group)] >= 0)
            continue;
        group_item[static_cast<size_t>(in.group)] = static_cast<int32_t>(c.items.size());
        class_item_t& it = c.items.emplace_back();
        it.instance = static_cast<int32_t>(i);
        if (in.outline)
            it.outline = *in.outline;
        it.area = in.area;
        it.size = in.size;
        if (!it.outline.points.empty())
            set_item_measures(it);
    }
    const size_t n = c.items.size();
    // 2. Level 1.
    std::vector<std::vector<uint8_t>> alike(n, std::vector<uint8_t>(n, 0));
    for (size_t i = 0; i < n; ++i) {
        alike[i][i] = 1;
        for (size_t j = i + 1; j < n; ++j)
            alike[i][j] = alike[j][i] =
                static_cast<uint8_t>(shapes_alike(c, c.items[i], c.items[j], loose_base, tight_base, nullptr));
    }
    for (const std::vector<int32_t>& g : connected_groups(alike)) {
        shape_class_t& k = c.classes[0].emplace_back();
        k.members = g;
        class_means(c, k);
        choose_representative(c, k);
        for (int32_t m : g)
            c.items[static_cast<size_t>(m)].level[0] = static_cast<int32_t>(c.classes[0].size() - 1);
    }
    // 3. Level 2 over the level-1 classes.
    const size_t n1 = c.classes[0].size();
    std::vector<std::vector<uint8_t>> alike2(n1, std::vector<uint8_t>(n1, 0));
    for (size_t i = 0; i < n1; ++i) {
        alike2[i][i] = 1;
        for (size_t j = i + 1; j < n1; ++j) {
            const shape_class_t& ki = c.classes[0][i];
            const shape_class_t& kj = c.classes[0][j];
            const int32_t angle = best_orientation(c, c.items[static_cast<size_t>(kj.representative)], nullptr, 4.0,
                                                   c.items[static_cast<size_t>(ki.representative)]);
            alike2[i][j] = alike2[j][i] = static_cast<uint8_t>(angle >= 0 && classes_alike(c, ki, kj, angle));
        }
    }
    for (const std::vector<int32_t>& g : connected_groups(alike2)) {
        shape_class_t& k = c.classes[1].emplace_back();
        for (int32_t cls : g)
            for (int32_t m : c.classes[0][static_cast<size_t>(cls)].members)
                k.members.push_back(m);
        class_means(c, k);
        choose_representative(c, k);
        for (int32_t m : k.members)
            c.items[static_cast<size_t>(m)].level[1] = static_cast<int32_t>(c.classes[1].size() - 1);
    }
    // 4. Level 3: split by size.
    for (const shape_class_t& k2 : c.classes[1]) {
        std::vector<int32_t> members = k2.members;
        std::stable_sort(members.begin(), members.end(), [&c](int32_t a, int32_t b) {
            return c.items[static_cast<size_t>(a)].area < c.items[static_cast<size_t>(b)].area;
        });
        std::vector<int64_t> asc;
        for (int32_t m : members)
            asc.push_back(c.items[static_cast<size_t>(m)].area);
        const std::vector<int32_t> ends = members.size() < 2 ? std::vector<int32_t>{static_cast<int32_t>(members.size()) - 1}
                                                             : split_by_size(asc);
        int32_t from = 0;
        for (int32_t e : ends) {
            shape_class_t& k = c.classes[2].emplace_back();
            for (int32_t i = from; i <= e; ++i)
                k.members.push_back(members[static_cast<size_t>(i)]);
            class_means(c, k);
            choose_representative(c, k);
            for (int32_t m : k.members)
                c.items[static_cast<size_t>(m)].level[2] = static_cast<int32_t>(c.classes[2].size() - 1);
            from = e + 1;
        }
    }
    // 5. Merging down to ten.
    merge_level3(c);
    // 6. Write-back.
    c.run_class_count = 0;
    for (class_instance_t& in : c.instances) {
        if (in.group < 0 || static_cast<size_t>(in.group) >= group_item.size() ||
            group_item[static_cast<size_t>(in.group)] < 0)
            continue;
        const class_item_t& it = c.items[static_cast<size_t>(group_item[static_cast<size_t>(in.group)])];
        std::copy(it.level, it.level + 3, in.level);
        in.run_class = it.level[2];
        c.run_class_count = std::max(c.run_class_count, in.run_class + 1);
    }
}

// --- Candidate arrays ---

void candidate_array_set_capacity(std::vector<candidate_record_t>& a, size_t n) {
    if (n == 0) {
        free_candidate_array(a);
        return;
    }
    a.resize(n);
}

void free_candidate_array(std::vector<candidate_record_t>& a) {
    a = {};
}

void candidate_record_reset(candidate_record_t& r, size_t count, bool with_second) {
    r.first.assign(count, 0);
    if (with_second)
        r.second.assign(count, 0);
    else
        r.second = {};
}

void candidate_record_copy(candidate_record_t& to, const candidate_record_t& from) {
    to.first = from.first;
    to.second = from.second;
}

namespace {

int32_t pick(const int32_t pair[2], int32_t flags, int32_t first_flag, int32_t second_flag) {
    if (flags & first_flag)
        return pair[0];
    if (flags & second_flag)
        return pair[1];
    return 0;
}

}  // namespace

int candidates_match(const candidate_t& a, double f, int32_t tolerance, const candidate_t& b) {
    // Nothing to compare: an empty first candidate matches nothing.
    if (a.entries.empty() || b.entries.size() < a.entries.size())
        return 0;
    int32_t ref = -1, paired = -1;
    int64_t ref_size = 0;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const candidate_entry_t& ea = a.entries[i];
        const candidate_entry_t& eb = b.entries[i];
        if (ea.tag != eb.tag || ea.shape != eb.shape)
            return 0;
        const int64_t ax = int64_t{ea.x} - a.ref_x - ea.offset_x, ay = int64_t{ea.y} - a.ref_y - ea.offset_y;
        const int64_t bx = int64_t{eb.x} - b.ref_x - eb.offset_x, by = int64_t{eb.y} - b.ref_y - eb.offset_y;
        if (std::llabs(ax - bx) >= tolerance || std::llabs(ay - by) >= tolerance)
            return 0;
        if (ea.tag == 0 && (ref < 0 || ea.size > ref_size)) {
            ref = static_cast<int32_t>(i);
            ref_size = ea.size;
            paired = static_cast<int32_t>(i);
        }
    }
    if (ref < 0)
        return 0;
    const candidate_entry_t& ra = a.entries[static_cast<size_t>(ref)];
    const candidate_entry_t& rb = b.entries[static_cast<size_t>(paired)];
    static const int32_t flag_bits[3][2] = {{0x10, 1}, {0x20, 2}, {0x40, 4}};
    for (int k = 0; k < 3; ++k) {
        const int32_t va = pick(ra.pairs[k], a.flags, flag_bits[k][0], flag_bits[k][1]);
        const int32_t vb = pick(rb.pairs[k], b.flags, flag_bits[k][0], flag_bits[k][1]);
        if (std::fabs(static_cast<double>(va) - vb) > f)
            return 0;
    }
    return 1;
}

}  // namespace qlk
