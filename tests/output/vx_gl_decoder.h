#pragma once
// Reads the program's own plot file back: checks every block's key and check
// word, unmasks the payloads and splits the record stream.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "output/drivers/vx_gl_format.h"

struct VxGlRecord {
    std::uint8_t opcode = 0;
    int byte = 0;                     // Pen: the pen; Line type: the unmasked line type
    std::vector<std::int32_t> ints;   // Move, Draw, Point, Raster fields
    std::string archive;              // Raster
};

struct VxGlFile {
    bool ok = true;
    std::string error;
    int headers = 0;
    std::vector<bool> first_span;     // per block: the key summed the first-block span
    std::string stream;               // the payloads, unmasked, in file order
    std::vector<VxGlRecord> records;  // padding left out
};

inline VxGlFile decode_vx_gl(const std::string& file) {
    namespace vx = output::vx_gl;
    VxGlFile out;
    auto fail = [&](std::string why) {
        out.ok = false;
        out.error = std::move(why);
        return out;
    };
    std::string header(reinterpret_cast<const char*>(vx::kMagic), 3);
    header += vx::kTitle;
    std::size_t pos = 0;
    bool first_block = true;
    while (pos < file.size()) {
        if (file.compare(pos, vx::kHeaderSize, header) == 0) {
            ++out.headers;
            pos += vx::kHeaderSize;
            continue;
        }
        if (out.headers == 0)
            return fail("no header");
        if (file.size() - pos < vx::kBlockSize)
            return fail("partial block");
        const auto* b = reinterpret_cast<const std::uint8_t*>(file.data() + pos);
        const unsigned check = (b[254] << 8) | b[255];
        const std::uint8_t key0 = b[0] ^ b[254];
        const std::uint8_t key1 = b[1] ^ b[255];
        unsigned sum_first = 0, sum_later = 0, total = 0;
        std::string payload(vx::kPayloadSize, '\0');
        for (std::size_t j = 2; j < 2 + vx::kPayloadSize; ++j) {
            const std::uint8_t plain = b[j] ^ (j % 2 == 0 ? key0 : key1) ^ (j % 2 == 0 ? vx::kEvenMask : vx::kOddMask);
            payload[j - 2] = static_cast<char>(plain);
            if (j - 2 < vx::kFirstBlockSpan)
                sum_first += plain;
            if (j - 2 < vx::kLaterBlockSpan)
                sum_later += plain;
            total += plain;
        }
        if ((total ^ vx::kCheckMask) != check)
            return fail("check word at " + std::to_string(pos));
        const unsigned key = key0 | (key1 << 8);
        if (key != (first_block ? sum_first : sum_later))
            return fail("block key at " + std::to_string(pos));
        out.first_span.push_back(first_block);
        first_block = false;
        out.stream += payload;
        pos += vx::kBlockSize;
    }
    const std::string& s = out.stream;
    std::size_t i = 0;
    auto get_int = [&](std::int32_t& v) {
        if (s.size() - i < 4)
            return false;
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k)
            u = (u << 8) | static_cast<std::uint8_t>(s[i++]);
        v = static_cast<std::int32_t>(u);
        return true;
    };
    while (i < s.size()) {
        const auto op = static_cast<std::uint8_t>(s[i++]);
        if (op == 0)
            continue;
        VxGlRecord r;
        r.opcode = op;
        int count = 0;
        switch (op) {
        case vx::kBeginPage:
        case vx::kEndPage:
            break;
        case vx::kPen:
        case vx::kLineType:
            if (i >= s.size())
                return fail("short record");
            r.byte = static_cast<std::uint8_t>(s[i++]);
            if (op == vx::kLineType)
                r.byte ^= vx::kLineTypeMask;
            break;
        case vx::kMove:
        case vx::kDraw:
            count = 2;
            break;
        case vx::kPoint:
            count = 4;
            break;
        case vx::kRaster:
            count = 15;
            break;
        default:
            return fail("opcode " + std::to_string(op));
        }
        r.ints.resize(count);
        for (auto& v : r.ints)
            if (!get_int(v))
                return fail("short record");
        if (op == vx::kRaster) {
            const auto length = static_cast<std::size_t>(r.ints.back());
            if (s.size() - i < length)
                return fail("short archive");
            r.archive = s.substr(i, length);
            i += length;
        }
        out.records.push_back(std::move(r));
    }
    return out;
}
