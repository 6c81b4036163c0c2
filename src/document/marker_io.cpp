#include "document/marker_io.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace document {

void write_points(CWriteBuffer& out, const std::vector<CPoint>& points) {
    out.WriteInt(static_cast<int32_t>(points.size()));
    for (const CPoint& p : points)
        out.WritePoint(p);
}

void read_points(CReadBuffer& in, std::vector<CPoint>& points) {
    int32_t n = 0;
    points.clear();
    if (!in.ReadCount(n, kPointBytes))
        return;
    points.resize(static_cast<size_t>(n));
    for (CPoint& p : points)
        in.ReadPoint(p);
}

void write_point_list(CWriteBuffer& out, const CPointList& points) {
    out.WriteInt(static_cast<int32_t>(points.GetCount()));
    for (const CPoint& p : points)
        out.WritePoint(p);
}

void read_point_list(CReadBuffer& in, CPointList& points) {
    std::vector<CPoint> v;
    read_points(in, v);
    points = CPointList(v);
}

void write_graded_full(CWriteBuffer& out, const CGradedItem& item) {
    const int sizes = item.SizeCount();
    out.WriteInt(sizes);
    for (int s = 0; s < sizes; ++s) {
        out.WriteInt(CGradedItem::At(item.m_arCode, s));
        out.WriteInt(item.m_arX[s]);
        out.WriteInt(CGradedItem::At(item.m_arY, s));
    }
}

void read_size_entry(CReadBuffer& in, CGradedItem& item) {
    int32_t code = 0, x = 0, y = 0;
    in.ReadInt(code);
    in.ReadInt(x);
    in.ReadInt(y);
    item.AddSize(code, x, y);
}

void read_graded_full(CReadBuffer& in, CGradedItem& item) {
    int32_t sizes = 0;
    if (!in.ReadCount(sizes, 3 * kIntBytes))
        return;
    for (model::RowValues* list : {&item.m_arCode, &item.m_arX, &item.m_arY})
        list->reserve(list->size() + static_cast<size_t>(sizes));
    for (int32_t s = 0; s < sizes; ++s)
        read_size_entry(in, item);
}

void write_text_item(CWriteBuffer& out, const CTextItem& text) {
    out.WriteInt(text.m_x);
    out.WriteInt(text.m_y);
    out.WriteDouble(text.m_angle);
    out.WriteString(text.m_text);
    const LogFont& f = text.m_font;
    for (int32_t v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
        out.WriteInt(v);
    for (uint8_t b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                      f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
        out.WriteChar(static_cast<char>(b));
    char face[32] = {};
    const std::string gbk = platform::utf8_to_gbk(f.lfFaceName);
    std::memcpy(face, gbk.data(), std::min<size_t>(gbk.size(), 31));
    out.WriteBytes(face, sizeof face);
}

void read_text_item(CReadBuffer& in, CTextItem& text) {
    in.ReadInt(text.m_x);
    in.ReadInt(text.m_y);
    in.ReadDouble(text.m_angle);
    in.ReadString(text.m_text);
    LogFont& f = text.m_font;
    for (int32_t* v : {&f.lfHeight, &f.lfWidth, &f.lfEscapement, &f.lfOrientation, &f.lfWeight})
        in.ReadInt(*v);
    for (uint8_t* b : {&f.lfItalic, &f.lfUnderline, &f.lfStrikeOut, &f.lfCharSet, &f.lfOutPrecision,
                       &f.lfClipPrecision, &f.lfQuality, &f.lfPitchAndFamily}) {
        char c = 0;
        in.ReadChar(c);
        *b = static_cast<uint8_t>(c);
    }
    char face[33] = {};
    in.ReadBytes(face, 32);
    f.lfFaceName = platform::gbk_to_utf8(std::string_view(face));
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

}  // namespace

DateTime date_time_from_seconds(int64_t seconds) {
    if (seconds == 0)
        return {};
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t y = 0, m = 0, d = 0;
    civil_from_days(days, y, m, d);
    DateTime t;
    t.year = static_cast<int16_t>(y);
    t.month = static_cast<int16_t>(m);
    t.day = static_cast<int16_t>(d);
    t.day_of_week = static_cast<int16_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    t.hour = static_cast<int16_t>(rest / 3600);
    t.minute = static_cast<int16_t>(rest / 60 % 60);
    t.second = static_cast<int16_t>(rest % 60);
    return t;
}

int64_t seconds_from_date_time(const DateTime& t) {
    if (t == DateTime{})
        return 0;
    return days_from_civil(t.year, t.month, t.day) * 86400 + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 +
           t.second;
}

}  // namespace document
