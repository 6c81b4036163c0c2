#include "styleio/style_finish.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>

#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "geometry/notched_outline.h"
#include "styleio/style_reader.h"

namespace styleio {

namespace detail {

namespace {

int32_t count_at(const std::vector<int32_t>& counts, int size) {
    return size >= 0 && size < static_cast<int>(counts.size()) ? counts[static_cast<size_t>(size)] : 0;
}

void add_caption(ReadContext& ctx, CPttn& target, int size, const FabricRecord& record,
                 const std::vector<FabricRecord>& all) {
    if (!ctx.options.add_counts_to_description)
        return;
    bool uniform = true;
    for (int s = 0; s < ctx.sizes(); ++s)
        uniform = uniform && count_at(record.counts, s) == count_at(record.counts, 0);
    std::string caption;
    if (!uniform)
        caption = ctx.style.m_arSizeNames[static_cast<size_t>(size)] + ":(";
    for (size_t i = 0; i < all.size(); ++i) {
        caption += all[i].name + " x " + std::to_string(count_at(all[i].counts, size));
        caption += i + 1 < all.size() ? " + " : " ";
    }
    if (!uniform)
        caption += ")";
    if (target.m_strDescription.find(caption) == std::string::npos)
        target.m_strDescription += caption;
}

CPttn* add_clone(ReadContext& ctx, const CPttn& source) {
    ctx.charge_rows(static_cast<size_t>(source.RowCount()) * (1 + source.m_listElements.size()));
    return ctx.style.AddPttn(source.CloneRows(-1, false));
}

// Counts of the record (or of size 0 of it, for old files) as pieces per garment.
void take_counts(ReadContext& ctx, CPttn& target, const FabricRecord& record, const std::vector<FabricRecord>& all,
                 bool size0_only) {
    for (int s = 0; s < ctx.sizes() && s < target.RowCount(); ++s) {
        PttnRow& row = target.m_rows[static_cast<size_t>(s)];
        row.per_set = count_at(record.counts, size0_only ? 0 : s);
        row.remaining = wrap_mul(ctx.style.m_arSets[static_cast<size_t>(s)], row.per_set);
        add_caption(ctx, target, s, record, all);
    }
    target.m_strFabric = record.name;
}

void AssignFabric(ReadContext& ctx, CPttn* piece, const CPttn& model_piece, const FabricRecord& record,
                  const std::vector<FabricRecord>& all, bool first) {
    CPttn* target = first ? piece : add_clone(ctx, model_piece);
    target->m_bFlipPermitted = 1;
    take_counts(ctx, *target, record, all, false);
}

void make_side(ReadContext& ctx, CPttn& target, int32_t side, const FabricRecord& record,
               const std::vector<FabricRecord>& all, bool left) {
    target.m_bFlipPermitted = 0;
    target.m_nPairKind = side;
    for (int s = 0; s < target.RowCount(); ++s) {
        PttnRow& row = target.m_rows[static_cast<size_t>(s)];
        row.pair_kind = side;
        const int32_t count = count_at(record.counts, s);
        const int32_t left_count = count_at(record.left_counts, s);
        row.per_set = left ? left_count : wrap_sub(count, left_count);
        row.remaining = s < ctx.sizes() ? wrap_mul(ctx.style.m_arSets[static_cast<size_t>(s)], row.per_set) : 0;
        row.flip_allowed = 0;
        if (s < ctx.sizes())
            add_caption(ctx, target, s, record, all);
    }
    target.m_strFabric = record.name;
}

void SplitPairByFabric(ReadContext& ctx, CPttn* piece, const CPttn& model_piece, const FabricRecord& record,
                       const std::vector<FabricRecord>& all, bool first) {
    CPttn* left = first ? piece : add_clone(ctx, model_piece);
    make_side(ctx, *left, 1, record, all, true);
    CPttn* right = add_clone(ctx, model_piece);
    make_side(ctx, *right, 2, record, all, false);
    right->FlipRows(-1, 0);
}

void AssignFabricOld(ReadContext& ctx, CPttn* piece, const std::vector<FabricRecord>& records) {
    std::unique_ptr<CPttn> after_first;
    for (size_t i = 0; i < records.size(); ++i) {
        CPttn* target = piece;
        if (i > 0)
            target = add_clone(ctx, *after_first);
        take_counts(ctx, *target, records[i], records, true);
        if (i == 0)
            after_first = piece->CloneRows(-1, false);
    }
}

bool is_symmetric(const FabricRecord& record, int sizes) {
    for (int s = 0; s < sizes; ++s) {
        const int32_t left = count_at(record.left_counts, s);
        if (wrap_sub(count_at(record.counts, s), left) != left)
            return false;
    }
    return true;
}

struct Turn {
    double s = 0.0;
    double c = 1.0;
    explicit Turn(double angle) : s(std::sin(angle)), c(std::cos(angle)) {}
    void apply(int32_t& x, int32_t& y) const {
        const double nx = x * c - y * s;
        const double ny = x * s + y * c;
        x = geometry::RoundToInt(nx);
        y = geometry::RoundToInt(ny);
    }
    void apply(CPoint& p) const { apply(p.x, p.y); }
};

int32_t direction_step(double angle) {
    return geometry::RoundToInt(angle * 1800 / geometry::kPi);
}

// A graded point's entry of one size: directions gain the turn, value points
// stay, the rest turn about the origin.
void turn_graded(CGradedItem& item, int size, double angle, const Turn& turn) {
    if (size >= item.SizeCount() || size >= static_cast<int>(item.m_arY.size()))
        return;
    const int32_t code = CGradedItem::At(item.m_arCode, size);
    const size_t i = static_cast<size_t>(size);
    if ((code & 0xFF) == 'x')
        item.m_arY[i] = wrap_add(item.m_arY[i], direction_step(angle));
    else if (!item.IsSkippedInSize(size))
        turn.apply(item.m_arX[i], item.m_arY[i]);
}

void turn_first_entries(CPttnElement& e, const Turn& turn) {
    for (CGradedItem& item : e.m_listItems) {
        if (!item.m_arX.empty() && !item.m_arY.empty())
            turn.apply(item.m_arX[0], item.m_arY[0]);
    }
}

template <typename T>
std::vector<T>* row_of(std::vector<std::vector<T>>& lists, int row) {
    return row < static_cast<int>(lists.size()) ? &lists[static_cast<size_t>(row)] : nullptr;
}

std::vector<double> grain_angles(const CPttn& piece) {
    std::vector<double> angles(static_cast<size_t>(piece.RowCount()), 0.0);
    const CPttnElement* grain = piece.m_pGrainLine;
    if (!grain || grain->m_listItems.size() < 2)
        return angles;
    const CGradedItem& g1 = grain->m_listItems[0];
    const CGradedItem& g2 = grain->m_listItems[1];
    for (int i = 0; i < piece.RowCount(); ++i) {
        if (i >= g1.SizeCount() || i >= g2.SizeCount())
            continue;
        const size_t k = static_cast<size_t>(i);
        const double dx = static_cast<double>(g2.m_arX[k]) - g1.m_arX[k];
        const double dy = static_cast<double>(g2.m_arY[k]) - g1.m_arY[k];
        angles[k] = -std::atan2(dy, dx);
    }
    return angles;
}

void turn_row_geometry(CPttn& piece, int row, double angle) {
    const Turn turn(angle);
    if (row < static_cast<int>(piece.m_arOutline.size()))
        turn_first_entries(piece.m_arOutline[static_cast<size_t>(row)], turn);
    if (row < static_cast<int>(piece.m_arNetLine.size()))
        turn_first_entries(piece.m_arNetLine[static_cast<size_t>(row)], turn);
    if (auto* contours = row_of(piece.m_arContours, row)) {
        for (CPttnContour& c : *contours)
            for (auto& variant : c.m_variants)
                for (CPoint& p : variant.points)
                    turn.apply(p);
    }
    for (auto* lists : {&piece.m_arQuiltLines, &piece.m_arSeamLines, &piece.m_arSeamLines2}) {
        if (auto* lines = row_of(*lists, row))
            for (CPointArrayObj& line : *lines)
                for (CPoint& p : line.m_points)
                    turn.apply(p);
    }
    if (auto* pictures = row_of(piece.m_arPictures, row)) {
        for (CPttnPicture& picture : *pictures)
            for (CPoint& p : picture.m_corners)
                turn.apply(p);
    }
}

void turn_piece(CPttn& piece, CPttnElement* graded_outline) {
    const int rows = piece.RowCount();
    for (auto& e : piece.m_listElements) {
        while (static_cast<int>(e->m_arInSize.size()) < rows)
            e->m_arInSize.push_back(1);
    }
    if (!piece.m_pGrainLine || piece.m_pGrainLine->m_listItems.size() < 2)
        return;
    const std::vector<double> angles = grain_angles(piece);
    for (int i = 0; i < rows; ++i) {
        const double angle = angles[static_cast<size_t>(i)];
        if (angle == 0.0)
            continue;
        const Turn turn(angle);
        for (auto& e : piece.m_listElements) {
            if (!e->IsInSize(i))
                continue;
            for (CGradedItem& item : e->m_listItems)
                turn_graded(item, i, angle, turn);
        }
        if (graded_outline) {
            for (CGradedItem& item : graded_outline->m_listItems)
                turn_graded(item, i, angle, turn);
        }
        turn_row_geometry(piece, i, angle);
    }
    for (int i = 0; i < rows; ++i) {
        const double angle = angles[static_cast<size_t>(i)];
        piece.RotateRowAidLines(i, angle);
        piece.RotateRowAidLines2(i, angle);
        piece.RotateRowFillLines(i, angle);
        piece.RotateRowDarts(i, angle);
        piece.RotateRowPleats(i, angle);
        piece.RotateRowTexts(i, angle);
    }
}

}  // namespace

void DistributeOverFabrics(ReadContext& ctx, CPttn* piece, const std::vector<FabricRecord>& records) {
    if (ctx.version < 117) {
        AssignFabricOld(ctx, piece, records);
        return;
    }
    const std::unique_ptr<CPttn> model_piece = piece->CloneRows(-1, false);
    for (size_t i = 0; i < records.size(); ++i) {
        const bool paired = (model_piece->m_nPairKind & 4) != 0;
        if (paired && !is_symmetric(records[i], ctx.sizes()))
            SplitPairByFabric(ctx, piece, *model_piece, records[i], records, i == 0);
        else
            AssignFabric(ctx, piece, *model_piece, records[i], records, i == 0);
    }
}

void AlignRowsToGrain(CStyle& style, const std::map<const CPttn*, CPttnElement*>& graded_outlines) {
    for (auto& piece : style.m_plstPttns) {
        const auto it = graded_outlines.find(piece.get());
        turn_piece(*piece, it == graded_outlines.end() ? nullptr : it->second);
    }
}

void SelectOutlineStart(CPttn& piece, int row, int winding) {
    if (row < 0 || row >= static_cast<int>(piece.m_arOutline.size()))
        return;
    auto& items = piece.m_arOutline[static_cast<size_t>(row)].m_listItems;
    std::vector<CPoint> points;
    points.reserve(items.size());
    for (const CGradedItem& item : items)
        points.emplace_back(CGradedItem::At(item.m_arX, 0), CGradedItem::At(item.m_arY, 0));
    const int n = static_cast<int>(points.size());
    if (n < 3)
        return;
    int left = 0;
    for (int i = 1; i < n; ++i) {
        if (points[static_cast<size_t>(i)].x < points[static_cast<size_t>(left)].x)
            left = i;
    }
    const CPoint p = points[static_cast<size_t>(left)];
    const CPoint prev = points[static_cast<size_t>(geometry::PrevDistinctPointIndex(points.data(), n, left))];
    const CPoint next = points[static_cast<size_t>(geometry::NextDistinctPointIndex(points.data(), n, left))];
    const int64_t dxp = int64_t{prev.x} - p.x, dyp = int64_t{prev.y} - p.y;
    const int64_t dxn = int64_t{next.x} - p.x, dyn = int64_t{next.y} - p.y;
    // Both neighbours lie at or right of p (dx >= 0), so the slopes compare by
    // cross-multiplying; straight up is the steepest, straight down the least.
    int64_t order = dxp == 0 && dxn == 0 ? dyp - dyn : dyp * dxn - dyn * dxp;
    if (order == 0)
        return;
    const bool previous_steeper = order > 0;
    if (previous_steeper != (winding == 1))
        std::reverse(items.begin(), items.end());
}

void FinishPieces(CStyle& style, bool fresh_companion) {
    int32_t index = 0;
    for (auto& piece : style.m_plstPttns) {
        piece->m_nOrigOrder = index++;
        for (int r = 0; r < piece->RowCount(); ++r) {
            piece->MoveRowToOrigin(r);
            piece->RemoveOutlineLoops(r);
            SelectOutlineStart(*piece, r, 1);
        }
        if (fresh_companion || !piece->m_pSourcePttn) {
            piece->m_pSourcePttn = std::make_unique<CPttn>();
            piece->RebuildRowElements(-1, 1);
        } else {
            piece->RebuildRowElements(-1, 0);
        }
        piece->m_pSourcePttn->m_pStyle = &style;
        piece->m_pSourcePttn->SetRowCount(piece->RowCount());
    }
}

}  // namespace detail

void CutNotchesIntoOutlines(CStyle& style) {
    for (auto& piece : style.m_plstPttns) {
        for (int i = 0; i < static_cast<int>(piece->m_arOutline.size()); ++i) {
            CPttnElement& outline = piece->m_arOutline[static_cast<size_t>(i)];
            // A row whose file carried no outline has an empty one: nothing to cut.
            if (outline.m_listItems.empty())
                continue;
            std::vector<CPoint> points;
            for (const CGradedItem& item : outline.m_listItems)
                points.emplace_back(CGradedItem::At(item.m_arX, 0), CGradedItem::At(item.m_arY, 0));
            std::vector<CNotchRecord> records;
            for (CPttnElement* e : piece->m_listInternal) {
                if (e->m_nType != model::kElemNotch || CGradedItem::At(e->m_arNo, i) == 0 ||
                    CGradedItem::At(e->m_arOnOutline, i) == 0 || e->m_listItems.size() < 4)
                    continue;
                const auto& it = e->m_listItems;
                const CPoint q(CGradedItem::At(it[1].m_arX, i), CGradedItem::At(it[1].m_arY, i));
                if (geometry::PtInPointList(q, points.data(), static_cast<int>(points.size())) != 0)
                    continue;
                CNotchRecord record;
                record.m_shape = (CGradedItem::At(it[0].m_arCode, i) >> 24) & 7;
                record.m_first = CPoint(CGradedItem::At(it[0].m_arX, i), CGradedItem::At(it[0].m_arY, i));
                record.m_second = q;
                record.m_width = CGradedItem::At(it[3].m_arX, i);
                record.m_length = CGradedItem::At(it[2].m_arX, i);
                records.push_back(record);
                e->m_bDone = 1;
            }
            if (records.empty())
                continue;
            CNotchedOutline notched;
            notched.CutNotches(points, records, 2000.0);
            const CGradedItem pattern = outline.m_listItems.front().CloneSizes(0);
            std::vector<CGradedItem> cut;
            for (const CPoint& p : notched.GetPointList()) {
                CGradedItem item = pattern;
                item.m_arCode.resize(1, 0);
                item.m_arX.assign(1, p.x);
                item.m_arY.assign(1, p.y);
                cut.push_back(std::move(item));
            }
            outline.m_listItems = std::move(cut);
        }
        std::vector<const CPttnElement*> done;
        for (const CPttnElement* e : piece->m_listInternal) {
            if (e->m_nType == model::kElemNotch && e->m_bDone)
                done.push_back(e);
        }
        for (const CPttnElement* e : done)
            piece->RemoveElement(e);
    }
}

bool StampFileTime(CStyle& style, const std::filesystem::path& path) {
    std::time_t t = 0;
    if (!detail::file_write_time(path, t))
        return false;
    style.m_modified_time = detail::local_seconds(t);
    return true;
}

}  // namespace styleio
