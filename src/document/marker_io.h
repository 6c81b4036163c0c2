#pragma once
// Record shapes shared by the readers and writers of the marker file.
#include <cstdint>
#include <vector>

#include "document/date_time.h"
#include "document/write_buffer.h"
#include "geometry/point.h"
#include "geometry/point_list.h"
#include "model/graded_item.h"
#include "model/text_item.h"

namespace document {

// Smallest stored size of records, used to refuse counts the bytes left
// cannot hold before anything is allocated for them.
inline constexpr size_t kIntBytes = 4;
inline constexpr size_t kPointBytes = 8;

// Point list: an integer n, then n points.
void write_points(CWriteBuffer& out, const std::vector<CPoint>& points);
void read_points(CReadBuffer& in, std::vector<CPoint>& points);
void write_point_list(CWriteBuffer& out, const CPointList& points);
void read_point_list(CReadBuffer& in, CPointList& points);

// Graded point, full form: size count S, then S triples code, x, y; one
// triple is a size entry.
void read_size_entry(CReadBuffer& in, CGradedItem& item);
void write_graded_full(CWriteBuffer& out, const CGradedItem& item);
void read_graded_full(CReadBuffer& in, CGradedItem& item);

// A text record: x, y, a double, the text and a 60-byte LOGFONTA.
void write_text_item(CWriteBuffer& out, const CTextItem& text);
void read_text_item(CReadBuffer& in, CTextItem& text);

// The style's modification time is kept as seconds since 1970 of the local
// calendar; the file keeps the calendar fields.
DateTime date_time_from_seconds(int64_t seconds);
int64_t seconds_from_date_time(const DateTime& t);

}  // namespace document
