#pragma once
// A recording output that also writes down texts, and a fixed-pitch text
// measurer: every character is half the font height wide, every line one
// font height high.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/text_lines.h"
#include "recording_output.h"
#include "views/core/text_measure.h"

namespace view_test {

class FixedPitchMeasurer : public views::TextMeasurer {
public:
    CSize MeasureText(const platform::LogFont& font, const std::string& text) const override {
        ++calls;
        const int h = std::abs(font.lfHeight);
        int widest = 0;
        const int n = geometry::CountTextLines(text);
        for (int i = 0; i < n; ++i)
            widest = std::max(widest, static_cast<int>(geometry::GetTextLine(text, i).size()));
        return {widest * h / 2, n * h};
    }
    mutable int calls = 0;
};

struct TextOp {
    enum Kind { Pixel, JobFont, Job, Driver, Dxf } kind;
    CPoint at;
    std::string text;
    platform::LogFont font;
};

class TextOutput : public RecordingOutput {
public:
    using RecordingOutput::RecordingOutput;

    void pixel_font_text(CPoint at, const std::string& text, const platform::LogFont& font) override {
        texts.push_back({TextOp::Pixel, at, text, font});
    }
    void job_text_font(const platform::LogFont& font) override {
        m_job_font = font;
        texts.push_back({TextOp::JobFont, {}, {}, font});
    }
    void job_text(CPoint at, const std::string& text) override { texts.push_back({TextOp::Job, at, text, m_job_font}); }
    void job_driver_text(CPoint at, const std::string& text) override {
        texts.push_back({TextOp::Driver, at, text, m_job_font});
    }
    CSize job_text_extent(const std::string& text, int h, int* lines) const override {
        platform::LogFont f;
        f.lfHeight = h;
        if (lines)
            *lines = geometry::CountTextLines(text);
        return FixedPitchMeasurer().MeasureText(f, text);
    }
    CPoint marker_to_plot(CPoint p) const override { return {p.x * plot_k, p.y * plot_k}; }
    double units_per_mm() const override { return upm; }
    double plot_scale() const override { return 1.0; }
    bool is_cutter() const override { return cutter; }
    void dxf_text(CPoint at, const std::string& text, const platform::LogFont& font) override {
        texts.push_back({TextOp::Dxf, at, text, font});
    }

    std::vector<TextOp> of(TextOp::Kind kind) const {
        std::vector<TextOp> out;
        for (const TextOp& t : texts)
            if (t.kind == kind)
                out.push_back(t);
        return out;
    }

    std::vector<TextOp> texts;
    int plot_k = 1;
    double upm = 40.0;
    bool cutter = false;

private:
    platform::LogFont m_job_font;
};

}  // namespace view_test
