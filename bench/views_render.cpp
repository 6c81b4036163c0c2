// One frame of the marker view with a generated marker of 1,000 pieces, all
// in sight (the whole marker fitted into the view): the worst case of a
// repaint. The goal is under 16 ms a frame.
//
// Linked with the core libraries only, it measures the drawing routines down
// to the mapped screen points. Linked with the Qt view library as well, it
// also renders the frame into a QImage with the view's QPainter output.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "appcore/marker_app_settings.h"
#include "document/marker_doc.h"
#include "model/pttn.h"
#include "model/style.h"
#include "platform/prompt.h"
#include "views/core/draw_output.h"
#include "views/core/marker_drawer.h"
#include "views/core/pttn_drawer.h"
#include "views/core/pttn_texts.h"
#include "views/core/text_measure.h"
#include "views/core/view_mapping.h"

#if __has_include(<QPainter>)
#define VIEWS_BENCH_QT 1
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "views/qt_draw_output.h"
#endif

namespace {

constexpr int kColumns = 100;
constexpr int kRows = 10;
constexpr int32_t kCellX = 20000;  // 200 mm
constexpr int32_t kCellY = 15000;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 400;

// A 48-point rounded outline about the middle of its cell, with a grain line
// and a net line inside it, and a few marks.
std::unique_ptr<CPttn> make_piece(CStyle& style, int index) {
    auto piece = std::make_unique<CPttn>();
    piece->m_strPttnName = "piece " + std::to_string(index);
    piece->SetRowCount(1);
    CPttnElement outline(model::kElemOutline);
    CPttnElement net(model::kElemNetLine);
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * i / n;
        const double wobble = 1.0 + 0.08 * std::sin(5 * a + index);
        for (auto [element, r] : {std::pair{&outline, 1.0}, std::pair{&net, 0.9}}) {
            CGradedItem item;
            item.AddSize(0, static_cast<int32_t>(8500 * r * wobble * std::cos(a)),
                         static_cast<int32_t>(6000 * r * wobble * std::sin(a)));
            element->m_listItems.push_back(item);
        }
    }
    piece->m_arOutline.push_back(outline);
    piece->m_arNetLine.push_back(net);
    piece->m_bHasNetLine = 1;
    auto grain = std::make_unique<CPttnElement>(model::kElemGrainLine);
    for (int32_t x : {-6000, 6000}) {
        CGradedItem item;
        item.AddSize(0, x, 0);
        grain->m_listItems.push_back(item);
    }
    piece->AddElement(std::move(grain));
    // One mark of each common kind: a drill hole, a button position, a slit
    // notch on the outline, a buttonhole, a dart drawn by its marks, and a
    // dart of the dart list with its legs and drill holes.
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
    const int32_t edge = static_cast<int32_t>(8500 * (1.0 + 0.08 * std::sin(index)));
    mark(model::kElemDrillHole, {{2 << 8, -3000, 2000}, {150, 0, 0}, {0, 0, 0}});
    mark(model::kElemButton, {{1 << 8, -3000, -2000}, {200, 0, 0}, {0, 0, 0}});
    mark(model::kElemNotch, {{3 << 24, edge, 0}, {0, 0, 0}, {'f', 600, 0}, {'f', 200, 0}});
    mark(model::kElemButtonhole, {{0, 2000, 2500}, {0, 3500, 2500}, {0, 1200, 0}});
    mark(20, {{0, 1000, -3500}, {0, 2000, -3500}, {0, 1500, -1500}, {2 << 8, 400, 0}, {0, 80, 0},
              {0, 300, 0}, {0, 100, 0}});
    CPttnDart dart(2);
    dart.m_values = {2, 100, 0, 500, 300};
    dart.m_points = {{-1500, -4000}, {-500, -4000}, {-1000, -1500}};
    dart.m_lists = {CPointList{{-1500, -4000}, {-1000, -1500}}, CPointList{{-500, -4000}, {-1000, -1500}}};
    piece->m_arDarts.assign(1, {dart});
    CPttn* source = style.AddPttn(std::move(piece));
    auto copy = source->CloneRows(0, true);
    copy->m_offset_x = (index / kRows) * kCellX + kCellX / 2;
    copy->m_offset_y = (index % kRows) * kCellY + kCellY / 2;
    copy->m_iQueue = 1 + index % 7;
    copy->m_bSelected = index % 50 == 0;
    copy->m_bOverlap = index % 97 == 0;
    copy->Rebuild();
    return copy;
}

// Every character half the font height wide: the measuring of the text
// fit without a font engine.
class FixedPitchMeasurer : public views::TextMeasurer {
public:
    CSize MeasureText(const platform::LogFont& font, const std::string& text) const override {
        const int h = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
        return {static_cast<int32_t>(text.size()) * h / 2, h};
    }
};

struct GeneratedMarker {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc{prompt};
    CMarkerAppSettings settings{appcore::SettingsFiles::in_folder("/nonexistent")};
    views::PttnDrawer pieces{settings, doc.m_styles};
    views::MarkerDrawer drawer{settings, pieces};
    FixedPitchMeasurer measurer;
    views::PttnTexts texts{settings, settings, pieces, measurer};
    views::ViewMapping map;

    GeneratedMarker() {
        settings.SetDefaultColors();
        // Grain-line texts larger than the pieces on screen, so the fit
        // shrinks and measures them step by step.
        settings.m_fontMark.lfHeight = -14;
        settings.Preferences.UpText = "&T";
        settings.Preferences.DownText = "&P";
        views::connect_pttn_texts(pieces, texts);
        auto marker = std::make_unique<CMarker>();
        marker->m_def.m_length = kColumns * kCellX;
        marker->m_def.m_width = kRows * kCellY;
        auto style = std::make_unique<CStyle>();
        style->m_strName = "shirt";
        style->SetSizeCount(1);
        for (int i = 0; i < kColumns * kRows; ++i)
            marker->m_placed.push_back(make_piece(*style, i));
        marker->m_styles.push_back(std::move(style));
        marker->m_figures.used_length = kColumns * kCellX;
        doc.m_set.Add(std::move(marker));
        doc.ActivateMarker(0);
        drawer.set_document(&doc);
        map.m_dScaleX = (kViewWidth - 5) / static_cast<double>(kColumns * kCellX);
        map.m_dScaleY = map.m_dScaleX;
        texts.m_view.m_dScaleX = map.m_dScaleX;
        texts.m_view.m_dScaleY = map.m_dScaleY;
    }
};

// Maps every point as the screen does and keeps a checksum, so nothing is
// optimised away.
class MappingOutput : public views::DrawOutput {
public:
    explicit MappingOutput(const views::ViewMapping& map) : DrawOutput(views::kOutputScreen), m_map(map) {}
    void move_to(CPoint p) override { add(p); }
    void pixel_font_text(CPoint at, const std::string& text, const platform::LogFont& font) override {
        sum += at.x ^ at.y ^ font.lfHeight ^ static_cast<int64_t>(text.size());
    }
    void line_to(CPoint p) override { add(p); }
    void fill_polygon(const CPoint* p, size_t n, uint32_t, views::Brush) override {
        for (size_t i = 0; i < n; ++i)
            add(p[i]);
    }
    void circle(CPoint c, int32_t r) override {
        add(c);
        sum += r;
    }
    void arc(const CRect&, CPoint s, CPoint e) override {
        add(s);
        add(e);
    }
    const views::ViewMapping* mapping() const override { return &m_map; }
    int64_t sum = 0;

private:
    void add(CPoint p) {
        m_map.MarkerToScreen(p);
        sum += p.x ^ p.y;
    }
    const views::ViewMapping& m_map;
};

void BM_MarkerGeometry(benchmark::State& state) {
    GeneratedMarker m;
    for (auto _ : state) {
        MappingOutput out(m.map);
        m.drawer.OnDraw(out, CRect(0, 0, kViewWidth, kViewHeight));
        benchmark::DoNotOptimize(out.sum);
    }
    state.counters["pieces"] = static_cast<double>(m.drawer.m_drawn);
}
BENCHMARK(BM_MarkerGeometry)->Unit(benchmark::kMillisecond);

#ifdef VIEWS_BENCH_QT
void BM_MarkerQPainter(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "views_render";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    GeneratedMarker m;
    QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        views::QtDrawOutput out(painter, m.map);
        m.drawer.OnDraw(out, CRect(0, 0, kViewWidth, kViewHeight));
    }
    state.counters["pieces"] = static_cast<double>(m.drawer.m_drawn);
    // A digest of the frame: a change made for speed must leave it as it is.
    uint32_t digest = 2166136261u;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            digest = (digest ^ line[i]) * 16777619u;
    }
    char label[32];
    std::snprintf(label, sizeof label, "picture %08x", static_cast<unsigned>(digest));
    state.SetLabel(label);
}
BENCHMARK(BM_MarkerQPainter)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
