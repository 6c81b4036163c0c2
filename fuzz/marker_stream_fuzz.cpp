// Reads the input as a stream of values whose types come from the input
// itself, so every read path of the marker stream meets short and hostile data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/write_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CReadBuffer in(std::string(reinterpret_cast<const char*>(data), size));
    while (!in.failed() && in.remaining() > 0) {
        char kind = 0;
        in.ReadChar(kind);
        switch (static_cast<unsigned char>(kind) % 9) {
        case 0: { int16_t v; in.ReadShort(v); break; }
        case 1: { int32_t v; in.ReadInt(v); break; }
        case 2: { double v; in.ReadDouble(v); break; }
        case 3: { CPoint v; in.ReadPoint(v); break; }
        case 4: { document::DateTime v; in.ReadDateTime(v); break; }
        case 5: { std::string v; in.ReadString(v); break; }
        case 6: {
            int32_t n = 0;
            if (in.ReadCount(n, 4))
                for (int32_t i = 0; i < n; ++i) {
                    int32_t v;
                    in.ReadInt(v);
                }
            break;
        }
        case 7: { char v[16]; in.ReadBytes(v, sizeof v); break; }
        default: in.Skip(3); break;
        }
    }
    (void)in.status();
    return 0;
}
