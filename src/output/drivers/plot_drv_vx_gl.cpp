#include "output/drivers/plot_drv_vx_gl.h"

#include <limits>
#include <string>

#include "output/drivers/vx_gl_format.h"
#include "platform/zip_memory.h"

namespace vx = output::vx_gl;

CPlotDrv_HPGL_VX_GL::CPlotDrv_HPGL_VX_GL(output::OutputSink* file, const output::DriverHost* job)
    : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_HPGL_VX_GL::put(std::uint8_t byte) {
    m_ring[m_nWrite] = byte;
    m_nWrite = (m_nWrite + 1) % kRingSize;
}

void CPlotDrv_HPGL_VX_GL::PutInt(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        put(static_cast<std::uint8_t>(bits >> shift));
}

void CPlotDrv_HPGL_VX_GL::FlushBlocks() {
    if (m_bPad) {
        const std::size_t r = pending() % vx::kPayloadSize;
        for (std::size_t i = r; i < vx::kPayloadSize; ++i)
            put(0);
        m_bPad = false;
    }
    while (pending() >= vx::kPayloadSize) {
        std::array<std::uint8_t, vx::kBlockSize> block{};
        unsigned first = 0;
        unsigned later = 0;
        unsigned total = 0;
        for (std::size_t i = 0; i < vx::kPayloadSize; ++i) {
            const std::uint8_t b = m_ring[m_nRead];
            m_nRead = (m_nRead + 1) % kRingSize;
            block[2 + i] = b;
            if (i < vx::kFirstBlockSpan)
                first += b;
            if (i < vx::kLaterBlockSpan)
                later += b;
            total += b;
        }
        const unsigned key = m_bFirstBlock ? first : later;
        block[0] = static_cast<std::uint8_t>(key & 0xFF);
        block[1] = static_cast<std::uint8_t>(key >> 8);
        for (std::size_t j = 2; j < 2 + vx::kPayloadSize; ++j)
            block[j] ^= block[j % 2] ^ (j % 2 == 0 ? vx::kEvenMask : vx::kOddMask);
        const unsigned check = (total ^ vx::kCheckMask) & 0xFFFF;
        block[254] = static_cast<std::uint8_t>(check >> 8);
        block[255] = static_cast<std::uint8_t>(check & 0xFF);
        block[0] ^= block[254];
        block[1] ^= block[255];
        write(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
        m_bFirstBlock = false;
    }
}

void CPlotDrv_HPGL_VX_GL::record(std::uint8_t opcode) {
    put(opcode);
    FlushBlocks();
}

void CPlotDrv_HPGL_VX_GL::point_record(std::uint8_t opcode, int x, int y) {
    put(opcode);
    PutInt(x);
    PutInt(y);
    FlushBlocks();
}

void CPlotDrv_HPGL_VX_GL::pen_record(int device_pen, int line_type) {
    put(vx::kPen);
    put(static_cast<std::uint8_t>(device_pen));
    FlushBlocks();
    put(vx::kLineType);
    put(static_cast<std::uint8_t>(static_cast<std::uint8_t>(line_type) ^ vx::kLineTypeMask));
    FlushBlocks();
}

void CPlotDrv_HPGL_VX_GL::SetPen(int, int line_type, double, double) {
    if (m_pen != 4 || m_line_type != 0) {
        m_pen = 4;
        m_line_type = 0;
        pen_record(4, line_type);
    }
    m_pen_set = 1;
}

void CPlotDrv_HPGL_VX_GL::SetPenAgain(int, int line_type, double, double) {
    if (m_pen != 3 || m_line_type != 0) {
        m_pen = 3;
        m_line_type = 0;
        pen_record(3, line_type);
    }
    m_pen_set = 1;
}

void CPlotDrv_HPGL_VX_GL::SelectPen(int pen, int line_type, double width, double dash) {
    const int device_pen = pen == 2 ? 2 : 1;
    if (device_pen != m_pen) {
        put(vx::kPen);
        put(static_cast<std::uint8_t>(device_pen));
        FlushBlocks();
    }
    if (device_pen != m_pen || line_type != m_line_type || dash != m_dash_length) {
        put(vx::kLineType);
        put(static_cast<std::uint8_t>(static_cast<std::uint8_t>(line_type) ^ vx::kLineTypeMask));
        FlushBlocks();
    }
    CPlotDriver::SelectPen(device_pen, line_type, width, dash);
}

void CPlotDrv_HPGL_VX_GL::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    std::string header(reinterpret_cast<const char*>(vx::kMagic), sizeof vx::kMagic);
    header.append(vx::kTitle, sizeof vx::kTitle - 1);
    write(header);
    record(vx::kBeginPage);
}

int CPlotDrv_HPGL_VX_GL::BeginPage(int width, int height, int pen) {
    const int page = CPlotDriver::BeginPage(width, height, pen);
    record(vx::kBeginPage);
    put(vx::kPen);
    put(1);
    FlushBlocks();
    point_record(vx::kMove, 0, 0);
    return page;
}

void CPlotDrv_HPGL_VX_GL::end_page(bool padded) {
    put(vx::kEndPage);
    m_bPad = padded;
    FlushBlocks();
}

void CPlotDrv_HPGL_VX_GL::EndPage() { end_page(true); }
void CPlotDrv_HPGL_VX_GL::SetOriginPt(std::int32_t) { end_page(false); }
void CPlotDrv_HPGL_VX_GL::SetOption(int) { end_page(false); }
void CPlotDrv_HPGL_VX_GL::EndPlot() { end_page(false); }
void CPlotDrv_HPGL_VX_GL::MoveTo(int x, int y) { point_record(vx::kMove, x, y); }
void CPlotDrv_HPGL_VX_GL::LineTo(int x, int y) { point_record(vx::kDraw, x, y); }

void CPlotDrv_HPGL_VX_GL::AddPoint(int x, int y, int kind, int, double angle) {
    put(vx::kPoint);
    PutInt(x);
    PutInt(y);
    PutInt(kind);
    PutInt(RoundToIntSat(angle * 100.0));
    FlushBlocks();
}

void CPlotDrv_HPGL_VX_GL::PutImage(const output::PlotImage& image) {
    constexpr auto kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // Sized in 64 bits: the product of two plausible ints can pass 2^31.
    if (image.height < 0 || image.stride < 0 || (image.pixels == nullptr && image.height > 0 && image.stride > 0)) {
        fail(platform::Status::error(output::kMsgPictureNotPlotted, "raster without pixels"));
        return;
    }
    const std::uint64_t raster_bytes = std::uint64_t(image.height) * std::uint64_t(image.stride);
    if (raster_bytes > kLimit) {
        fail(platform::Status::error(output::kMsgPictureNotPlotted, std::to_string(raster_bytes) + " bytes"));
        return;
    }
    // The archive is built before anything is written, so a refused picture
    // leaves no half record behind.
    const auto archive = platform::zip_buffer_to_memory(
        std::string_view(reinterpret_cast<const char*>(image.pixels), static_cast<std::size_t>(raster_bytes)));
    if (!archive) {
        fail(archive.status());
        return;
    }
    if (archive->size() > kLimit) {
        fail(platform::Status::error(output::kMsgPictureNotPlotted, std::to_string(archive->size()) + " bytes packed"));
        return;
    }
    put(vx::kRaster);
    for (const CPoint& corner : image.corners) {
        PutInt(corner.x);
        PutInt(corner.y);
    }
    PutInt(image.flag);
    PutInt(static_cast<std::int32_t>(image.colour));
    PutInt(image.width);
    PutInt(image.height);
    PutInt(image.stride);
    PutInt(image.pixel_format);
    FlushBlocks();
    PutInt(static_cast<std::int32_t>(archive->size()));
    FlushBlocks();
    for (char c : *archive) {
        put(static_cast<std::uint8_t>(c));
        if (m_nWrite > kRingSize / 2)
            FlushBlocks();
    }
    FlushBlocks();
}
