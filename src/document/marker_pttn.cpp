// The piece record of the marker file and its element sub-records.
#include <algorithm>
#include <cmath>

#include "document/marker_io.h"
#include "document/marker_set.h"
#include "geometry/rounding.h"
#include "model/pttn_transform.h"

using namespace document;

namespace {

constexpr int32_t kCodeSizePoint = 'o';
constexpr int32_t kCodeNotInInnerRow = '~';
constexpr int32_t kAidLine = model::kElemAidLine;

// Least bytes of one size row, and of records inside the per-size lists.
constexpr size_t kRowBytes = 13 * kIntBytes;
// What one element holds per size row in memory: ten per-size integer tables.
constexpr uint64_t kElementBytesPerRow = 10 * sizeof(int32_t);

int32_t value_at(const model::RowValues& list, int row, int32_t fallback) {
    return CGradedItem::At(list, row, fallback);
}

// One per-size list shape: L lists, each a count c and c records.
template <typename T, typename WriteOne>
void write_per_row(CWriteBuffer& out, const std::vector<std::vector<T>>& lists, WriteOne write_one) {
    out.WriteInt(static_cast<int32_t>(lists.size()));
    for (const auto& list : lists) {
        out.WriteInt(static_cast<int32_t>(list.size()));
        for (const T& item : list)
            write_one(item);
    }
}

template <typename T, typename ReadOne>
void read_per_row(CReadBuffer& in, std::vector<std::vector<T>>& lists, size_t min_record_bytes, ReadOne read_one) {
    int32_t n = 0;
    lists.clear();
    if (!in.ReadCount(n, kIntBytes))
        return;
    lists.resize(static_cast<size_t>(n));
    for (auto& list : lists) {
        int32_t c = 0;
        if (!in.ReadCount(c, min_record_bytes))
            return;
        list.reserve(static_cast<size_t>(c));
        for (int32_t i = 0; i < c && !in.failed(); ++i) {
            T item;
            if (read_one(item))
                list.push_back(std::move(item));
        }
    }
}

template <typename T>
void empty_per_row(std::vector<std::vector<T>>& lists, int rows) {
    lists.assign(static_cast<size_t>(rows), {});
}

// Line point of the one-entry forms: x, y (code 0).
CGradedItem line_point(int32_t x, int32_t y) {
    CGradedItem item;
    item.AddSize(0, x, y);
    return item;
}

// The point attribute and sixth value of a one-entry point, with the values
// a point without them is written with.
int32_t point_attribute(const CGradedItem& p) { return value_at(p.m_arPointId, 0, -1); }
int32_t point_sixth(const CGradedItem& p) { return value_at(p.m_arSegCode, 0, 0); }

}  // namespace

namespace {

void write_elements(CWriteBuffer& out, const CPttn& piece) {
    const int rows = piece.RowCount();
    int32_t count = 0;
    for (const auto& e : piece.m_listElements)
        count += (e->m_nType != model::kElemOutline && e->m_nType != model::kElemOldAidLine &&
                  e->m_nType != model::kElemOldAidLine2)
                     ? 1
                     : 0;
    out.WriteInt(count);
    for (const auto& e : piece.m_listElements) {
        if (e->m_nType == model::kElemOutline || e->m_nType == model::kElemOldAidLine ||
            e->m_nType == model::kElemOldAidLine2)
            continue;
        out.WriteInt(e->m_nType);
        if (e->m_nType == model::kElemGrainLine)
            out.WriteInt(e->m_bKeepTextSize);
        for (int r = 0; r < rows; ++r) {
            out.WriteInt(value_at(e->m_arNo, r, 0));
            out.WriteInt(value_at(e->m_arValue, r, 0));
            out.WriteInt(value_at(e->m_arInSize, r, 1));
            if (e->m_nType == model::kElemNotch)
                out.WriteInt(value_at(e->m_arOnOutline, r, 0));
        }
        out.WriteInt(static_cast<int32_t>(e->m_listItems.size()));
        for (const CGradedItem& p : e->m_listItems)
            write_graded_full(out, p);
    }
}

// Graded point of an element of files before 124: internal elements carry one
// more integer per size (their number in the low byte), before 114 two more.
void read_old_element_point(CReadBuffer& in, CPttnElement& e, int v, int rows) {
    int32_t sizes = 0;
    const size_t per_size = 3 * kIntBytes + (e.IsCutElement() ? kIntBytes : 0) + (v < 114 ? 2 * kIntBytes : 0);
    if (!in.ReadCount(sizes, per_size))
        return;
    CGradedItem item;
    for (int32_t s = 0; s < sizes; ++s) {
        read_size_entry(in, item);
        if (e.IsCutElement()) {
            int32_t number = 0;
            in.ReadInt(number);
            if (s < rows)
                e.m_arNo[s] = number & 0xFF;
        }
        if (v < 114)
            in.Skip(2 * kIntBytes);
    }
    e.m_listItems.push_back(std::move(item));
}

void read_elements(CReadBuffer& in, CPttn& piece, int v, const BodyReadState& state) {
    const int rows = piece.RowCount();
    // Type, point count and the per-size entries each version stores.
    const size_t per_size = (v >= 124 ? 2 * kIntBytes : 0) + (v >= 300 ? kIntBytes : 0);
    int32_t count = 0;
    if (!in.ReadCount(count, 2 * kIntBytes + per_size * static_cast<size_t>(rows)))
        return;
    for (int32_t i = 0; i < count && !in.failed(); ++i) {
        // Every element holds its per-size tables, which files before 1.24
        // do not store: charge them, or a small file of many elements and
        // many sizes could ask for memory quadratic in its length.
        if (!in.Charge(static_cast<uint64_t>(rows), kElementBytesPerRow))
            return;
        auto e = std::make_unique<CPttnElement>();
        in.ReadInt(e->m_nType);
        const int32_t type = e->m_nType;
        if (type == model::kElemGrainLine && v >= 312)
            in.ReadInt(e->m_bKeepTextSize);
        e->ResizeRows(rows);
        for (auto& attrs : e->m_arRowAttrs)
            attrs.assign(static_cast<size_t>(rows), 0);
        for (int r = 0; r < rows; ++r) {
            if (v >= 124) {
                in.ReadInt(e->m_arNo[r]);
                in.ReadInt(e->m_arValue[r]);
            } else {
                e->m_arNo[r] = 0;
                e->m_arValue[r] = 0;
            }
            if (v >= 300)
                in.ReadInt(e->m_arInSize[r]);
            else
                e->m_arInSize[r] = 1;
            if (type == model::kElemNotch && v >= 318 && v != 319)
                in.ReadInt(e->m_arOnOutline[r]);
        }
        int32_t points = 0;
        if (!in.ReadCount(points, kIntBytes))
            return;
        for (int32_t k = 0; k < points && !in.failed(); ++k) {
            if (v < 124) {
                read_old_element_point(in, *e, v, rows);
            } else {
                CGradedItem item;
                read_graded_full(in, item);
                e->m_listItems.push_back(std::move(item));
            }
        }
        if (type == model::kElemOutline)
            continue;
        if (v < 104 && (type == model::kElemDrillHole || type == model::kElemButton) && !e->m_listItems.empty()) {
            const double resolution = piece.m_pStyle ? piece.m_pStyle->m_nResolution : 100;
            const int32_t x = geometry::round_half_away(resolution * state.notch_length / 100.0);
            const int32_t y = geometry::round_half_away(resolution * state.notch_width / 100.0);
            CGradedItem size_point;
            for (int s = 0; s < e->m_listItems.back().SizeCount(); ++s)
                size_point.AddSize(kCodeSizePoint, x, y);
            e->m_listItems.push_back(std::move(size_point));
        }
        if (v < 124 && !e->m_listItems.empty()) {
            const CGradedItem& last = e->m_listItems.back();
            const int n = std::min(rows, last.SizeCount());
            for (int s = 0; s < n; ++s)
                e->m_arValue[s] = (value_at(last.m_arCode, s, 0) >> 18) & 0x3F;
        }
        if (type == model::kElemOldAidLine || type == model::kElemOldAidLine2)
            piece.m_listOldAid.push_back(std::move(e));
        else
            piece.AddElement(std::move(e));
    }
    if (v <= 101)
        for (auto& e : piece.m_listOldAid)
            e->m_line_kind = 3;
}

void write_outline_rows(CWriteBuffer& out, const CPttn& piece) {
    out.WriteInt(static_cast<int32_t>(piece.m_arOutline.size()));
    for (const CPttnElement& row : piece.m_arOutline) {
        out.WriteInt(static_cast<int32_t>(row.m_listItems.size()));
        for (const CGradedItem& p : row.m_listItems) {
            out.WriteInt(value_at(p.m_arCode, 0, 0));
            out.WriteInt(value_at(p.m_arX, 0, 0));
            out.WriteInt(value_at(p.m_arY, 0, 0));
            out.WriteInt(point_attribute(p));
            out.WriteInt(point_sixth(p));
        }
    }
    out.WriteInt(static_cast<int32_t>(piece.m_arNetLine.size()));
    for (const CPttnElement& row : piece.m_arNetLine) {
        out.WriteInt(static_cast<int32_t>(row.m_listItems.size()));
        for (const CGradedItem& p : row.m_listItems) {
            out.WriteInt(value_at(p.m_arCode, 0, 0));
            out.WriteInt(value_at(p.m_arX, 0, 0));
            out.WriteInt(value_at(p.m_arY, 0, 0));
        }
    }
}

// Rows of points in a one-entry form, each row one element of `type`.
void read_point_rows(CReadBuffer& in, std::vector<CPttnElement>& rows, int32_t type, bool with_attributes, int v) {
    int32_t n = 0;
    rows.clear();
    if (!in.ReadCount(n, kIntBytes))
        return;
    const size_t point_bytes = 3 * kIntBytes + (with_attributes && v >= 358 ? 2 * kIntBytes : 0);
    rows.reserve(static_cast<size_t>(n));
    for (int32_t r = 0; r < n && !in.failed(); ++r) {
        CPttnElement row(type);
        int32_t k = 0;
        if (!in.ReadCount(k, point_bytes))
            return;
        row.m_listItems.reserve(static_cast<size_t>(k));
        for (int32_t i = 0; i < k; ++i) {
            int32_t code = 0, x = 0, y = 0;
            in.ReadInt(code);
            in.ReadInt(x);
            in.ReadInt(y);
            CGradedItem p;
            p.AddSize(code, x, y);
            if (with_attributes) {
                int32_t attribute = -1, sixth = 0;
                if (v >= 358) {
                    in.ReadInt(attribute);
                    in.ReadInt(sixth);
                    if (sixth == -1)
                        sixth = 0;
                }
                p.m_arPointId.push_back(attribute);
                p.m_arSegCode.push_back(sixth);
            }
            row.m_listItems.push_back(std::move(p));
        }
        rows.push_back(std::move(row));
    }
}

// The inner row of an outline row: its points except those coded '~'.
std::unique_ptr<CPttnElement> build_inner_row(const CPttnElement& outline) {
    auto inner = std::make_unique<CPttnElement>(model::kElemInnerRow);
    for (const CGradedItem& p : outline.m_listItems)
        if ((value_at(p.m_arCode, 0, 0) & 0xFF) != kCodeNotInInnerRow)
            inner->m_listItems.push_back(p.CloneSizes(0));
    return inner;
}

void read_outline_rows(CReadBuffer& in, CPttn& piece, int v) {
    read_point_rows(in, piece.m_arOutline, model::kElemOutline, true, v);
    if (v == 100)
        for (const CPttnElement& row : piece.m_arOutline)
            piece.m_listInnerRows.push_back(build_inner_row(row));
    if (v >= 300)
        read_point_rows(in, piece.m_arNetLine, model::kElemNetLine, false, v);
}

void read_old_inner_rows(CReadBuffer& in, CPttn& piece, int v) {
    std::vector<CPttnElement> rows;
    read_point_rows(in, rows, model::kElemInnerRow, false, v);
    for (CPttnElement& row : rows)
        piece.m_listInnerRows.push_back(std::make_unique<CPttnElement>(std::move(row)));
}

void write_point_array(CWriteBuffer& out, const CPointArrayObj& a) {
    out.WriteInt(a.m_nTag);
    write_points(out, a.m_points);
}

bool read_point_array(CReadBuffer& in, CPointArrayObj& a) {
    in.ReadInt(a.m_nTag);
    read_points(in, a.m_points);
    return true;
}

void write_contour(CWriteBuffer& out, const CPttnContour& c) {
    out.WriteInt(c.m_second_variant);
    out.WriteInt(c.m_group);
    out.WriteInt(c.m_current);
    for (const auto& variant : c.m_variants) {
        out.WriteInt(static_cast<int32_t>(variant.points.size()));
        for (size_t i = 0; i < variant.points.size(); ++i) {
            out.WritePoint(variant.points[i]);
            out.WriteInt(i < variant.codes.size() ? variant.codes[i] : -1);
        }
    }
}

bool read_contour(CReadBuffer& in, CPttnContour& c, int v) {
    in.ReadInt(c.m_second_variant);
    in.ReadInt(c.m_group);
    in.ReadInt(c.m_current);
    for (auto& variant : c.m_variants) {
        int32_t n = 0;
        if (!in.ReadCount(n, kPointBytes + (v >= 359 ? kIntBytes : 0)))
            return false;
        variant.points.resize(static_cast<size_t>(n));
        variant.codes.assign(static_cast<size_t>(n), -1);
        for (int32_t i = 0; i < n; ++i) {
            in.ReadPoint(variant.points[i]);
            if (v >= 359)
                in.ReadInt(variant.codes[i]);
        }
    }
    return true;
}

void write_picture(CWriteBuffer& out, const CPttnPicture& p) {
    for (const CPoint& corner : p.m_corners)
        out.WritePoint(corner);
    out.WriteInt(p.m_value);
    out.WriteDWord(p.m_colour);
    out.WriteInt(p.m_width);
    out.WriteInt(p.m_height);
    out.WriteInt(CPttnPicture::kPixelFormat);
    out.WriteInt(p.m_width);
    out.WriteInt(p.m_height);
    out.WriteInt(p.m_stride);
    out.WriteInt(CPttnPicture::kPixelFormat);
    out.WriteBytes(p.m_pixels.data(), p.m_pixels.size());
}

bool read_picture(CReadBuffer& in, CPttnPicture& p) {
    for (CPoint& corner : p.m_corners)
        in.ReadPoint(corner);
    in.ReadInt(p.m_value);
    in.ReadDWord(p.m_colour);
    int32_t format = 0, block_width = 0, block_height = 0, block_format = 0;
    in.ReadInt(p.m_width);
    in.ReadInt(p.m_height);
    in.ReadInt(format);
    in.ReadInt(block_width);
    in.ReadInt(block_height);
    in.ReadInt(p.m_stride);
    in.ReadInt(block_format);
    const int64_t bytes = std::abs(int64_t{p.m_stride}) * block_height;
    // The writer describes the block by the image's own size: a block of
    // another size would be saved into a file that no longer reads.
    if (in.failed() || block_height < 0 || block_width != p.m_width || block_height != p.m_height ||
        static_cast<uint64_t>(bytes) > in.remaining()) {
        in.Fail();
        return false;
    }
    p.m_pixels.resize(static_cast<size_t>(bytes));
    in.ReadBytes(p.m_pixels.data(), p.m_pixels.size());
    return true;
}

void write_pictures(CWriteBuffer& out, const CPttn& piece) {
    // A picture without an image has no record; leaving it out of the count
    // keeps the file readable.
    out.WriteInt(static_cast<int32_t>(piece.m_arPictures.size()));
    for (const auto& list : piece.m_arPictures) {
        const auto shown = std::count_if(list.begin(), list.end(), [](const CPttnPicture& p) { return p.HasImage(); });
        out.WriteInt(static_cast<int32_t>(shown));
        for (const CPttnPicture& p : list)
            if (p.HasImage()) {
                write_picture(out, p);
                out.Flush();
            }
    }
}

void write_texts(CWriteBuffer& out, const CPttn& piece) {
    write_per_row(out, piece.m_arTexts, [&](const CTextItem& t) { write_text_item(out, t); });
}

void read_texts(CReadBuffer& in, CPttn& piece, int v) {
    read_per_row(in, piece.m_arTexts, 80, [&](CTextItem& t) {
        read_text_item(in, t);
        if (v < 102) {
            t.m_font.lfHeight *= 100;
            t.m_font.lfWidth *= 100;
        }
        return true;
    });
    if (piece.m_arTexts.empty())
        empty_per_row(piece.m_arTexts, piece.RowCount());
}

void write_aid_line(CWriteBuffer& out, const CPttnElement& e) {
    out.WriteInt(e.m_nType);
    if (e.m_nType == kAidLine)
        for (int k : {0, 1, 3, 2, 4})
            out.WriteInt(value_at(e.m_arRowAttrs[k], 0, 0));
    out.WriteInt(static_cast<int32_t>(e.m_listItems.size()));
    for (const CGradedItem& p : e.m_listItems) {
        out.WriteInt(value_at(p.m_arX, 0, 0));
        out.WriteInt(value_at(p.m_arY, 0, 0));
        out.WriteInt(point_attribute(p));
        out.WriteInt(point_sixth(p));
    }
}

bool read_aid_line(CReadBuffer& in, CPttnElement& e, int v) {
    int32_t type = 0;
    in.ReadInt(type);
    int32_t attrs[5] = {0, 0, 0, 0, 0};
    if (type != kAidLine) {
        attrs[3] = type == 4 ? 1 : 0;
    } else if (v >= 333) {
        for (int k : {0, 1, 3, 2})
            in.ReadInt(attrs[k]);
        if (v >= 340)
            in.ReadInt(attrs[4]);
    }
    e.m_nType = kAidLine;
    for (int k = 0; k < 5; ++k)
        e.m_arRowAttrs[k].assign(1, attrs[k]);
    int32_t k = 0;
    if (!in.ReadCount(k, 2 * kIntBytes + (v >= 358 ? 2 * kIntBytes : 0)))
        return false;
    e.m_listItems.reserve(static_cast<size_t>(k));
    for (int32_t i = 0; i < k; ++i) {
        int32_t x = 0, y = 0, attribute = -1, sixth = 0;
        in.ReadInt(x);
        in.ReadInt(y);
        if (v >= 358) {
            in.ReadInt(attribute);
            in.ReadInt(sixth);
        }
        CGradedItem p = line_point(x, y);
        p.m_arPointId.push_back(attribute);
        p.m_arSegCode.push_back(sixth);
        e.m_listItems.push_back(std::move(p));
    }
    return true;
}

void write_plain_line(CWriteBuffer& out, const CPttnElement& e) {
    out.WriteInt(e.m_nType);
    out.WriteInt(static_cast<int32_t>(e.m_listItems.size()));
    for (const CGradedItem& p : e.m_listItems) {
        out.WriteInt(value_at(p.m_arX, 0, 0));
        out.WriteInt(value_at(p.m_arY, 0, 0));
    }
}

bool read_plain_line(CReadBuffer& in, CPttnElement& e) {
    in.ReadInt(e.m_nType);
    int32_t k = 0;
    if (!in.ReadCount(k, 2 * kIntBytes))
        return false;
    e.m_listItems.reserve(static_cast<size_t>(k));
    for (int32_t i = 0; i < k; ++i) {
        int32_t x = 0, y = 0;
        in.ReadInt(x);
        in.ReadInt(y);
        e.m_listItems.push_back(line_point(x, y));
    }
    return true;
}

void write_dart(CWriteBuffer& out, const CPttnDart& d) {
    out.WriteInt(d.m_nKind);
    size_t vi = 0, pi = 0, li = 0;
    for (const CPttnDart::Run& run : CPttnDart::Layout(d.m_nKind))
        for (int i = 0; i < run.count; ++i)
            switch (run.field) {
            case CPttnDart::Field::Ints: out.WriteInt(vi < d.m_values.size() ? d.m_values[vi] : 0); ++vi; break;
            case CPttnDart::Field::Points: out.WritePoint(pi < d.m_points.size() ? d.m_points[pi] : CPoint()); ++pi; break;
            case CPttnDart::Field::Lists: write_point_list(out, li < d.m_lists.size() ? d.m_lists[li] : CPointList()); ++li; break;
            }
}

bool read_dart(CReadBuffer& in, CPttnDart& d, int v) {
    int32_t kind = 0;
    in.ReadInt(kind);
    if (!CPttnDart::IsKnownKind(kind))
        return false;
    d = CPttnDart(kind);
    const auto& layout = CPttnDart::Layout(kind);
    // Kinds 1 and 4 gained their closing two integers in 316.
    const size_t runs = (v < 316 && (kind == 1 || kind == 4)) ? layout.size() - 1 : layout.size();
    size_t vi = 0, pi = 0, li = 0;
    for (size_t r = 0; r < runs; ++r)
        for (int i = 0; i < layout[r].count; ++i)
            switch (layout[r].field) {
            case CPttnDart::Field::Ints: in.ReadInt(d.m_values[vi++]); break;
            case CPttnDart::Field::Points: in.ReadPoint(d.m_points[pi++]); break;
            case CPttnDart::Field::Lists: read_point_list(in, d.m_lists[li++]); break;
            }
    return true;
}

void write_pleat(CWriteBuffer& out, const CPttnPleat& p) {
    out.WriteInt(p.m_nKind);
    if (!CPttnPleat::IsKnownKind(p.m_nKind))
        return;
    // The last value is stored first.
    const CPttnPleat shape(p.m_nKind);
    const auto value = [&](size_t i) { return i < p.m_values.size() ? p.m_values[i] : 0; };
    out.WriteInt(value(shape.m_values.size() - 1));
    for (size_t i = 0; i + 1 < shape.m_values.size(); ++i)
        out.WriteInt(value(i));
    for (size_t i = 0; i < shape.m_points.size(); ++i)
        out.WritePoint(i < p.m_points.size() ? p.m_points[i] : CPoint());
    for (size_t i = 0; i < shape.m_lists.size(); ++i)
        write_point_list(out, i < p.m_lists.size() ? p.m_lists[i] : CPointList());
    for (size_t i = 0; i < shape.m_segments.size(); ++i) {
        const auto& segments = i < p.m_segments.size() ? p.m_segments[i] : std::vector<CPttnPleat::Segment>();
        out.WriteInt(static_cast<int32_t>(segments.size()));
        for (const auto& s : segments) {
            out.WritePoint(s.first);
            out.WritePoint(s.second);
        }
    }
}

bool read_pleat(CReadBuffer& in, CPttnPleat& p) {
    int32_t kind = 0;
    in.ReadInt(kind);
    if (!CPttnPleat::IsKnownKind(kind))
        return false;
    p = CPttnPleat(kind);
    in.ReadInt(p.m_values.back());
    for (size_t i = 0; i + 1 < p.m_values.size(); ++i)
        in.ReadInt(p.m_values[i]);
    for (CPoint& pt : p.m_points)
        in.ReadPoint(pt);
    for (CPointList& list : p.m_lists)
        read_point_list(in, list);
    for (auto& segments : p.m_segments) {
        int32_t n = 0;
        if (!in.ReadCount(n, 2 * kPointBytes))
            return false;
        segments.resize(static_cast<size_t>(n));
        for (auto& s : segments) {
            in.ReadPoint(s.first);
            in.ReadPoint(s.second);
        }
    }
    return true;
}

// The ring of a row's points (entry 0), without repeats of the point before
// and without closing repeats of the first point.
std::vector<CPoint> ring_of(const CPttnElement& row) {
    std::vector<CPoint> ring;
    for (const CGradedItem& p : row.m_listItems) {
        const CPoint q(value_at(p.m_arX, 0, 0), value_at(p.m_arY, 0, 0));
        if (ring.empty() || ring.back() != q)
            ring.push_back(q);
    }
    while (ring.size() > 1 && ring.back() == ring.front())
        ring.pop_back();
    return ring;
}

CPttnElement old_aid_line(const std::vector<CPoint>& points) {
    CPttnElement line(model::kElemGrainLine);
    for (const CPoint& p : points)
        line.m_listItems.push_back(line_point(p.x, p.y));
    return line;
}

// Old files kept the inner border of a piece as an inner row beside its
// outline; where the two part, the inner row becomes an auxiliary line.
void convert_old_inner_rows(CPttn& piece) {
    const size_t rows = std::min(piece.m_arOutline.size(), piece.m_listInnerRows.size());
    if (piece.m_arAidLines.size() < rows)
        piece.m_arAidLines.resize(rows);
    for (size_t r = 0; r < rows; ++r) {
        const std::vector<CPoint> outer = ring_of(piece.m_arOutline[r]);
        const std::vector<CPoint> inner = ring_of(*piece.m_listInnerRows[r]);
        if (inner.empty() || outer == inner)
            continue;
        const auto whole_inner = [&] {
            std::vector<CPoint> line = inner;
            line.push_back(inner.front());
            piece.m_arAidLines[r].push_back(old_aid_line(line));
        };
        size_t a = 0, b = 0;
        bool found = false;
        for (a = 0; a < outer.size() && !found; ++a) {
            const auto it = std::find(inner.begin(), inner.end(), outer[a]);
            if (it != inner.end()) {
                b = static_cast<size_t>(it - inner.begin());
                found = true;
                break;
            }
        }
        if (!found) {
            whole_inner();
            continue;
        }
        const size_t no = outer.size(), ni = inner.size();
        size_t back = 0, ahead = 0;
        while (back + 1 < ni && outer[(a + no - (back + 1) % no) % no] == inner[(b + ni - back - 1) % ni])
            ++back;
        while (back + ahead + 1 < ni && outer[(a + ahead + 1) % no] == inner[(b + ahead + 1) % ni])
            ++ahead;
        const size_t run = back + ahead + 1;
        if (run >= ni)
            continue;
        if (run == 1) {
            whole_inner();
            continue;
        }
        const size_t start = (b + ni - back) % ni;  // first point of the common run
        const size_t end = (b + ahead) % ni;        // its last point
        std::vector<CPoint> line;
        for (size_t i = end;; i = (i + 1) % ni) {
            line.push_back(inner[i]);
            if (i == start)
                break;
        }
        piece.m_arAidLines[r].push_back(old_aid_line(line));
    }
}

void write_element_lists(CWriteBuffer& out, const CPttn& piece) {
    write_elements(out, piece);
    write_outline_rows(out, piece);
    const auto arrays = [&](const auto& lists) {
        write_per_row(out, lists, [&](const CPointArrayObj& a) { write_point_array(out, a); });
    };
    arrays(piece.m_arSeamLines);
    write_per_row(out, piece.m_arContours, [&](const CPttnContour& c) { write_contour(out, c); });
    arrays(piece.m_arSeamLines2);
    arrays(piece.m_arQuiltLines);
    write_pictures(out, piece);
    write_texts(out, piece);
    write_per_row(out, piece.m_arAidLines, [&](const CPttnElement& e) { write_aid_line(out, e); });
    write_per_row(out, piece.m_arAidLines2, [&](const CPttnElement& e) { write_plain_line(out, e); });
    write_per_row(out, piece.m_arFillLines, [&](const CPttnElement& e) { write_plain_line(out, e); });
    write_per_row(out, piece.m_arDarts, [&](const CPttnDart& d) { write_dart(out, d); });
    write_per_row(out, piece.m_arPleats, [&](const CPttnPleat& p) { write_pleat(out, p); });
}

void read_element_lists(CReadBuffer& in, CPttn& piece, int v, const BodyReadState& state) {
    const int rows = piece.RowCount();
    read_elements(in, piece, v, state);
    read_outline_rows(in, piece, v);
    if (v >= 102 && v <= 122)
        read_old_inner_rows(in, piece, v);
    const auto arrays = [&](auto& lists) {
        read_per_row(in, lists, 2 * kIntBytes, [&](CPointArrayObj& a) { return read_point_array(in, a); });
    };
    if (v >= 300) {
        arrays(piece.m_arSeamLines);
        read_per_row(in, piece.m_arContours, 5 * kIntBytes, [&](CPttnContour& c) { return read_contour(in, c, v); });
        arrays(piece.m_arSeamLines2);
        arrays(piece.m_arQuiltLines);
    } else {
        empty_per_row(piece.m_arSeamLines, rows);
        empty_per_row(piece.m_arContours, rows);
        empty_per_row(piece.m_arSeamLines2, rows);
        empty_per_row(piece.m_arQuiltLines, rows);
    }
    if (v >= 339)
        read_per_row(in, piece.m_arPictures, 56, [&](CPttnPicture& p) { return read_picture(in, p); });
    else
        empty_per_row(piece.m_arPictures, rows);
    read_texts(in, piece, v);
    if (v >= 102)
        read_per_row(in, piece.m_arAidLines, 2 * kIntBytes, [&](CPttnElement& e) { return read_aid_line(in, e, v); });
    else
        empty_per_row(piece.m_arAidLines, rows);
    if (v >= 300)
        read_per_row(in, piece.m_arAidLines2, 2 * kIntBytes, [&](CPttnElement& e) { return read_plain_line(in, e); });
    else
        empty_per_row(piece.m_arAidLines2, rows);
    if (v >= 350)
        read_per_row(in, piece.m_arFillLines, 2 * kIntBytes, [&](CPttnElement& e) { return read_plain_line(in, e); });
    else
        empty_per_row(piece.m_arFillLines, rows);
    if (v >= 300)
        read_per_row(in, piece.m_arDarts, kIntBytes, [&](CPttnDart& d) { return read_dart(in, d, v); });
    else
        empty_per_row(piece.m_arDarts, rows);
    if (v >= 313)
        read_per_row(in, piece.m_arPleats, kIntBytes, [&](CPttnPleat& p) { return read_pleat(in, p); });
    else
        empty_per_row(piece.m_arPleats, rows);
    if (in.failed())
        return;
    if (v <= 101)
        piece.FreeRowLists();
    if (v <= 122)
        convert_old_inner_rows(piece);
}

// Grain line of the companion: entries per point C, point count K, then
// C pairs x, y per point.
void write_grain_line(CWriteBuffer& out, const CPttn& companion) {
    const CPttnElement* grain = companion.m_pGrainLine;
    if (!grain || grain->m_listItems.empty()) {
        out.WriteInt(0);
        out.WriteInt(0);
        return;
    }
    const int sizes = grain->m_listItems.back().SizeCount();
    if (sizes <= 0) {  // points without coordinates carry nothing
        out.WriteInt(0);
        out.WriteInt(0);
        return;
    }
    out.WriteInt(sizes);
    out.WriteInt(static_cast<int32_t>(grain->m_listItems.size()));
    for (const CGradedItem& p : grain->m_listItems)
        for (int s = 0; s < sizes; ++s) {
            out.WriteInt(value_at(p.m_arX, s, 0));
            out.WriteInt(value_at(p.m_arY, s, 0));
        }
}

void read_grain_line(CReadBuffer& in, CPttn& companion) {
    int32_t sizes = 0, points = 0;
    if (!in.ReadInt(sizes) || !in.ReadInt(points))
        return;
    if (sizes == 0 && points == 0)
        return;
    // The writer stores 0, 0 for no grain line and never one count without
    // the other: points without coordinates would be read without end.
    const size_t point_bytes = static_cast<size_t>(sizes < 0 ? 0 : sizes) * 2 * kIntBytes;
    if (sizes <= 0 || points <= 0 || static_cast<size_t>(points) > in.remaining() / point_bytes) {
        in.Fail();
        return;
    }
    CPttnElement* grain = companion.m_pGrainLine;
    if (!grain)
        grain = companion.AddElement(std::make_unique<CPttnElement>(model::kElemGrainLine));
    for (int32_t k = 0; k < points; ++k) {
        CGradedItem p;
        for (int32_t s = 0; s < sizes; ++s) {
            int32_t x = 0, y = 0;
            in.ReadInt(x);
            in.ReadInt(y);
            p.m_arX.push_back(x);
            p.m_arY.push_back(y);
        }
        grain->m_listItems.push_back(std::move(p));
    }
}

bool same_rows(const std::vector<CPttnElement>& a, const std::vector<CPttnElement>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t r = 0; r < a.size(); ++r) {
        const auto& pa = a[r].m_listItems;
        const auto& pb = b[r].m_listItems;
        if (pa.size() != pb.size())
            return false;
        for (size_t i = 0; i < pa.size(); ++i)
            if (value_at(pa[i].m_arCode, 0, 0) != value_at(pb[i].m_arCode, 0, 0) ||
                value_at(pa[i].m_arX, 0, 0) != value_at(pb[i].m_arX, 0, 0) ||
                value_at(pa[i].m_arY, 0, 0) != value_at(pb[i].m_arY, 0, 0))
                return false;
    }
    return true;
}

void copy_grain_line(const CPttn& piece, CPttn& companion) {
    if (piece.m_pGrainLine)
        companion.AddElement(std::make_unique<CPttnElement>(piece.m_pGrainLine->Clone(-1)));
}

}  // namespace

int CMarkerSet::IsGeometryCopyChanged(const CPttn& piece) {
    const CPttn* companion = piece.m_pSourcePttn.get();
    if (!companion)
        return 0;
    return same_rows(piece.m_arOutline, companion->m_arOutline) && same_rows(piece.m_arNetLine, companion->m_arNetLine)
               ? 0
               : 1;
}

void CMarkerSet::WritePttn(CWriteBuffer& out, CPttn& piece, const BodyWriteMode& mode) {
    out.WriteInt(piece.m_piece_id);
    out.WriteString(piece.m_strPttnName);
    out.WriteString(piece.m_strCode);
    out.WriteString(piece.m_strFabric);
    out.WriteString(piece.m_strFabricKind);
    out.WriteString(piece.m_further_text);
    out.WriteString(piece.m_strDescription);
    out.WriteInt(piece.m_nOrigOrder);
    out.WriteInt(piece.m_bFlipPermitted);
    out.WriteInt(piece.m_int_c);
    out.WriteInt(piece.m_int_d);
    out.WriteInt(piece.m_nPairKind);
    out.WriteDouble(piece.m_dMaxTilt);
    out.WriteInt(piece.RowCount());

    const CMarker* marker = mode.calc_running ? nullptr : FindMarkerByFabric(piece);
    std::vector<CPttn*> marker_pieces;
    if (marker && mode.piece_write_mode != 0)
        for (const auto& p : marker->m_placed)
            marker_pieces.push_back(p.get());
    const int32_t plies = marker ? marker->m_def.m_plies : 0;
    const CStyle* style = piece.m_pStyle;
    for (int r = 0; r < piece.RowCount(); ++r) {
        PttnRow& row = piece.m_rows[r];
        out.WriteInt(row.size_index);
        out.WriteString(row.name);
        out.WriteString(row.code);
        out.WriteString(row.description);
        out.WriteInt(row.per_set);
        if (mode.calc_running) {
            const bool known = style && row.size_index >= 0 &&
                               row.size_index < static_cast<int>(style->m_arLayQuantity.size());
            out.WriteInt(0);
            out.WriteInt(known ? style->m_arLayQuantity[row.size_index] * row.per_set : 0);
            out.WriteInt(row.unmirrored);
            out.WriteInt(row.mirrored);
        } else {
            const int32_t u = marker_pieces.empty() ? 0 : piece.CountPlacedUnmirrored(r, marker_pieces, plies);
            const int32_t m = marker_pieces.empty() ? 0 : piece.CountPlacedMirrored(r, marker_pieces, plies);
            out.WriteInt(row.placed);
            if (mode.piece_write_mode == 1) {
                out.WriteInt(0);
                out.WriteInt(u);
                out.WriteInt(m);
            } else {
                out.WriteInt(row.remaining);
                out.WriteInt(row.unmirrored);
                out.WriteInt(row.mirrored);
            }
            if (mode.piece_write_mode != 0) {
                row.unmirrored -= u;
                row.mirrored -= m;
            }
        }
        for (int32_t v : {row.buffer.left, row.buffer.right, row.buffer.top, row.buffer.bottom, row.buffer_sides,
                          row.rect_buffer, row.pair_kind, row.fold_mode, row.rotate_free, row.flip_allowed,
                          row.nest_last, row.locked, row.size_h})
            out.WriteInt(v);
        out.WriteDouble(row.size_value);
        for (int32_t v : {row.symmetric, row.cut_sym, row.cut_start, row.cut_end, row.cut_dir})
            out.WriteInt(v);
    }
    out.WriteDouble(piece.m_dZoomX);
    out.WriteDouble(piece.m_dZoomY);
    out.WriteDouble(piece.m_style_shrink_x);
    out.WriteDouble(piece.m_style_shrink_y);
    out.WriteInt(piece.m_bHasNetLine);
    out.WriteInt(piece.m_outline_variant);
    out.WriteInt(piece.m_int_g);

    write_element_lists(out, piece);

    const int changed = IsGeometryCopyChanged(piece);
    out.WriteInt(changed);
    if (changed) {
        write_outline_rows(out, *piece.m_pSourcePttn);
        write_grain_line(out, *piece.m_pSourcePttn);
    }
}

namespace {

void read_row(CReadBuffer& in, PttnRow& row, int v, int32_t old_per_set) {
    in.ReadInt(row.size_index);
    in.ReadString(row.name);
    in.ReadString(row.code);
    in.ReadString(row.description);
    if (v >= 338)
        in.ReadInt(row.per_set);
    else
        row.per_set = old_per_set;
    in.ReadInt(row.placed);
    in.ReadInt(row.remaining);
    if (v >= 108) {
        in.ReadInt(row.unmirrored);
        in.ReadInt(row.mirrored);
    } else {
        row.unmirrored = (row.placed + row.remaining + 1) / 2;
        row.mirrored = row.placed + row.remaining - row.unmirrored;
    }
    if (v >= 127) {
        for (int32_t* side : {&row.buffer.left, &row.buffer.right, &row.buffer.top, &row.buffer.bottom})
            in.ReadInt(*side);
    } else if (v >= 117) {
        int32_t d = 0;
        in.ReadInt(d);
        d = std::max(d, 0);
        row.buffer = CRect(d, d, d, d);
    } else {
        row.buffer = CRect();
    }
    if (v >= 117)
        in.ReadInt(row.buffer_sides);
    else
        row.buffer_sides = 15;
    if (v >= 210)
        in.ReadInt(row.rect_buffer);
    else
        row.rect_buffer = 0;
    in.ReadInt(row.pair_kind);
    in.ReadInt(row.fold_mode);
    if (v <= 106)
        row.fold_mode = 0;
    for (int32_t* f : {&row.rotate_free, &row.flip_allowed, &row.nest_last, &row.locked})
        in.ReadInt(*f);
    if (v >= 208)
        in.ReadInt(row.size_h);
    else
        row.size_h = 0;
    if (v < 114)
        in.Skip(2 * kIntBytes);
    if (v < 124)
        in.Skip(8 + kIntBytes);
    in.ReadDouble(row.size_value);

    row.symmetric = 0;
    row.cut_sym = 0;
    row.cut_start = -1;
    row.cut_end = -1;
    row.cut_dir = 1;
    if (v == 323) {
        in.Skip(3 * kIntBytes);
    } else if (v == 324) {
        in.ReadInt(row.symmetric);
        in.ReadInt(row.cut_start);
        in.ReadInt(row.cut_end);
        in.ReadInt(row.cut_start);
        in.ReadInt(row.cut_dir);
    } else if (v >= 325 && v <= 340) {
        in.ReadInt(row.symmetric);
        in.ReadInt(row.cut_start);
        in.ReadInt(row.cut_end);
        in.ReadInt(row.cut_dir);
    } else if (v >= 341) {
        for (int32_t* f : {&row.symmetric, &row.cut_sym, &row.cut_start, &row.cut_end, &row.cut_dir})
            in.ReadInt(*f);
    }
}

double stored_shrinkage_to_compensation(double r) { return (1.0 / (1.0 - r / 100.0) - 1.0) * 100.0; }

}  // namespace

void CMarkerSet::ReadPttn(CReadBuffer& in, CPttn& piece, CMarker* marker, int old_copies,
                          const BodyReadState& state) {
    const int v = m_version;
    if (v >= 327)
        in.ReadInt(piece.m_piece_id);
    in.ReadString(piece.m_strPttnName);
    in.ReadString(piece.m_strCode);
    in.ReadString(piece.m_strFabric);
    if (v >= 204)
        in.ReadString(piece.m_strFabricKind);
    if (v >= 200)
        in.ReadString(piece.m_further_text);
    in.ReadString(piece.m_strDescription);
    if (v >= 200)
        in.ReadInt(piece.m_nOrigOrder);
    if (v >= 337)
        in.ReadInt(piece.m_bFlipPermitted);
    if (v >= 205) {
        in.ReadInt(piece.m_int_c);
        in.ReadInt(piece.m_int_d);
    }
    int32_t old_per_set = 1;
    if (v < 338)
        in.ReadInt(old_per_set);
    in.ReadInt(piece.m_nPairKind);
    if (v >= 213)
        in.ReadDouble(piece.m_dMaxTilt);
    else
        piece.m_dMaxTilt = 0.0;
    int32_t rows = 0;
    if (!in.ReadCount(rows, kRowBytes))
        return;
    piece.SetRowCount(rows);
    for (PttnRow& row : piece.m_rows) {
        read_row(in, row, v, old_per_set);
        if (in.failed())
            return;
    }

    if (v >= 124) {
        in.ReadDouble(piece.m_dZoomX);
        in.ReadDouble(piece.m_dZoomY);
    } else if (v >= 109) {
        double rx = 0, ry = 0;
        in.ReadDouble(rx);
        in.ReadDouble(ry);
        piece.m_dZoomX = stored_shrinkage_to_compensation(rx);
        piece.m_dZoomY = stored_shrinkage_to_compensation(ry);
    } else {
        piece.m_dZoomX = piece.m_dZoomY = 0.0;
    }
    if (v >= 128) {
        in.ReadDouble(piece.m_style_shrink_x);
        in.ReadDouble(piece.m_style_shrink_y);
    } else {
        piece.m_style_shrink_x = piece.m_style_shrink_y = 0.0;
    }
    if (v <= 206) {
        piece.m_dZoomX = ((piece.m_dZoomX + 100.0) / (100.0 - piece.m_style_shrink_x) - 1.0) * 100.0;
        piece.m_dZoomY = ((piece.m_dZoomY + 100.0) / (100.0 - piece.m_style_shrink_y) - 1.0) * 100.0;
    }
    if (v >= 300) {
        in.ReadInt(piece.m_bHasNetLine);
        in.ReadInt(piece.m_outline_variant);
    } else {
        piece.m_bHasNetLine = 0;
    }
    if (v >= 119)
        in.ReadInt(piece.m_int_g);
    else
        piece.m_int_g = 0;

    read_element_lists(in, piece, v, state);
    if (in.failed())
        return;

    // The companion: from 2.01 a flag says whether it is stored; between
    // 1.09 and 2.00 it always is, and older files rebuild it from the piece.
    // Files of one marker before 2.01 also keep the piece's placed copies here.
    auto companion = std::make_unique<CPttn>();
    bool stored = false;
    if (v >= 201) {
        int32_t flag = 0;
        in.ReadInt(flag);
        stored = flag == 1;
    } else {
        if (v < 110 && old_copies && marker)
            ReadOldPlacedCopies(in, piece, *marker);
        stored = v >= 109;
    }
    if (stored) {
        if (v == 109) {
            read_elements(in, *companion, v, state);
            read_outline_rows(in, *companion, v);
            if (v <= 122)
                read_old_inner_rows(in, *companion, v);
            read_texts(in, *companion, v);
            if (v >= 102)
                read_per_row(in, companion->m_arAidLines, 2 * kIntBytes,
                             [&](CPttnElement& e) { return read_aid_line(in, e, v); });
            if (companion->m_pGrainLine)
                companion->RemoveElement(companion->m_pGrainLine);
            copy_grain_line(piece, *companion);
        } else {
            read_outline_rows(in, *companion, v);
            if (v <= 122)
                read_old_inner_rows(in, *companion, v);
            if (v >= 203)
                read_grain_line(in, *companion);
            else
                copy_grain_line(piece, *companion);
        }
        piece.m_pSourcePttn = std::move(companion);
    } else {
        piece.RebuildRowElements(-1, 1);
    }
    piece.m_pSourcePttn->m_pStyle = piece.m_pStyle;
    piece.m_pSourcePttn->SetRowCount(rows);
    if (v == 109 && (piece.m_dZoomX != 0.0 || piece.m_dZoomY != 0.0)) {
        // The stored companion is at natural size; the piece carries its compensation.
        CPttn& c = *piece.m_pSourcePttn;
        for (auto* lines : {&c.m_arOutline, &c.m_arNetLine})
            for (size_t r = 0; r < lines->size(); ++r) {
                const double angle = piece.GetGrainAngle(static_cast<int>(r));
                for (CGradedItem& p : (*lines)[r].m_listItems)
                    for (int s = 0; s < p.SizeCount(); ++s) {
                        const CPoint q = model::ApplyShrinkageToPoint(p.m_arX[s], CGradedItem::At(p.m_arY, s), angle,
                                                                      0.0, 0.0, piece.m_dZoomX, piece.m_dZoomY);
                        p.m_arX[s] = q.x;
                        if (s < static_cast<int>(p.m_arY.size()))
                            p.m_arY[s] = q.y;
                    }
            }
    }
    if (v >= 110 && v <= 200 && old_copies && marker)
        ReadOldPlacedCopies(in, piece, *marker);
}
