// Saving and opening a marker of 10,000 placed pieces: 10 styles of 100
// graded pieces (5 sizes, 48-point outlines, a grain line and notches), each
// piece placed 10 times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "document/marker_doc.h"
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

constexpr int kStyles = 10;
constexpr int kPiecesPerStyle = 100;
constexpr int kCopiesPerPiece = 10;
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
    auto marker = std::make_unique<CMarker>();
    marker->m_name = "Bench";
    marker->m_def.m_length = 10'000'000;
    int n = 0;
    for (int s = 0; s < kStyles; ++s) {
        auto style = std::make_unique<CStyle>();
        style->m_strName = "style " + std::to_string(s);
        style->SetSizeCount(kSizes);
        style->m_arStripeMarks.resize(kSizes);
        style->m_arStripeGroups.resize(kSizes);
        for (int p = 0; p < kPiecesPerStyle; ++p) {
            CPttn* piece = style->AddPttn(make_piece(n++));
            for (int c = 0; c < kCopiesPerPiece; ++c) {
                std::unique_ptr<CPttn> copy = piece->CloneRows(c % kSizes, true);
                copy->m_pStyle = style.get();
                copy->m_offset_x = 7000.0 * (n % 1000);
                copy->m_offset_y = 9000.0 * c;
                copy->m_dAngle = 90.0 * (c % 4);
                copy->m_nOutputOrder = 1;
                copy->Rebuild();
                piece->m_arPlacedCopies.push_back(copy.get());
                marker->m_placed.push_back(std::move(copy));
            }
        }
        marker->m_styles.push_back(std::move(style));
    }
    doc.m_set.Add(std::move(marker));
    doc.ActivateMarker(0);
}

std::string save(CMarkerDoc& doc) {
    document::MemoryFile file;
    if (!doc.WriteMarkerToFile(file))
        return {};
    return file.take();
}

void BM_SaveMarkerFile(benchmark::State& state) {
    QuietPrompt prompt;
    CMarkerDoc doc(prompt);
    fill(doc);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = save(doc);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveMarkerFile)->Unit(benchmark::kMillisecond);

void BM_OpenMarkerFile(benchmark::State& state) {
    QuietPrompt prompt;
    std::string file;
    {
        CMarkerDoc source(prompt);
        fill(source);
        file = save(source);
    }
    CMarkerDoc doc(prompt);
    for (auto _ : state) {
        if (!doc.ReadMarkerFile(file, "bench.mkr", false))
            state.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(doc.m_set.Count());
    }
    state.counters["pieces"] = static_cast<double>(doc.m_set.At(0) ? doc.m_set.At(0)->m_placed.size() : 0);
}
BENCHMARK(BM_OpenMarkerFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
