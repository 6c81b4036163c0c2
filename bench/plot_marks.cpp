// The mark output of a plot or cut job for a generated marker of 1,000
// pieces: every outline with its notches laid in, then the element marks of
// the cut pass, into a mode-1 output that maps each point to plot units as
// a job would and records only a checksum.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "appcore/marker_app_settings.h"
#include "model/pttn.h"
#include "model/style.h"
#include "views/core/draw_output.h"
#include "views/core/notch_insert.h"
#include "views/core/output_primitives.h"
#include "views/core/plot_job_output.h"
#include "views/core/pttn_drawer.h"
#include "views/core/pttn_marks.h"

namespace {

constexpr int kPieces = 1000;
constexpr int kNotches = 12;

// A 64-point rounded outline with T and slit notches round its edge, a
// V notch, two drill holes, a dart with cut notches and pleat lines.
std::unique_ptr<CPttn> make_piece(CStyle& style, int index) {
    auto piece = std::make_unique<CPttn>();
    piece->m_strPttnName = "piece " + std::to_string(index);
    piece->SetRowCount(1);
    CPttnElement outline(model::kElemOutline);
    const int n = 64;
    const auto edge_point = [index](double a) {
        const double wobble = 1.0 + 0.06 * std::sin(5 * a + index);
        return CPoint(static_cast<int32_t>(8500 * wobble * std::cos(a)), static_cast<int32_t>(6000 * wobble * std::sin(a)));
    };
    for (int i = 0; i < n; ++i) {
        const CPoint p = edge_point(2 * 3.141592653589793 * i / n);
        CGradedItem item;
        item.AddSize(0, p.x, p.y);
        outline.m_listItems.push_back(item);
    }
    piece->m_arOutline.push_back(outline);
    const auto mark = [&piece](int type, std::initializer_list<std::array<int32_t, 3>> items) {
        auto e = std::make_unique<CPttnElement>(type);
        for (const auto& [code, x, y] : items) {
            CGradedItem item;
            item.AddSize(code, x, y);
            e->m_listItems.push_back(item);
        }
        e->ResizeRows(1);
        e->m_arOnOutline[0] = 1;
        piece->AddElement(std::move(e));
    };
    for (int k = 0; k < kNotches; ++k) {
        // On an outline vertex, pointing at the middle.
        const CPoint p = edge_point(2 * 3.141592653589793 * (k * n / kNotches) / n);
        const int shape = k == 0 ? 1 : k % 2 == 0 ? 0 : 3;
        mark(model::kElemNotch, {{shape << 24, p.x, p.y}, {0, 0, 0}, {'f', 600, 0}, {'f', 200, 0}});
    }
    mark(model::kElemDrillHole, {{0, -3000, 2000}, {150, 0, 0}, {0, 0, 0}});
    mark(model::kElemDrillHole, {{2 << 8, 3000, 2000}, {150, 0, 0}, {0, 0, 0}});
    mark(20, {{0, 1000, -3500}, {0, 2000, -3500}, {0, 1500, -1500}, {2 << 8, 400, 0}, {0, 80, 0},
              {3 << 24, 300, 0}, {0, 100, 0}});
    mark(26, {{0, -2000, -4000}, {0, -2000, 4000}, {0, -1000, -4000}, {0, -1000, 4000}, {0, 250, 0}, {0, 150, 0}});
    CPttn* source = style.AddPttn(std::move(piece));
    auto copy = source->CloneRows(0, true);
    copy->m_offset_x = (index / 10) * 20000 + 10000;
    copy->m_offset_y = (index % 10) * 15000 + 7500;
    copy->Rebuild();
    return copy;
}

// A mode-1 output that maps as the job does and keeps a checksum.
class ChecksumPlotOutput : public views::DrawOutput {
public:
    ChecksumPlotOutput() : DrawOutput(views::kOutputPlot) {}
    void move_to(CPoint p) override { add(p); }
    void line_to(CPoint p) override { add(p); }
    void job_polyline(const CPoint* p, size_t n) override {
        for (size_t i = 0; i < n; ++i)
            add(p[i]);
    }
    void job_circle(CPoint c, int32_t r) override { add(c + CPoint(r, 0)); }
    void job_arc(const CRect& box, CPoint s, CPoint e) override {
        add(box.TopLeft());
        add(s);
        add(e);
    }
    bool plots_element_marks() const override { return true; }
    int64_t sum = 0;

private:
    void add(CPoint p) {
        p = m_map.MarkerToPlotPoint(p);
        sum += p.x ^ p.y;
    }
    views::PlotMapping m_map{40.0, 1.0, 0, 1.5, 0.5};
};

struct GeneratedMarker {
    CMarkerAppSettings settings{appcore::SettingsFiles::in_folder("/nonexistent")};
    CStyle style;
    std::vector<std::unique_ptr<CPttn>> placed;
    views::StyleList styles;
    views::PttnDrawer drawer{settings, styles};

    GeneratedMarker() {
        style.m_strName = "shirt";
        style.SetSizeCount(1);
        for (int i = 0; i < kPieces; ++i)
            placed.push_back(make_piece(style, i));
    }
};

void BM_PlotMarks(benchmark::State& state) {
    GeneratedMarker m;
    size_t laid_in = 0;
    for (auto _ : state) {
        ChecksumPlotOutput out;
        laid_in = 0;
        for (const auto& piece : m.placed) {
            std::vector<CPoint> outline = views::InsertNotchesIntoOutline(
                m.drawer, *piece, piece->m_ptsOutline.data(), piece->m_ptsOutline.size(), true);
            laid_in += outline.size() - piece->m_ptsOutline.size();
            outline.push_back(outline.front());
            views::OutputPointArray(out, outline.data(), outline.size());
            views::PttnMarks(m.drawer).OutputElementMarks(out, *piece);
            for (const auto& e : piece->m_listElements)
                e->m_bDone = 0;
        }
        benchmark::DoNotOptimize(out.sum);
    }
    state.counters["points_laid_in"] = static_cast<double>(laid_in);
    state.SetItemsProcessed(state.iterations() * kPieces);
}
BENCHMARK(BM_PlotMarks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
