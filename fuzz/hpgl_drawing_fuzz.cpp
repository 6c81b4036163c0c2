// Feeds arbitrary bytes to the older HP-GL drawing reader, twice in a row as
// the document does for consecutive files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/hpgl_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CPlotImport st;
    exchange::ReadHpglDrawing(st, bytes);
    st.m_primitives.clear();
    st.m_labels.clear();
    exchange::ReadHpglDrawing(st, bytes);
    return 0;
}
