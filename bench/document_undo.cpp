// Undo of a nesting result on a marker of 1,000 placed pieces (100 pieces of
// 48-point outlines, each placed 10 times): recording the step, undoing and
// redoing it, and the memory a full history of such steps holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <memory>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "document/undo.h"
#include "model/pttn.h"
#include "model/style.h"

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

constexpr int kPieces = 100;
constexpr int kCopiesPerPiece = 10;
constexpr int kOutlinePoints = 48;

struct Bench {
    QuietPrompt prompt;
    CMarkerDoc doc{prompt};
    CStyle* style = nullptr;

    Bench() {
        auto m = std::make_unique<CMarker>();
        m->m_name = "Bench";
        auto st = std::make_unique<CStyle>();
        st->SetSizeCount(1);
        style = st.get();
        for (int n = 0; n < kPieces; ++n) {
            auto p = std::make_unique<CPttn>();
            p->m_strFabric = "Bench";
            p->SetRowCount(1);
            p->m_rows[0].remaining = 1000000;
            CPttnElement outline(model::kElemOutline);
            const double radius = 3000.0 + 40.0 * (n % 50);
            for (int k = 0; k < kOutlinePoints; ++k) {
                const double a = 2.0 * 3.141592653589793 * k / kOutlinePoints;
                CGradedItem point;
                point.AddSize('a', static_cast<int32_t>(radius * (1.0 + std::cos(a))),
                              static_cast<int32_t>(radius * (1.0 + std::sin(a))));
                outline.m_listItems.push_back(point);
            }
            p->m_arOutline.push_back(outline);
            st->AddPttn(std::move(p));
        }
        m->m_styles.push_back(std::move(st));
        doc.m_set.Add(std::move(m));
        doc.ActivateMarker(0);
        doc.m_set.At(0)->m_placed = layout(0);
        doc.RecordUndo(0);
    }

    CMarker::PttnList layout(int shift) {
        CMarker::PttnList result;
        for (int c = 0; c < kCopiesPerPiece; ++c)
            for (const auto& piece : style->m_plstPttns) {
                result.push_back(piece->CloneRows(0, true));
                result.back()->MoveBy(7000 * c + shift, 0, true);
            }
        return result;
    }
};

void BM_RecordNestingStep(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        state.PauseTiming();
        CMarker::PttnList result = b.layout(10);
        state.ResumeTiming();
        b.doc.RecordNestingStep(std::move(result), true);
    }
}
BENCHMARK(BM_RecordNestingStep)->Unit(benchmark::kMillisecond);

void BM_UndoRedoNestingStep(benchmark::State& state) {
    Bench b;
    b.doc.RecordNestingStep(b.layout(10), true);
    for (auto _ : state) {
        b.doc.OnEditUndo();
        b.doc.OnEditRedo();
    }
}
BENCHMARK(BM_UndoRedoNestingStep)->Unit(benchmark::kMillisecond);

// The heap a history of 24 nesting steps holds beyond the marker itself.
void BM_FullHistoryMemory(benchmark::State& state) {
    for (auto _ : state) {
        Bench b;
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < CMarkerDoc::kMaxUndo; ++i)
            b.doc.RecordNestingStep(b.layout(i), true);
        const size_t after = mallinfo2().uordblks;
        state.counters["history_MB"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_FullHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
