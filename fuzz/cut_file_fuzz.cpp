// Feeds arbitrary bytes to the cutting-file reader: every word, count and
// position comes from the file, so a damaged file must give pieces or nothing,
// never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/cut_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CCutFileReader reader;
    reader.Read(bytes, 1.0);
    (void)reader.GetPiecesBounds();
    for (const auto& piece : reader.m_lstPieces)
        for (CImportPolyline* outline : piece->m_lstOutlines) {
            outline->RecalcBounds();
            (void)outline->SignedArea();
        }
    reader.Clear();
    return 0;
}
