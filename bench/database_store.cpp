// Storing a document of 10 markers and 1,000 placed pieces in the local
// database, as File Save does when "AutoWriteDataBase" is on (Save waits for
// it): one transaction with the file, the marker rows and the size rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "database/marker_database.h"
#include "database/sql_connection.h"
#include "document/marker_doc.h"

namespace {

constexpr int kMarkers = 10;
constexpr int kPiecesPerMarker = 10;
constexpr int kCopiesPerPiece = 10;
constexpr int kSizes = 5;
constexpr int kOutlinePoints = 48;

std::unique_ptr<CPttn> make_piece(int n) {
    auto p = std::make_unique<CPttn>();
    p->m_strPttnName = "piece " + std::to_string(n);
    p->SetRowCount(kSizes);
    for (int r = 0; r < kSizes; ++r) {
        PttnRow& row = p->m_rows[r];
        row.size_index = r;
        row.per_set = 1;
        row.remaining = 5;
        row.placed = 2;
        CPttnElement outline(model::kElemOutline);
        for (int k = 0; k < kOutlinePoints; ++k) {
            const double a = 2.0 * 3.141592653589793 * k / kOutlinePoints;
            CGradedItem point;
            point.AddSize('a', static_cast<int32_t>(3000 * (1.0 + std::cos(a))),
                          static_cast<int32_t>(4000 * (1.0 + std::sin(a))));
            point.m_arPointId.push_back(k);
            point.m_arSegCode.push_back(0);
            outline.m_listItems.push_back(std::move(point));
        }
        p->m_arOutline.push_back(std::move(outline));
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
        marker->m_name = "Fabric " + std::to_string(m);
        auto style = std::make_unique<CStyle>();
        style->m_strName = "style " + std::to_string(m);
        style->SetSizeCount(kSizes);
        style->m_arStripeMarks.resize(kSizes);
        style->m_arStripeGroups.resize(kSizes);
        for (int s = 0; s < kSizes; ++s)
            style->m_arSizeNames[s] = "S" + std::to_string(s);
        for (int p = 0; p < kPiecesPerMarker; ++p) {
            CPttn* piece = style->AddPttn(make_piece(n++));
            for (int c = 0; c < kCopiesPerPiece; ++c) {
                std::unique_ptr<CPttn> copy = piece->CloneRows(c % kSizes, true);
                copy->m_pStyle = style.get();
                copy->m_offset_x = 7000.0 * p;
                copy->m_offset_y = 9000.0 * c;
                copy->Rebuild();
                piece->m_arPlacedCopies.push_back(copy.get());
                marker->m_placed.push_back(std::move(copy));
            }
        }
        marker->m_styles.push_back(std::move(style));
        doc.m_set.Add(std::move(marker));
    }
    doc.ActivateMarker(0);
}

void BM_StoreDocument(benchmark::State& state) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fill(doc);
    std::random_device rd;
    const auto folder = std::filesystem::temp_directory_path() / ("vx-bench-db-" + std::to_string(rd()));
    database::ConnectionSettings settings;
    settings.sqlite_file = database::default_sqlite_file(folder);
    database::CSqlConnection connection;
    database::CMarkerDatabase db(connection);
    if (db.Connect(settings) != 1) {
        state.SkipWithError("no SQLite ODBC driver");
        return;
    }
    for (auto _ : state) {
        // A new document each round: the number is chosen, rows inserted.
        doc.m_database_id = -1;
        if (!db.StoreDocument(doc, "/bench/a.mkr"))
            state.SkipWithError(db.last_error().detail().c_str());
    }
    state.counters["markers"] = kMarkers;
    state.counters["pieces"] = kMarkers * kPiecesPerMarker * kCopiesPerPiece;
    connection.Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_StoreDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
