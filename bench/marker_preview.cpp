// The marker open dialog's preview of a file of five markers with 1,000
// placed pieces in all (2 styles of 20 graded pieces, each placed 5 times,
// per marker): reading the file and drawing the shown marker, as every
// selection in the dialog does, and the same selection again (cached file).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "appcore/marker_app_settings.h"
#include "controls/core/marker_preview_draw.h"
#include "document/marker_doc.h"
#include "document/marker_preview.h"
#include "document/write_buffer.h"

namespace {

class QuietPrompt : public platform::Prompt {
public:
    platform::Answer message(int, std::string_view, platform::Buttons, platform::Icon) override {
        return platform::Answer::Ok;
    }
    std::optional<std::filesystem::path> open_file_name(const platform::FileRequest&) override { return {}; }
    std::optional<std::filesystem::path> save_file_name(const platform::FileRequest&) override { return {}; }
    std::optional<std::filesystem::path> folder_name(const platform::FileRequest&) override { return {}; }
    std::optional<int> choice(std::string_view, const std::vector<std::string>&, int) override { return {}; }
};

// Counts what the preview draws instead of painting it.
class CountingOutput : public views::DrawOutput {
public:
    CountingOutput() : DrawOutput(views::kOutputScreen) {}
    void move_to(CPoint) override { ++lines; }
    void line_to(CPoint) override { ++lines; }
    void fill_polygon(const CPoint*, size_t, uint32_t, views::Brush) override { ++fills; }
    long lines = 0;
    long fills = 0;
};

constexpr int kMarkers = 5;
constexpr int kStyles = 2;
constexpr int kPiecesPerStyle = 20;
constexpr int kCopiesPerPiece = 5;
constexpr int kSizes = 5;
constexpr int kOutlinePoints = 48;

std::unique_ptr<CPttn> make_piece(int n) {
    auto p = std::make_unique<CPttn>();
    p->m_strPttnName = "piece " + std::to_string(n);
    p->m_strFabric = "Bench";
    p->SetRowCount(kSizes);
    const double radius = 3000.0 + 40.0 * (n % 50);
    for (int r = 0; r < kSizes; ++r) {
        PttnRow& row = p->m_rows[r];
        row.size_index = r;
        row.name = "S" + std::to_string(r);
        row.remaining = 20;
        row.placed = 2;
        CPttnElement outline(model::kElemOutline);
        for (int k = 0; k < kOutlinePoints; ++k) {
            const double a = 2.0 * 3.141592653589793 * k / kOutlinePoints;
            CGradedItem point;
            point.AddSize('a', static_cast<int32_t>((radius + 100 * r) * (1.0 + std::cos(a))),
                          static_cast<int32_t>((radius + 100 * r) * (1.0 + std::sin(a)) * 1.5));
            point.m_arPointId.push_back(k);
            point.m_arSegCode.push_back(0);
            outline.m_listItems.push_back(std::move(point));
        }
        p->m_arOutline.push_back(std::move(outline));
    }
    for (int32_t type : {model::kElemGrainLine, model::kElemNotch, model::kElemNotch, model::kElemDrillHole}) {
        auto e = std::make_unique<CPttnElement>(type);
        e->ResizeRows(kSizes);
        for (int k = 0; k < 2; ++k) {
            CGradedItem point;
            for (int r = 0; r < kSizes; ++r)
                point.AddSize('o', 1000 + 10 * r + k * 2000, 1500 + 10 * r);
            e->m_listItems.push_back(std::move(point));
        }
        p->AddElement(std::move(e));
    }
    for (auto* lists : {&p->m_arAidLines, &p->m_arAidLines2, &p->m_arFillLines})
        lists->assign(kSizes, {});
    p->m_arTexts.assign(kSizes, {});
    p->RebuildRowElements(-1, 1);
    return p;
}

void fill(CMarkerDoc& doc) {
    int n = 0;
    for (int m = 0; m < kMarkers; ++m) {
        auto marker = std::make_unique<CMarker>();
        marker->m_name = "Bench " + std::to_string(m);
        marker->m_def.m_length = 2'000'000;
        marker->m_def.m_width = 160'000;
        for (int s = 0; s < kStyles; ++s) {
            auto style = std::make_unique<CStyle>();
            style->m_strName = "style " + std::to_string(s);
            style->SetSizeCount(kSizes);
            for (int i = 0; i < kSizes; ++i)
                style->m_arSizeNames[i] = "S" + std::to_string(i);
            style->m_arStripeMarks.resize(kSizes);
            style->m_arStripeGroups.resize(kSizes);
            for (int p = 0; p < kPiecesPerStyle; ++p) {
                CPttn* piece = style->AddPttn(make_piece(n++));
                piece->m_strFabric = marker->m_name;
                for (int c = 0; c < kCopiesPerPiece; ++c) {
                    std::unique_ptr<CPttn> copy = piece->CloneRows(c % kSizes, true);
                    copy->m_pStyle = style.get();
                    copy->m_offset_x = 9000.0 * (n % 200);
                    copy->m_offset_y = 30000.0 * c;
                    copy->m_iQueue = c + 1;
                    copy->m_nOutputOrder = 1;
                    copy->Rebuild();
                    piece->m_arPlacedCopies.push_back(copy.get());
                    marker->m_placed.push_back(std::move(copy));
                }
            }
            marker->m_styles.push_back(std::move(style));
        }
        doc.m_set.Add(std::move(marker));
    }
    doc.ActivateMarker(0);
}

std::filesystem::path bench_file() {
    static const std::filesystem::path path = [] {
        QuietPrompt prompt;
        CMarkerDoc doc(prompt);
        fill(doc);
        document::MemoryFile file;
        doc.WriteMarkerToFile(file);
        const auto p = std::filesystem::temp_directory_path() / ("vx_bench_preview_" + std::to_string(::getpid()) + ".mkr");
        std::ofstream(p, std::ios::binary) << file.bytes();
        return p;
    }();
    return path;
}

void draw(const CMarkerAppSettings& settings, CPreviewMarkerFile& preview, CountingOutput& out) {
    CMarker* m = preview.ShownMarker();
    if (!m)
        return;
    benchmark::DoNotOptimize(controls::PreviewFiguresLine(settings, *m));
    const auto map = controls::PreviewMapping(controls::PreviewScale(72, m->m_def.m_width), CPoint(10, 20));
    controls::DrawPreviewMarker(out, map, settings, *m);
}

void BM_PreviewSelection(benchmark::State& state) {
    QuietPrompt prompt;
    CMarkerDoc doc(prompt);
    CMarkerAppSettings settings(appcore::SettingsFiles::in_folder("/nonexistent"));
    const auto path = bench_file();
    CountingOutput out;
    size_t pieces = 0;
    for (auto _ : state) {
        CPreviewMarkerFile preview(doc);
        preview.SetPath(path);
        if (!preview.LoadPreview() || preview.Markers().Count() != kMarkers)
            state.SkipWithError("the file did not preview");
        draw(settings, preview, out);
        pieces = 0;
        for (const auto& m : preview.Markers().m_markers)
            pieces += m->m_placed.size();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_PreviewSelection)->Unit(benchmark::kMillisecond);

void BM_PreviewSameFileAgain(benchmark::State& state) {
    QuietPrompt prompt;
    CMarkerDoc doc(prompt);
    CMarkerAppSettings settings(appcore::SettingsFiles::in_folder("/nonexistent"));
    CPreviewMarkerFile preview(doc);
    preview.SetPath(bench_file());
    CountingOutput out;
    for (auto _ : state) {
        preview.LoadPreview();
        draw(settings, preview, out);
    }
}
BENCHMARK(BM_PreviewSameFileAgain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
