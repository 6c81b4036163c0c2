#include "nesting/orientation.h"

#include <cmath>

#include "geometry/rounding.h"
#include "model/pttn.h"
#include "model/pttn_transform.h"
#include "model/style.h"

namespace nesting {

namespace {

constexpr int kPairedBit = 4;

// Per orientation: where the top and the left go (0 top, 1 bottom, 2 left, 3 right).
constexpr int kTopTo[8] = {0, 1, 1, 0, 3, 2, 2, 3};
constexpr int kLeftTo[8] = {2, 3, 2, 3, 0, 1, 0, 1};

const PttnRow* row0(const CPttn& p) { return p.m_rows.empty() ? nullptr : &p.m_rows[0]; }

bool is_paired(const CPttn& p) {
    const PttnRow* r = row0(p);
    return r && (r->pair_kind & kPairedBit) != 0;
}

bool same_row(const CPttn& a, const CPttn& b) {
    const PttnRow* ra = row0(a);
    const PttnRow* rb = row0(b);
    return a.m_pStylePttn == b.m_pStylePttn && ra && rb && ra->size_index == rb->size_index;
}

// The style piece's row of the piece's size; null when it has none.
const PttnRow* style_row(const CPttn& p) {
    const PttnRow* r = row0(p);
    if (!r || !p.m_pStylePttn)
        return nullptr;
    for (const PttnRow& s : p.m_pStylePttn->m_rows)
        if (s.size_index == r->size_index)
            return &s;
    return nullptr;
}

int32_t ceil_div(int64_t a, int64_t b) { return static_cast<int32_t>(b <= 0 ? 0 : (a + b - 1) / b); }

int32_t effective_plies(const OrientationContext& ctx) {
    int32_t plies = ctx.fabric_mode == 1 ? ctx.plies / 2 : ctx.plies;
    return plies < 1 ? 1 : plies;
}

int32_t copy_count(const OrientationContext& ctx, const CPttn& p) {
    if (ctx.copy_count)
        return ctx.copy_count(p);
    const PttnRow* s = style_row(p);
    return s ? s->remaining + s->placed : 0;
}

void load(CPttn& work, const CPttn& piece, int orientation, bool buffer) {
    std::unique_ptr<CPttn> clone = piece.Clone();
    clone->ReflectAboutBoxCentre(orientation);
    if (buffer) {
        work.m_ptsBuffer = clone->m_ptsBuffer;
        work.m_rcBuffer = clone->m_rcBuffer;
    } else {
        work.m_ptsOutline = clone->m_ptsOutline;
        work.m_rcOutline = clone->m_rcOutline;
    }
}

}  // namespace

bool OrientationMirrors(int o) { return o == 2 || o == 3 || o == 6 || o == 7; }
int OrientationTopGoesTo(int o) { return o >= 0 && o < 8 ? kTopTo[o] : 0; }

bool FitsUsableRectInOrientation(const CRect& usable, const CPttn& piece, int o) {
    const int64_t w = piece.m_rcBuffer.Width(), h = piece.m_rcBuffer.Height();
    const int64_t uw = usable.Width(), uh = usable.Height();
    if (o < 0 || o > 7)
        return true;
    return o <= 3 ? (h <= uh && w <= uw) : (h <= uw && w <= uh);
}

bool IsFoldEdgeAllowed(const OrientationContext& ctx, const CPttn& piece, int o) {
    const PttnRow* r = row0(piece);
    const int fold = r ? r->fold_mode : 0;
    if (fold == 0)
        return true;
    if (ctx.fabric_mode == 0 || o < 0 || o > 7)
        return false;
    // The piece's side the fold lies on, and where that side goes.
    int lands = -1;
    switch (fold) {
    case 1: lands = kTopTo[o]; break;                  // top
    case 2: lands = kTopTo[o] ^ 1; break;              // bottom goes opposite the top
    case 3: lands = kLeftTo[o]; break;                 // left
    case 4: lands = kLeftTo[o] ^ 1; break;             // right goes opposite the left
    default: return false;
    }
    switch (lands) {
    case 0: return ctx.fold_top;
    case 1: return ctx.fold_bottom;
    case 2: return ctx.fold_left;
    default: return false;  // no fold edge on the right of a marker
    }
}

bool IsMirrorAllowed(const OrientationContext& ctx, const CPttn& piece, int o) {
    const PttnRow* r = row0(piece);
    if ((r && r->flip_allowed == 1) || !ctx.flip_limit || ctx.fabric_mode == 1 || is_paired(piece))
        return true;
    return o >= 0 && o <= 7 && !OrientationMirrors(o);
}

bool IsPairBalanceAllowed(const OrientationContext& ctx, const std::vector<CPttn*>& list, const CPttn& piece, int o) {
    if (!is_paired(piece) || ctx.fabric_mode == 1)
        return true;
    if (o < 0 || o > 7)
        return false;
    const int32_t n = copy_count(ctx, piece);
    return OrientationMirrors(o) ? CountMirroredCopies(list, piece) < n / 2
                                 : CountUnmirroredCopies(list, piece) < (n + 1) / 2;
}

bool IsDirectionQuotaAllowed(const OrientationContext& ctx, const std::vector<CPttn*>& list, const CPttn& piece,
                             int o) {
    const PttnRow* r = row0(piece);
    const int freedom = r ? r->rotate_free : 0;
    if (!ctx.rotation_limit || freedom >= 2)
        return true;
    if (o >= 4)
        return false;
    if (freedom == 1)
        return true;
    const DirectionQuotas q = GetDirectionQuotas(ctx, piece);
    const bool paired_one_way = is_paired(piece) && ctx.fabric_mode == 0;
    switch (o) {
    case 0: return CountCopiesByGrainDirection(ctx, piece, list, 1, 0) < q.forward;
    case 1: return CountCopiesByGrainDirection(ctx, piece, list, 0, 0) < q.reversed;
    case 2: return CountCopiesByGrainDirection(ctx, piece, list, 1, 1) < (paired_one_way ? q.forward_mirrored : q.forward);
    case 3: return CountCopiesByGrainDirection(ctx, piece, list, 0, 1) < (paired_one_way ? q.reversed_mirrored : q.reversed);
    default: return false;
    }
}

bool IsOrientationAllowed(const OrientationContext& ctx, const CRect& usable, const std::vector<CPttn*>& list,
                          const CPttn& piece, int o) {
    return FitsUsableRectInOrientation(usable, piece, o) && IsFoldEdgeAllowed(ctx, piece, o) &&
           IsMirrorAllowed(ctx, piece, o) && IsPairBalanceAllowed(ctx, list, piece, o) &&
           IsDirectionQuotaAllowed(ctx, list, piece, o);
}

void LoadOrientedOutline(CPttn& work, const CPttn& piece, int o) { load(work, piece, o, false); }
void LoadOrientedBufferOutline(CPttn& work, const CPttn& piece, int o) { load(work, piece, o, true); }

int32_t CountCopiesOfRow(const std::vector<CPttn*>& list, const CPttn& piece) {
    int32_t n = 0;
    for (const CPttn* p : list)
        n += same_row(*p, piece);
    return n;
}

int32_t CountUnmirroredCopies(const std::vector<CPttn*>& list, const CPttn& piece) {
    int32_t n = 0;
    for (const CPttn* p : list)
        n += same_row(*p, piece) && p->m_bMirrored == 0;
    return n;
}

int32_t CountMirroredCopies(const std::vector<CPttn*>& list, const CPttn& piece) {
    int32_t n = 0;
    for (const CPttn* p : list)
        n += same_row(*p, piece) && p->m_bMirrored == 1;
    return n;
}

int32_t CountCopiesByGrainDirection(const OrientationContext& ctx, const CPttn& piece, const std::vector<CPttn*>& list,
                                    int direction, int mirrored) {
    int32_t n = 0;
    for (const CPttn* p : list) {
        if (!same_row(*p, piece) || static_cast<int>(IsGrainLineSameDirection(*p)) != direction)
            continue;
        if (ctx.fabric_mode == 1) {
            const PttnRow* r = row0(*p);
            n += r && r->fold_mode != 0 ? 1 : 2;
        } else if (!is_paired(piece) || p->m_bMirrored == mirrored) {
            n += 1;
        }
    }
    return n;
}

DirectionSets SplitSetsByDirection(const OrientationContext& ctx, const CPttn& piece) {
    const PttnRow* s = style_row(piece);
    const CStyle* style = piece.m_pStyle ? piece.m_pStyle : (piece.m_pStylePttn ? piece.m_pStylePttn->m_pStyle : nullptr);
    const PttnRow* r = row0(piece);
    if (!s || !r || !style)
        return {};
    const size_t size = static_cast<size_t>(r->size_index);
    const int64_t sets = size < style->m_arSets.size() ? style->m_arSets[size] : 0;
    const int64_t reversed_sets = size < style->m_arReverseSets.size() ? style->m_arReverseSets[size] : 0;
    const int32_t plies = effective_plies(ctx);
    const int32_t copies = ceil_div(int64_t{s->remaining} + s->placed, plies);
    int32_t per_set = std::max(r->per_set, is_paired(piece) && ctx.fabric_mode == 0 ? 2 : 1);
    const int32_t g = ceil_div(copies, per_set);
    const int32_t l = ceil_div(sets, plies);
    const int64_t rv = reversed_sets;
    const int64_t fw = sets - reversed_sets;
    int32_t v = 0, w = 0;
    if (rv > fw) {
        w = std::min(geometry::RoundToInt(double(rv) / plies), l);
        v = l - w;
    } else {
        v = std::min(geometry::RoundToInt(double(fw) / plies), l);
        w = l - v;
    }
    if (w == 0)
        return {g, 0};
    if (v == 0)
        return {0, g};
    const int32_t a = g / l;
    const int32_t rem = g % l;
    DirectionSets out;
    if (v >= w) {
        out.forward = a * v + (rem > w ? rem - w : (rem + 1) / 2);
        out.reversed = g - out.forward;
    } else {
        out.reversed = a * w + (rem > v ? rem - v : (rem + 1) / 2);
        out.forward = g - out.reversed;
    }
    return out;
}

DirectionQuotas GetDirectionQuotas(const OrientationContext& ctx, const CPttn& piece) {
    const PttnRow* s = style_row(piece);
    const PttnRow* r = row0(piece);
    if (!s || !r)
        return {};
    const DirectionSets sets = SplitSetsByDirection(ctx, piece);
    const bool paired = is_paired(piece);
    const int32_t a = std::max(r->per_set, paired ? 2 : 1);
    int64_t left = ceil_div(int64_t{s->remaining} + s->placed, effective_plies(ctx));
    DirectionQuotas q;
    auto take = [&](int64_t want) {
        const int64_t got = std::min(want, left);
        left -= got;
        return static_cast<int32_t>(got);
    };
    if (paired) {
        q.forward = take(int64_t{a / 2} * sets.forward);
        q.forward_mirrored = take(int64_t{a / 2} * sets.forward);
        q.reversed = take(int64_t{a / 2} * sets.reversed);
        q.reversed_mirrored = static_cast<int32_t>(std::max<int64_t>(left, 0));
    } else {
        q.forward = take(int64_t{sets.forward} * a);
        q.reversed = static_cast<int32_t>(std::max<int64_t>(left, 0));
    }
    return q;
}

int32_t GetDirectionalSetNumber(int32_t size_index, const CStyle& style, int32_t k, int direction) {
    const size_t i = static_cast<size_t>(size_index);
    const int32_t s = i < style.m_arSets.size() ? style.m_arSets[i] : 0;
    const int32_t r = i < style.m_arReverseSets.size() ? style.m_arReverseSets[i] : 0;
    const int32_t f = s - r;
    const int32_t own = direction == 1 ? f : r;
    const int32_t other = direction == 1 ? r : f;
    // A direction without sets has no set number to give.
    if (own <= 0 || k < 1)
        return 0;
    const int32_t base = ((k - 1) / own) * s;
    const int32_t j = (k - 1) % own + 1;
    const bool leading = (direction == 1) == (f >= r);
    if (!leading)
        return base + 2 * j;
    return j > other ? base + other + j : base + 2 * j - 1;
}

bool IsGrainLineSameDirection(const CPttn& piece) {
    if (!piece.m_pGrainLine || piece.m_pGrainLine->m_listItems.empty())
        return false;
    const double a1 = model::GrainLineDirection(piece, true);
    const double a2 = piece.m_pStylePttn ? model::GrainLineDirection(*piece.m_pStylePttn, false) : 0.0;
    constexpr double kPi = 3.141592653589793;
    double d = std::fmod(std::abs(a1 - a2), 2 * kPi);
    if (d > kPi)
        d = 2 * kPi - d;
    return d < kPi / 2;
}

int MapDirectionUnderOrientation(int direction, int o) {
    if (direction < 0 || direction > 3)
        return direction;
    static constexpr int kMap[8][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {0, 1, 3, 2}, {1, 0, 2, 3},
                                       {2, 3, 1, 0}, {3, 2, 0, 1}, {2, 3, 0, 1}, {3, 2, 1, 0}};
    return o >= 0 && o < 8 ? kMap[o][direction] : direction;
}

}  // namespace nesting
