#pragma once
// One plot or cut run: one output file, one driver. The plot command draws
// through it page by page:
//
//     auto job = CPlotJob::Create(settings, args);   // refuses bad settings
//     for (int i = 0; i < (*job)->GetPageCount(); ++i) {
//         (*job)->BeginNextPage(1);
//         ... SetPenStyle, MoveTo, LineTo, Polyline ...
//         (*job)->EndPage();                          // the last one closes the file
//     }
//     if (!(*job)->status()) ...                      // the output failed; no file was left
//
// Input coordinates are device units before length correction; the job
// corrects, turns, tiles and clips them and flips y for the driver.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "geometry/size.h"
#include "output/output_file.h"
#include "output/plot_driver.h"
#include "output/plot_settings.h"
#include "output/outline_text.h"
#include "output/stroke_font.h"
#include "platform/log_font.h"
#include "platform/result.h"

namespace output {

// What the plot command hands a job; lengths in millimetres. The defaults are
// those of a probe job, which opens nothing and only answers questions.
struct PlotJobArgs {
    int outline_text = 0;
    double extent_x = 0.0;  // extent along the plot's x, after the plot's scaling
    double extent_y = 0.0;
    int to_file = 1;        // 1: a new numbered file in the output folder; 0: `path` itself
    std::string path;       // empty: no output file
    double bridge_length = 20.0;
    double cut_length = 200.0;
    double bridge_dash = 2.0;
    int line_type_create_mode = 0;
    double soft_dash = 2.0;
    double soft_gap = 2.0;
    // Where the stroke fonts are; empty: the job draws no stroke text.
    std::filesystem::path font_folder;
    int language_category = 1;  // output::kLanguage...
    bool right_to_left = false; // outline text is reversed for right-to-left locales
};

}  // namespace output

class CPlotJob : public output::DriverHost {
public:
    using COLORREF = output::COLORREF;

    // Fails, before anything is written, for an unknown device type, a device
    // type without a driver, settings that give no page, and an output file
    // that cannot be created.
    static Result<std::unique_ptr<CPlotJob>> Create(const output::PlotSettings& settings,
                                                    const output::PlotJobArgs& args);
    // Reads the program's "plotset.ini".
    static Result<std::unique_ptr<CPlotJob>> Create(const output::PlotJobArgs& args);

    CPlotJob(const CPlotJob&) = delete;
    CPlotJob& operator=(const CPlotJob&) = delete;
    // Deletes the driver, then closes the file as Close does.
    ~CPlotJob() override;

    // The first failure of the output file (creating, writing, closing);
    // success while nothing failed.
    Status status() const;
    // Ends the output: a complete file goes under its name, a failed one is
    // removed. Normally the last page's EndPage does this.
    Status Close();
    // Abandons the output; nothing is left under its name.
    void Discard();

    int IsCutter() const { return m_pDriver->IsCutter(); }
    double GetUnitsPerMm() const { return m_pDriver->GetUnitsPerMm(); }
    int PlotsElementMarks() const { return m_pDriver->PlotsElementMarks(); }
    int GetCurrentPen() const { return m_pDriver->current_pen(); }
    // The pen of the last style asked for, which the driver gets with the next line.
    int GetRequestedPen() const { return m_nPen; }
    const std::string& GetTypeName() const { return m_strTypeName; }
    // After construction the name of the file actually written.
    std::filesystem::path GetOutPath() const;
    CPlotDriver& driver() { return *m_pDriver; }

    void ToDevice(int x, int y, int* dx, int* dy) const;
    CPoint FromDevice(int dx, int dy) const;
    static int RoundToIntSat(double v) { return CPlotDriver::RoundToIntSat(v); }

    int MoveTo(int x, int y);
    int LineTo(int x, int y);
    // Pen mode 1 on a plotter cuts each run on the page with bridges; the
    // software line type mode draws a dashed line type's pattern itself.
    void Polyline(const CPoint* points, int count);
    void SoftLinePolyline(const CPoint* points, int count);
    static int PolylineLength(const CPoint* points, int count);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const CRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    void Circle(int cx, int cy, int radius);
    void Arc(int left, int top, int right, int bottom, CPoint start, CPoint end);
    static double AngleOf(double x0, double y0, double x1, double y1);

    void SetPenStyle(int pen, int line_type, double width, double dash);
    void SetPenStyleClipped(int pen, int line_type, double width, double dash);
    void SetPenStyleAlt(int pen, int line_type, double width, double dash);
    int SetPenColor(int index, COLORREF colour);

    // A marked point at marker (x, y); the angle in degrees.
    void AddPoint(int x, int y, int kind, int subkind, double angle);
    void AddNotch(int kind, const std::array<CPoint, 6>& points);
    void AddPieceText(int x, int y, const std::string& text);
    void SetPieceOffset(int x, int y);
    void SetPieceNumber(int number) { m_pDriver->SetPieceNumber(number); }
    void EndPiece() { m_pDriver->EndPiece(); }
    void FlushPiece() { m_pDriver->FlushPiece(); }
    static int ReverseWideString(std::u16string& text);

    // The font of every text: its height (absolute, input units) and
    // escapement (tenths of a degree) size and turn stroke text too.
    CPlotJob& SetTextFont(const platform::LogFont& font);
    // One line of UTF-8 text with the top-left of its cell at p: drawn by the
    // device ("HPGL_VX_MJ" in outline mode), as outlines, or with the stroke fonts.
    void Text(CPoint p, const std::string& text);
    // Outline text takes its letters from `source` (not owned; null: outline
    // text draws nothing).
    void SetGlyphSource(output::GlyphSource* source) { m_glyphSource = source; }
    void DrawStrokeText(int x, int y, std::string_view bytes);
    void DrawOutlineText(CPoint p, const std::string& text);
    void DrawThaiStrokeText(int x, int y, std::string_view bytes);
    // Width and height of a stroke text in the job's code page at height h.
    CSize GetTextExtent(std::string_view bytes, int h, int* lines) const;
    // UTF-8 to the code page of the job's stroke fonts.
    std::string ToFontBytes(const std::string& text) const;

    void SetPageRange(int first, int last);
    int GetPageCount() const { return m_nPageCount; }
    CRect GetPageRect(int index) const;
    CRect GetPageRectInput(int index) const;
    void GetPageLayout(int* across, int* down, double* width, double* height) const;
    CSize GetPlotSizeMm() const;
    void BeginNextPage(int pen);
    void BeginPageAt(const CRect& rect, int begin_plot, int pen);
    void EndPage();
    void EndPageAdvance(int value, int flag);
    void SetOriginOrPosition(int x, int y, int a, int flag);
    void EndPlotOrPage(int flag);

    void DashedPolyline(const CPoint* points, int count, int pattern, double period);
    void DrawJoinMark(int left, int top, int right, int bottom);
    void SetPageRect(int left, int top, int right, int bottom) { m_rcPage = CRect(left, top, right, bottom); }
    int ClassifyInPageRect(int left, int top, int right, int bottom, int* offset) const;
    // The corners are input points; the rest goes to the driver unchanged.
    void PutImage(const output::PlotImage& image);

    void GetCorrectionFactors(double* fx, double* fy) const override;
    int total_width() const override { return m_sizeTotal.cx; }
    output::PlotTextFont text_font() const override { return m_logFont; }

    const CRect& page_rect() const { return m_rcPage; }
    CSize page_size() const { return m_sizePage; }
    CSize total_size() const { return m_sizeTotal; }
    int join_gap() const { return m_nJoinGap; }
    int current_page() const { return m_nPage; }

private:
    CPlotJob() = default;
    Status construct(const output::PlotSettings& settings, const output::PlotJobArgs& args);
    Status open_output(const output::PlotSettings& settings, const output::PlotJobArgs& args, bool cutter);
    Status compute_layout(const output::PlotSettings& settings, double extent_x, double extent_y, double page_length,
                          double paper_width);

    CPoint to_page(int x, int y) const;          // input -> page coordinates
    CPoint to_driver(int x, int y) const;        // input -> what the driver receives
    int flip(int page_y) const;
    static int OutCode(const CRect& r, double x, double y);
    static bool ClipSegment(const CRect& r, CPoint& a, CPoint& b);
    void request_style(int mode, int pen, int line_type, double width, double dash);
    void send_pen();
    void plain_polyline(const CPoint* points, int count);
    void DrawBridgedRun(const std::vector<CPoint>& run);
    void draw_join_marks(COLORREF* pen1_colour, bool* had_colour);
    void close_after_last_page();
    void resend_pen_on_new_page();

    std::string m_strTypeName;
    std::unique_ptr<CPlotDriver> m_pDriver;
    output::OutputFile m_file;
    Status m_status;
    std::string m_strOutPath;
    int m_bToFile = 1;
    double m_dCorrX = 1.0;
    double m_dCorrY = 1.0;
    int m_bNoRotation = 1;
    CSize m_sizeTotal;
    CSize m_sizePage;
    int m_nTopMargin = 0;
    int m_nBottomMargin = 0;
    int m_nOffsetX = 0;
    int m_nJoinGap = 0;
    int m_nPagesAcross = 0;
    int m_nPagesDown = 0;
    int m_nPageCount = 0;
    int m_nSpareY = 0;
    std::array<COLORREF, 100> m_nPenColor{};
    int m_nLineTypeCreateMode = 0;
    double m_dSoftDashLength = 2.0;
    double m_dSoftGapLength = 2.0;
    int m_bOutlineText = 0;
    int m_bOutlineTextArg = 0;
    int m_bDeviceText = 0;
    double m_dBridgeLength = 0.0;
    double m_dCutLength = 0.0;
    double m_dBridgeDash = 0.0;
    platform::LogFont m_logFont;
    int m_nTextHeight = 50;
    double m_dTextAngle = 0.0;
    int m_nLanguageCategory = 1;
    bool m_bRightToLeft = false;
    std::shared_ptr<const output::StrokeFonts> m_fonts;
    output::GlyphSource* m_glyphSource = nullptr;

    int m_nFirstPage = 0;
    int m_nLastPage = -1;
    int m_nPage = 0;
    CRect m_rcPage;

    CPoint m_ptCur;
    CPoint m_ptSent;
    int m_nPen = -1;
    int m_nLineType = -1;
    double m_dPenWidth = -1.0;
    double m_dDashLength = 0.0;
    int m_nPenMode = 0;
    int m_bPenDirty = 0;
    bool m_snap_origin_edges = false;  // GGT-style cutters take an edge start as inside
};
