#include "styleio/read_context.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "geometry/rounding.h"

namespace styleio::detail {

ReadContext::ReadContext(ByteCursor& cursor, CStyle& target, const ReadOptions& opts)
    : in(cursor), style(target), options(opts) {}

void ReadContext::charge(size_t cells) {
    if (!in.charge(cells, ByteCursor::kCellBytes))
        damaged("the file's counts need far more memory than its size allows");
}

int32_t ReadContext::pref_units(double hundredths) const {
    return geometry::RoundToInt(style.m_nResolution * hundredths / 100.0);
}

void ReadContext::damaged(const std::string& why) const {
    throw Refusal{kMsgIncomplete, why + " (byte " + std::to_string(in.pos()) + ")"};
}

int32_t read_resolution(ReadContext& ctx) {
    const int32_t resolution = ctx.in.i32();
    if (resolution <= 0)
        ctx.damaged("resolution " + std::to_string(resolution));
    ctx.style.m_nResolution = resolution;
    return resolution;
}

void read_int_texts(ReadContext& ctx) {
    ctx.style.m_strOrderNo = ctx.in.int_text();
    ctx.style.m_strName = ctx.in.int_text();
    ctx.style.m_strCustomer = ctx.in.int_text();
    ctx.style.m_fifth_text = ctx.in.int_text();
    if (ctx.version >= 116)
        ctx.in.int_text();
}

double shrink_compensation(double percent) {
    if (!(percent < 100.0))
        return 0.0;
    return percent * 100.0 / (100.0 - percent);
}

bool keeps_plan_counts(const ReadOptions& options, const std::string& fabric) {
    return options.plan_state != 0 || fabric == options.plan_fabric;
}

void init_sizes(ReadContext& ctx, int32_t n) {
    ctx.charge_rows(static_cast<size_t>(n));
    CStyle& style = ctx.style;
    style.SetSizeCount(n);
    style.m_arSizeNames.clear();
    style.m_size_texts2.clear();
    std::fill(style.m_arSets.begin(), style.m_arSets.end(), ctx.options.init_size_count);
    std::fill(style.m_arReverseSets.begin(), style.m_arReverseSets.end(), 0);
    style.m_arStripeMarks.clear();
    style.m_arStripeGroups.clear();
    style.m_arStripeMarks.resize(static_cast<size_t>(n));
    style.m_arStripeGroups.resize(static_cast<size_t>(n));
}

void init_row_lists(CPttn& piece, int rows) {
    const size_t n = rows < 0 ? 0 : static_cast<size_t>(rows);
    piece.m_arAidLines.assign(n, {});
    piece.m_arAidLines2.assign(n, {});
    piece.m_arFillLines.assign(n, {});
    piece.m_arDarts.assign(n, {});
    piece.m_arPleats.assign(n, {});
    piece.m_arContours.assign(n, {});
    piece.m_arSeamLines.assign(n, {});
    piece.m_arSeamLines2.assign(n, {});
    piece.m_arQuiltLines.assign(n, {});
    piece.m_arPictures.assign(n, {});
    piece.m_arTexts.assign(n, {});
}

CGradedItem per_row_item(ReadContext& ctx, int row, int32_t code, int32_t x, int32_t y) {
    const size_t n = static_cast<size_t>(ctx.sizes());
    ctx.charge(3 * n);
    CGradedItem item;
    item.m_arCode.assign(n, 0);
    item.m_arX.assign(n, 0);
    item.m_arY.assign(n, 0);
    if (row >= 0 && static_cast<size_t>(row) < n) {
        item.m_arCode[static_cast<size_t>(row)] = code;
        item.m_arX[static_cast<size_t>(row)] = x;
        item.m_arY[static_cast<size_t>(row)] = y;
    }
    return item;
}

std::unique_ptr<CPttnElement> row_element(ReadContext& ctx, int32_t type, int row) {
    const int rows = ctx.sizes();
    ctx.charge(10 * static_cast<size_t>(rows));
    auto e = std::make_unique<CPttnElement>(type);
    e->ResizeRows(rows);
    std::fill(e->m_arInSize.begin(), e->m_arInSize.end(), 0);
    if (row >= 0 && row < rows)
        e->m_arInSize[static_cast<size_t>(row)] = 1;
    return e;
}

int32_t rounded_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return geometry::RoundToInt(std::hypot(dx, dy));
}

LogFont read_log_font_fields(ByteCursor& in) {
    LogFont f;
    f.lfHeight = in.i32();
    f.lfWidth = in.i32();
    // Turning a piece lowers both angles; the coordinates' bound keeps that in 32 bits.
    f.lfEscapement = in.coord();
    f.lfOrientation = in.coord();
    f.lfWeight = in.i32();
    f.lfItalic = in.u8();
    f.lfUnderline = in.u8();
    f.lfStrikeOut = in.u8();
    f.lfCharSet = in.u8();
    f.lfOutPrecision = in.u8();
    f.lfClipPrecision = in.u8();
    f.lfQuality = in.u8();
    f.lfPitchAndFamily = in.u8();
    return f;
}

bool file_write_time(const std::filesystem::path& path, std::time_t& out) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec)
        return false;
    out = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    return true;
}

int64_t local_seconds(std::time_t t) {
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    return static_cast<int64_t>(timegm(&local));
}

}  // namespace styleio::detail
