#pragma once
// The program's own compressed plot file ("HPGL_VX_GL"): a plain header, then
// 256-byte blocks whose payloads, unmasked and joined, form the record stream.
// Writer and reader must agree on every constant here.
#include <cstddef>
#include <cstdint>

namespace output::vx_gl {

inline constexpr std::uint8_t kMagic[3] = {0x66, 0x53, 0x67};
inline constexpr char kTitle[] = "Velantrix plot file";  // 19 bytes, no terminator
inline constexpr std::size_t kHeaderSize = 22;

inline constexpr std::size_t kBlockSize = 256;
inline constexpr std::size_t kPayloadSize = 252;

// The scrambler: a payload byte at block position j is XORed with key byte
// (j mod 2) and the mask of j's parity; the block key is the sum of a leading
// span of the plain payload (the first block of a file uses the shorter span);
// the check word is the payload's total XOR the check mask.
inline constexpr std::uint8_t kEvenMask = 0x5A;
inline constexpr std::uint8_t kOddMask = 0xA7;
inline constexpr std::uint16_t kCheckMask = 0x3C96;
inline constexpr std::uint8_t kLineTypeMask = 0x6D;
inline constexpr std::size_t kFirstBlockSpan = 61;
inline constexpr std::size_t kLaterBlockSpan = 199;

enum Opcode : std::uint8_t {
    kBeginPage = 0x8A,
    kEndPage = 0x97,
    kPen = 0x7C,
    kLineType = 0xE6,
    kMove = 0xB5,
    kDraw = 0x3D,
    kPoint = 0xD2,
    kRaster = 0x9A,
};

// The pixel layout the picture output hands over: 32-bit ARGB.
inline constexpr std::int32_t kPixelFormatArgb32 = 0x0026200A;

}  // namespace output::vx_gl
