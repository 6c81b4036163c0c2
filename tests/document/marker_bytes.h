#pragma once
// Marker files of any version written byte by byte, for the tests of the
// readers: the records every version has, each in the layout version v gave it.
#include <cstdint>
#include <cstring>
#include <string>

namespace marker_bytes {

class ByteWriter {
public:
    ByteWriter& magic(const char* m) {
        m_bytes.append(m, 4);
        return *this;
    }
    ByteWriter& i16(int16_t v) {
        for (int i = 0; i < 2; ++i)
            m_bytes += static_cast<char>(static_cast<uint16_t>(v) >> (8 * i));
        return *this;
    }
    ByteWriter& i32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
        return *this;
    }
    ByteWriter& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            m_bytes += static_cast<char>(bits >> (8 * i));
        return *this;
    }
    ByteWriter& str(const std::string& s) {
        i32(static_cast<int32_t>(s.size()));
        m_bytes += s;
        return *this;
    }
    ByteWriter& raw(const std::string& bytes) {
        m_bytes += bytes;
        return *this;
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// A definition record as version v stored it: plies 2, length 300000, width
// 140000, buffer width 90000, weight 0.5, overlap 1.5, reserved 6, order 4.
inline void definition(ByteWriter& w, int v) {
    w.i32(2).i32(300000).i32(140000);
    if (v >= 356)
        w.i32(90000);
    w.i32(1).i32(2).i32(3).i32(4).i32(0).i32(0).i32(1).i32(0).f64(1.0).f64(2.0).str("def");
    if (v >= 321)
        w.f64(0.5);
    if (v >= 328)
        w.f64(1.5);
    if (v >= 331)
        w.i32(6);
    if (v >= 334)
        w.i32(4);
}

inline void header(ByteWriter& w, const char* magic, int v) {
    w.magic(magic).i16(static_cast<int16_t>(v / 100)).i16(static_cast<int16_t>(v % 100)).i32(9).i32(0);
    if (v > 361)
        w.i32(1);
    if (v > 205)
        w.i32(0);
    if (v > 329)
        w.i32(77);
}

// The nesting block of a cut plan being prepared, as version v stored it;
// every integer is its field's position in the full block.
inline void nest_block(ByteWriter& w, int v) {
    w.i32(1).f64(2.0).i32(3).i32(4);
    if (v > 343)
        w.i32(5);
    if (v > 346)
        w.i32(6);
    if (v > 358)
        w.i32(7);
    if (v > 350)
        w.i32(8);
    w.i32(9).i32(10).i32(11).i32(12);
    if (v > 344)
        w.i32(13);
    if (v > 345)
        w.i32(14);
    if (v > 350)
        w.i32(15);
    w.i32(16).i32(17).i32(18).i32(19).f64(20.0);
    if (v > 350)
        w.f64(21.0).f64(22.0);
    if (v > 359)
        w.i32(23);
}

}  // namespace marker_bytes
