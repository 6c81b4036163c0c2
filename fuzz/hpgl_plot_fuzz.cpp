// Feeds arbitrary bytes to the plot-file parser of the drawing import, then
// walks what it made the way the piece builder does: damaged files must give
// entities, never a crash or an allocation out of proportion to the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/hpgl_parser.h"
#include "exchange/import_geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CHpglParser parser;
    parser.ReadBytes(bytes);
    for (CImportEntity* e : parser.m_lstEntities) {
        if (e->m_nType != kImportOpenPath)
            continue;
        auto* line = static_cast<CImportPolyline*>(e);
        line->RecalcBounds();
        line->CalcCentroid();
        (void)line->SignedArea();
        if (line->GetPointCount() <= 64)
            (void)exchange::IsSelfIntersecting(*line);
    }
    parser.Clear();
    return 0;
}
