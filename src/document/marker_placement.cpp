// Placement records: the copies of a style piece on a marker or its buffer
// marker, stored by size and pose and rebuilt from the style piece on reading.
#include <algorithm>

#include "document/marker_io.h"
#include "document/marker_set.h"
#include "geometry/rounding.h"
#include "model/pttn_transform.h"

using namespace document;

namespace {

// More plies than any cutting table takes; a larger count in a file that
// predates the per-ply record is damage, not a marker.
constexpr int32_t kMaxPlies = 100000;

void write_copy(CWriteBuffer& out, const CPttn& copy) {
    const PttnRow& row = copy.m_rows.at(0);
    out.WriteInt(row.size_index);
    for (int32_t v : {copy.m_nGroupId, copy.m_bTied, copy.m_block_shape, copy.m_orient_fixed, copy.m_locked,
                      copy.m_bFixed, copy.m_stripe_match, copy.m_iQueue, row.fold_mode, copy.m_copy_flag})
        out.WriteInt(v);
    out.WriteDouble(copy.m_offset_x);
    out.WriteDouble(copy.m_offset_y);
    out.WriteDouble(geometry::NormalizeAngleDeg(copy.m_dAngle));
    for (int32_t v : {copy.m_bMirrored, copy.m_bSelected, copy.m_bOverlap, copy.m_nOutputOrder, row.symmetric,
                      row.cut_sym, row.cut_start, row.cut_end, row.cut_dir, copy.m_nFoldSide, row.buffer.left,
                      row.buffer.right, row.buffer.top, row.buffer.bottom, row.buffer_sides})
        out.WriteInt(v);
    out.WriteInt(static_cast<int32_t>(copy.m_arDefect.size()));
    for (uint32_t flag : copy.m_arDefect)
        out.WriteDWord(flag);
    for (int32_t v : {row.rect_buffer, copy.m_block_kind, copy.m_block_value, copy.m_block_flag,
                      copy.m_copy_rect.left, copy.m_copy_rect.top, copy.m_copy_rect.right, copy.m_copy_rect.bottom})
        out.WriteInt(v);
    if (copy.m_block_flag != 0) {
        out.WriteInt(static_cast<int32_t>(copy.m_block_outline.size()));
        for (const auto& element : copy.m_block_outline)
            write_points(out, element);
    }
    out.WriteDouble(copy.m_dZoomX);
    out.WriteDouble(copy.m_dZoomY);
}

// Folds the copy's row to `mode` from the style piece's unfolded geometry.
void refold(CPttn& copy, const CPttn& piece, int source_row, int32_t mode) {
    if (piece.m_pSourcePttn)
        copy.CopyGrainLine(0, *piece.m_pSourcePttn, source_row);
    if (mode != 0)
        copy.Fold(0, mode);
    copy.m_rows[0].fold_mode = mode;
}

}  // namespace

void CMarkerSet::WritePlacedCopies(CWriteBuffer& out, const CPttn& piece, int on_marker,
                                   const BodyWriteMode& mode) const {
    std::vector<const CPttn*> copies;
    for (const CPttn* copy : piece.m_arPlacedCopies) {
        const auto known = m_sides.find(copy);
        const int side = known != m_sides.end() ? known->second : (m_sides.empty() ? IsOnMarker(copy) : -1);
        if (!copy->m_rows.empty() && side == on_marker)
            copies.push_back(copy);
    }
    if (mode.calc_running) {
        out.WriteInt(0);
        return;
    }
    out.WriteInt(static_cast<int32_t>(copies.size()));
    for (const CPttn* copy : copies)
        write_copy(out, *copy);
}

void CMarkerSet::ReadPlacedCopies(CReadBuffer& in, int preview, CPttn& piece, CMarker& marker, int on_marker) {
    const int v = m_version;
    int32_t count = 0;
    if (!in.ReadCount(count, 20 * kIntBytes))
        return;
    for (int32_t c = 0; c < count && !in.failed(); ++c) {
        int32_t size_index = 0;
        in.ReadInt(size_index);
        const auto found = std::find_if(piece.m_rows.begin(), piece.m_rows.end(),
                                        [&](const PttnRow& r) { return r.size_index == size_index; });
        if (found == piece.m_rows.end()) {
            in.Fail();  // a copy of a size the piece does not have
            return;
        }
        const int source_row = static_cast<int>(found - piece.m_rows.begin());
        // The outline is built once, at the pose read below. Until then the
        // copy joins neither the marker nor the piece's copies, so a record
        // that fails drops it rather than leaving it unbuilt.
        std::unique_ptr<CPttn> owned = piece.clone_placed_unbuilt(source_row);
        CPttn& copy = *owned;
        copy.m_pStyle = piece.m_pStyle;
        copy.m_pStylePttn = &piece;
        copy.m_source_row = source_row;
        if (preview && piece.m_pStyle && size_index >= 0 &&
            size_index < static_cast<int>(piece.m_pStyle->m_arSizeNames.size()))
            copy.m_strCode = piece.m_pStyle->m_arSizeNames[size_index];
        PttnRow& row = copy.m_rows[0];

        if (v >= 207)
            in.ReadInt(copy.m_nGroupId);
        if (v >= 302)
            in.ReadInt(copy.m_bTied);
        if (v >= 353)
            in.ReadInt(copy.m_block_shape);
        if (v >= 354)
            in.ReadInt(copy.m_orient_fixed);
        if (v >= 302)
            in.ReadInt(copy.m_locked);
        if (v >= 315)
            in.ReadInt(copy.m_bFixed);
        if (v >= 212)
            in.ReadInt(copy.m_stripe_match);
        in.ReadInt(copy.m_iQueue);
        int32_t fold = 0;
        in.ReadInt(fold);
        if (fold != row.fold_mode)
            refold(copy, piece, source_row, fold);
        in.ReadInt(copy.m_copy_flag);
        in.ReadDouble(copy.m_offset_x);
        in.ReadDouble(copy.m_offset_y);
        in.ReadDouble(copy.m_dAngle);
        in.ReadInt(copy.m_bMirrored);
        if (copy.m_bMirrored)
            copy.MirrorRow(0, 0);
        in.ReadInt(copy.m_bSelected);
        in.ReadInt(copy.m_bOverlap);
        in.ReadInt(copy.m_nOutputOrder);
        if (v >= 325) {
            in.ReadInt(row.symmetric);
            if (v >= 341)
                in.ReadInt(row.cut_sym);
            else
                row.cut_sym = 0;
            in.ReadInt(row.cut_start);
            in.ReadInt(row.cut_end);
            in.ReadInt(row.cut_dir);
        } else if (v <= 323) {
            in.ReadInt(row.cut_start);
            in.ReadInt(row.cut_dir);
            row.symmetric = 0;
            row.cut_sym = 0;
            row.cut_end = -1;
        }
        in.ReadInt(copy.m_nFoldSide);

        // A copy folded to the side it is pushed from comes back folded the
        // other way and unmirrored.
        for (const auto& [from, to] : {std::pair{1, 2}, std::pair{2, 1}}) {
            if (row.fold_mode == from && copy.m_nFoldSide == from && copy.m_dAngle > 0.0) {
                refold(copy, piece, source_row, to);
                if (copy.m_bMirrored) {
                    copy.MirrorRow(0, 0);
                    copy.m_bMirrored = 0;
                }
                break;
            }
        }

        for (int32_t* side : {&row.buffer.left, &row.buffer.right, &row.buffer.top, &row.buffer.bottom,
                              &row.buffer_sides})
            in.ReadInt(*side);
        if (v >= 348) {
            int32_t plies = 0;
            if (!in.ReadCount(plies, kIntBytes))
                return;
            copy.m_arDefect.resize(static_cast<size_t>(plies));
            for (uint32_t& flag : copy.m_arDefect)
                in.ReadDWord(flag);
        } else {
            const int32_t plies = marker.m_def.m_plies;
            if (plies < 0 || plies > kMaxPlies) {
                in.Fail();
                return;
            }
            copy.m_arDefect.assign(static_cast<size_t>(plies), 1);
        }
        if (v >= 210)
            in.ReadInt(row.rect_buffer);
        if (v >= 322)
            in.ReadInt(copy.m_block_kind);
        if (v >= 355)
            in.ReadInt(copy.m_block_value);
        if (v >= 350)
            in.ReadInt(copy.m_block_flag);
        if (v >= 352)
            for (int32_t* f : {&copy.m_copy_rect.left, &copy.m_copy_rect.top, &copy.m_copy_rect.right,
                               &copy.m_copy_rect.bottom})
                in.ReadInt(*f);
        if (v >= 350 && copy.m_block_flag != 0) {
            int32_t elements = 0;
            if (!in.ReadCount(elements, kIntBytes))
                return;
            copy.m_block_outline.resize(static_cast<size_t>(elements));
            for (auto& element : copy.m_block_outline)
                read_points(in, element);
        }
        if (v == 323 || v == 324) {
            // These versions kept the cutting values of the style piece here.
            PttnRow& first = piece.m_rows[0];
            in.ReadInt(first.symmetric);
            in.ReadInt(first.cut_start);
            in.ReadInt(first.cut_end);
            if (v == 324) {
                in.ReadInt(first.cut_start);
                in.ReadInt(first.cut_dir);
            }
        }
        if (v >= 317) {
            in.ReadDouble(copy.m_dZoomX);
            in.ReadDouble(copy.m_dZoomY);
        }
        if (v < 318)
            in.Skip(kIntBytes);
        if (in.failed())
            return;
        copy.Rebuild(m_buffer_builder);
        (on_marker ? marker.m_placed : marker.m_buffer).push_back(std::move(owned));
        piece.m_arPlacedCopies.push_back(&copy);
    }
}

void CMarkerSet::ReadOldPlacedCopies(CReadBuffer& in, CPttn& piece, CMarker& marker) {
    const int v = m_version;
    int32_t count = 0;
    if (!in.ReadCount(count, 8 * kIntBytes))
        return;
    for (int32_t c = 0; c < count && !in.failed(); ++c) {
        int32_t on_marker = 1;
        if (v >= 121)
            in.ReadInt(on_marker);
        int32_t size_index = 0;
        in.ReadInt(size_index);
        const auto found = std::find_if(piece.m_rows.begin(), piece.m_rows.end(),
                                        [&](const PttnRow& r) { return r.size_index == size_index; });
        if (in.failed() || found == piece.m_rows.end()) {
            in.Fail();
            return;
        }
        const int source_row = static_cast<int>(found - piece.m_rows.begin());
        piece.m_nCurRow = source_row;
        std::unique_ptr<CPttn> owned = piece.CloneRows(source_row, true, m_buffer_builder);
        CPttn& copy = *owned;
        copy.m_pStyle = piece.m_pStyle;
        (on_marker ? marker.m_placed : marker.m_buffer).push_back(std::move(owned));
        piece.m_arPlacedCopies.push_back(&copy);
        PttnRow& row = copy.m_rows[0];

        if (v >= 122)
            in.ReadInt(copy.m_iQueue);
        if (v >= 110) {
            int32_t fold = 0;
            in.ReadInt(fold);
            if (fold != row.fold_mode) {
                if (row.fold_mode != 0 && piece.m_pSourcePttn)
                    copy.CopyGrainLine(0, *piece.m_pSourcePttn, source_row);
                if (fold != 0)
                    copy.Fold(0, fold);
                row.fold_mode = fold;
            }
        }
        int32_t points = 0;
        if (!in.ReadCount(points, kPointBytes + (v < 114 ? kIntBytes : 0)))
            return;
        copy.m_ptsOutline.resize(static_cast<size_t>(points));
        for (CPoint& p : copy.m_ptsOutline) {
            in.ReadPoint(p);
            if (v < 114)
                in.Skip(kIntBytes);
        }
        in.ReadDouble(copy.m_offset_x);
        in.ReadDouble(copy.m_offset_y);
        if (v < 114)
            in.Skip(kIntBytes);
        double radians = 0.0;
        in.ReadDouble(radians);
        copy.m_dAngle = radians * 180.0 / geometry::kPi;
        in.ReadInt(copy.m_bMirrored);
        if (copy.m_bMirrored == 1) {
            copy.MirrorRow(0, 0);
            if (v < 110) {
                const CRect r = model::PointsBoundRect(copy.m_ptsOutline);
                copy.m_dAngle += 180.0;
                copy.m_offset_x = static_cast<double>(r.left) + r.right - copy.m_offset_x;
                copy.m_offset_y = static_cast<double>(r.top) + r.bottom - copy.m_offset_y;
            }
        }
        // Two values of the copy that nothing reads any more.
        in.Skip(2 * kIntBytes);
        if (v <= 202)
            in.Skip(2 * kIntBytes);
        row.symmetric = 0;
        row.cut_sym = 0;
        row.cut_start = -1;
        row.cut_end = -1;
        row.cut_dir = 1;
        if (v >= 101) {
            in.ReadInt(copy.m_copy_flag);
            if (v >= 325) {
                in.ReadInt(row.symmetric);
                if (v >= 341)
                    in.ReadInt(row.cut_sym);
                in.ReadInt(row.cut_start);
                in.ReadInt(row.cut_end);
            } else {
                in.ReadInt(row.cut_start);
            }
            in.ReadInt(row.cut_dir);
        }
        if (v >= 113)
            in.Skip(kIntBytes);
        if (v <= 101) {
            for (auto& e : copy.m_listOldAid)
                e->m_line_kind = 3;
            copy.FreeRowLists();
        }
        if (v >= 118) {
            const CRect& d = row.buffer;
            const bool has_buffer = (d.left != 0 || d.top != 0 || d.right != 0 || d.bottom != 0) && row.buffer_sides != 0;
            if (has_buffer || row.rect_buffer)
                read_points(in, copy.m_ptsBuffer);
            else
                copy.m_ptsBuffer = copy.m_ptsOutline;
        } else {
            copy.BuildBufferOutline(m_buffer_builder);
        }
        if (in.failed())
            return;
        copy.UpdateOutlineRect();
        copy.UpdateBufferRect();
    }
}
