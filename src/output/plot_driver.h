#pragma once
// The base of every plotter and cutting-machine driver. Coordinates arrive in
// device units relative to the current page with y growing upwards from the
// page's bottom edge; pen widths and dash lengths are millimetres.
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "geometry/point.h"
#include "output/output_file.h"
#include "platform/log_font.h"
#include "platform/result.h"

namespace output {

using COLORREF = std::uint32_t;  // 0x00BBGGRR

// A picture the device's file cannot carry; it is left out of the plot.
inline constexpr int kMsgPictureNotPlotted = 61805;

// The text font a job hands to drivers that draw text themselves: height and
// width in device units (0 width: as high as wide), escapement in tenths of a degree.
// The font of texts the device draws itself is the program's one font record.
using PlotTextFont = platform::LogFont;

// A raster block for the drivers that plot pictures: the four corners in page
// coordinates, then what the picture output passes through unchanged.
struct PlotImage {
    std::array<CPoint, 4> corners{};
    int flag = 0;
    COLORREF colour = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    int pixel_format = 0;
    const std::uint8_t* pixels = nullptr;  // not owned
};

// What a driver may ask of the job that owns it.
class DriverHost {
public:
    virtual ~DriverHost() = default;
    // Length-correction factors along input x and y (1.0 = exact).
    virtual void GetCorrectionFactors(double* fx, double* fy) const = 0;
    // The whole plot's extent along device x, in device units.
    virtual int total_width() const = 0;
    virtual PlotTextFont text_font() const = 0;
};

// A text as a device prints it: GBK bytes without control characters, which
// would end a label early or start a device command.
std::string device_text_bytes(std::string_view utf8);

// Forms one command from pieces, written in one go: texts verbatim, integers
// as "%d", doubles as "%f" (six decimals). Locale-free.
class Command {
public:
    Command& operator<<(std::string_view text) {
        m_bytes.append(text);
        return *this;
    }
    Command& operator<<(char c) {
        m_bytes.push_back(c);
        return *this;
    }
    template <typename T>
        requires std::is_integral_v<T>
    Command& operator<<(T value) {
        char digits[24];
        m_bytes.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        return *this;
    }
    Command& operator<<(double value);
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

}  // namespace output

class CPlotDriver {
public:
    using COLORREF = output::COLORREF;

    // Neither pointer is owned; the job outlives its driver.
    CPlotDriver(output::OutputSink* file, const output::DriverHost* job);
    CPlotDriver(const CPlotDriver&) = delete;
    CPlotDriver& operator=(const CPlotDriver&) = delete;
    virtual ~CPlotDriver();

    virtual int IsCutter() const { return 0; }
    virtual std::string GetDialectName() const { return {}; }
    virtual int MergesPens() const { return 0; }
    virtual int PlotsElementMarks() const { return 0; }
    // Pen modes 1 (cut tool) and 2 (second tool); SelectPen is mode 0.
    virtual void SetPen(int pen, int line_type, double width, double dash);
    virtual void SetPenAgain(int pen, int line_type, double width, double dash);
    virtual void SelectPen(int pen, int line_type, double width, double dash);
    virtual void DefinePenColor(int pen, COLORREF colour);
    virtual void BeginPlot(int width, int height, int pen);
    virtual void SetOrigin(int x, int y, int flag);
    // Two signed 16-bit coordinates in one value: x low, y high.
    virtual void SetOriginPt(std::int32_t value);
    virtual void EndPage() {}
    virtual int BeginPage(int width, int height, int pen);
    virtual void SetPosition(int x, int y, int flag);
    virtual void SetOption(int value);
    virtual void EndPlot() {}
    virtual void FlushPiece() {}
    virtual void MoveTo(int, int) {}
    virtual void LineTo(int, int) {}
    // UTF-8 text drawn by the device's own font.
    virtual void Text(int, int, const std::string&) {}
    // A marked point (drill hole, button): kind, subkind and the angle in degrees.
    virtual void AddPoint(int, int, int, int, double) {}
    virtual void AddNotch(int, const std::array<CPoint, 6>&) {}
    virtual double GetUnitsPerMm() const { return 0.0; }
    virtual void AddPieceText(int, int, const std::string&) {}
    virtual void SetPieceOffset(int, int) {}
    virtual void SetPieceNumber(int) {}
    virtual void EndPiece() {}
    virtual void PutImage(const output::PlotImage&) {}

    void SetPageRange(int first, int last);
    void SetPageSize(int width, int height);
    void SetPageGrid(int across, int down);
    // Line 14 of the plot settings; the plotters read it as "pause after each page".
    void SetDeviceOption(int value) { m_device_option = value; }
    // 1 and the colour when pen > 0 has a defined colour; pen 0 is never reported.
    int GetPenColor(int pen, COLORREF* colour) const;
    void TextSz(int x, int y, const char* text) { Text(x, y, std::string(text)); }
    // Snaps p onto the segment a-b when it lies within the tolerance (device
    // units, scaled by the job's larger correction factor).
    int SnapToSegment(CPoint p, double tolerance, CPoint a, CPoint b, CPoint* result) const;
    // Halves away from zero; saturates at the int range (NaN gives 0).
    static int RoundToIntSat(double v);

    // The first thing this driver could not put into the output; the job
    // reports it when the output ends.
    const platform::Status& status() const { return m_status; }

    // 1 while the job strokes a glyph through MoveTo/LineTo.
    void SetTextStroke(int on) { m_bTextStroke = on; }

    int current_pen() const { return m_pen; }
    int current_line_type() const { return m_line_type; }
    double current_width() const { return m_pen_width; }
    double current_dash() const { return m_dash_length; }
    int page_counter() const { return m_page_counter; }
    CPoint page_size() const { return m_page_size; }
    int pen_set() const { return m_pen_set; }

protected:
    void write(const output::Command& command) { m_pFile->write(command.bytes()); }
    void write(std::string_view bytes) { m_pFile->write(bytes); }
    // Concrete constructors start with no pen selected.
    void forget_pen();
    bool page_pause() const { return m_device_option != 0; }
    bool is_first_page() const { return m_page_counter == m_first_page; }
    bool is_last_page() const { return m_page_counter == m_last_page; }
    void fail(platform::Status status) {
        if (m_status)
            m_status = std::move(status);
    }

    output::OutputSink* m_pFile;
    const output::DriverHost* m_pJob;
    int m_line_type = -1;
    int m_pen = 0;
    double m_pen_width = -1.0;
    double m_dash_length = 0.0;
    int m_bTextStroke = 0;
    CPoint m_page_size;
    int m_page_counter = -1;
    int m_pages_across = 1;
    int m_pages_down = 1;
    int m_first_page = 0;
    int m_last_page = 0;
    int m_device_option = 0;
    std::vector<COLORREF> m_pen_colors;
    std::vector<int> m_pen_color_unset;
    int m_pen_set = 0;
    platform::Status m_status;

private:
    void begin_page_state(int width, int height);
};
