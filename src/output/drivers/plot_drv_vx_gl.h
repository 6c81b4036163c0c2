#pragma once
// The program's own plot file: binary records in 1/40 mm assembled in a ring,
// cut into scrambled 256-byte blocks (see vx_gl_format.h). Pictures travel in
// the same file as raster records holding a ZIP archive of their pixels.
#include <array>
#include <cstdint>
#include <string_view>

#include "output/plot_driver.h"

class CPlotDrv_HPGL_VX_GL : public CPlotDriver {
public:
    CPlotDrv_HPGL_VX_GL(output::OutputSink* file, const output::DriverHost* job);
    int PlotsElementMarks() const override { return 1; }
    void SetPen(int pen, int line_type, double width, double dash) override;
    void SetPenAgain(int pen, int line_type, double width, double dash) override;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void DefinePenColor(int, COLORREF) override {}
    void BeginPlot(int width, int height, int pen) override;
    void SetOriginPt(std::int32_t value) override;
    void EndPage() override;
    int BeginPage(int width, int height, int pen) override;
    void SetOption(int value) override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void AddPoint(int x, int y, int kind, int subkind, double angle) override;
    double GetUnitsPerMm() const override { return 40.0; }
    // A raster whose pixels or archive would not fit the record's 32-bit
    // length is left out and reported through status().
    void PutImage(const output::PlotImage& image) override;

    // Writes every whole block pending; with the pad flag set, first pads the
    // pending bytes with zeros to a whole payload.
    void FlushBlocks();

private:
    static constexpr std::size_t kRingSize = 10240;

    void put(std::uint8_t byte);
    void PutInt(std::int32_t value);
    std::size_t pending() const { return (m_nWrite + kRingSize - m_nRead) % kRingSize; }
    void record(std::uint8_t opcode);  // a record without fields, then a flush
    void point_record(std::uint8_t opcode, int x, int y);
    void pen_record(int device_pen, int line_type);
    void end_page(bool padded);

    std::array<std::uint8_t, kRingSize> m_ring{};
    std::size_t m_nWrite = 0;
    std::size_t m_nRead = 0;
    bool m_bFirstBlock = true;
    bool m_bPad = false;
};
