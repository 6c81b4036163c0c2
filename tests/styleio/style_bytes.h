#pragma once
// Hand-made style files for the reader tests: a little-endian byte writer and
// builders of the letter-magic and formula layouts.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "geometry/point.h"
#include "styleio/style_reader.h"

namespace style_test {

class ByteWriter {
public:
    ByteWriter& u8(uint8_t v) { m_bytes.push_back(static_cast<char>(v)); return *this; }
    ByteWriter& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    ByteWriter& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    ByteWriter& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    ByteWriter& f64(double d) {
        uint64_t v;
        std::memcpy(&v, &d, sizeof v);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    ByteWriter& pt(int32_t x, int32_t y) { return i32(x).i32(y); }
    ByteWriter& pt(CPoint p) { return pt(p.x, p.y); }
    ByteWriter& raw(const std::string& bytes) { m_bytes += bytes; return *this; }
    ByteWriter& zeros(size_t n) { m_bytes.append(n, '\0'); return *this; }
    // Archive string with the shortest length prefix.
    ByteWriter& astr(const std::string& s) {
        if (s.size() < 255) {
            u8(static_cast<uint8_t>(s.size()));
        } else if (s.size() < 0xFFFE) {
            u8(255).u16(static_cast<uint16_t>(s.size()));
        } else {
            u8(255).u16(0xFFFF).u32(static_cast<uint32_t>(s.size()));
        }
        return raw(s);
    }
    // Int-prefixed text of the design-and-grading and grading files.
    ByteWriter& itext(const std::string& s) { return i32(static_cast<int32_t>(s.size())).raw(s); }
    // A point list of the archive layout, with point attributes when given.
    ByteWriter& points(const std::vector<CPoint>& pts, const std::vector<int32_t>* attrs = nullptr) {
        i32(static_cast<int32_t>(pts.size()));
        for (size_t i = 0; i < pts.size(); ++i) {
            pt(pts[i]);
            if (attrs)
                i32((*attrs)[i]);
        }
        return *this;
    }

    const std::string& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

inline std::vector<CPoint> rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

struct LetterHeader {
    int32_t version = 150;
    int32_t resolution = 10;
    std::vector<std::pair<std::string, std::string>> sizes{{"S", "s-2"}, {"M", "m-2"}};
    bool formula = false;
};

inline std::string header_block(const LetterHeader& h) {
    ByteWriter w;
    w.i32(h.resolution).astr("ORDER-1").astr("STYLE-1").astr("CUSTOMER").astr("FIFTH").astr("skipped");
    if (h.formula && h.version >= 123)
        w.i32(1).astr("a").astr("b").astr("c").i32(2).astr("d").astr("e");
    if (h.version >= 102)
        w.u32(0xABCD).i32(1).u32(1).i32(2).i32(3).i32(1).pt(4, 5);
    else
        w.i32(1).i32(1).pt(4, 5);
    w.i32(1).astr("named").i32(7);
    w.i32(static_cast<int32_t>(h.sizes.size()));
    for (const auto& [name, second] : h.sizes)
        w.astr(name).i32(0).i32(0).astr(second).i32(0);
    w.i32(0);
    if (h.version >= (h.formula ? 101 : 116))
        w.u32(0x11223344).u32(0x55667788);
    return w.bytes();
}

struct Fabric {
    std::string name;
    std::vector<int32_t> counts;
    std::vector<int32_t> left;
};

// One letter-magic or formula piece record. groups[g][r] holds the element
// record of row r in group g (kind first), empty for an absent one.
struct LetterPiece {
    std::string name = "front";
    std::string description = "desc";
    double shrink_x = 0.0;
    double shrink_y = 0.0;
    int32_t rotate = 1;
    int32_t flip = 1;
    int32_t pair = 0;
    std::vector<Fabric> fabrics{{"A", {1, 1}, {0, 0}}};
    int32_t fabric_count = -2;  // -2: the number of fabrics
    std::vector<std::vector<std::string>> groups;
};

inline std::string piece_record(const LetterPiece& p, int32_t version) {
    ByteWriter w;
    if (version >= 114)
        w.i32(77);
    w.astr(p.name).astr(p.description).astr("code").f64(p.shrink_x).f64(p.shrink_y);
    w.i32(0).i32(p.rotate).i32(p.flip).i32(p.pair).f64(1.5).i32(66).i32(0);
    w.i32(p.fabric_count == -2 ? static_cast<int32_t>(p.fabrics.size()) : p.fabric_count);
    for (const Fabric& f : p.fabrics) {
        w.astr(f.name).i32(static_cast<int32_t>(f.counts.size()));
        for (int32_t c : f.counts)
            w.i32(c);
        if (version >= 117) {
            w.i32(static_cast<int32_t>(f.left.size()));
            for (int32_t c : f.left)
                w.i32(c);
        }
    }
    w.i32(static_cast<int32_t>(p.groups.size()));
    for (const auto& group : p.groups) {
        for (const std::string& record : group) {
            if (record.empty())
                w.i32(0);
            else
                w.i32(1).raw(record);
        }
    }
    return w.bytes();
}

// A whole file: magic, version, reserved, header at 12, optional junk, the
// piece-block mark, the pieces, the trailer.
inline std::string letter_file(int32_t magic, const LetterHeader& h, const std::vector<LetterPiece>& pieces,
                               const std::string& junk = {}) {
    ByteWriter w;
    w.i32(magic).i32(h.version).i32(0).raw(header_block(h)).raw(junk);
    const uint32_t mark_at = static_cast<uint32_t>(w.size());
    w.u32(0xD395EBDCu).i32(static_cast<int32_t>(pieces.size()));
    for (const LetterPiece& p : pieces)
        w.raw(piece_record(p, h.version));
    w.u32(mark_at).u32(0xAA456E64u);
    return w.bytes();
}

// Element records of the letter-magic kinds (kind value first).
inline std::string outline_record(int32_t version, const std::vector<CPoint>& outline,
                                  const std::vector<CPoint>& net = {}, int32_t kind = 1) {
    ByteWriter w;
    w.i32(kind);
    if (version >= 111)
        w.i32(0);
    w.i32(net.empty() ? 0 : 1);
    std::vector<int32_t> attrs_net(net.size(), 3), attrs(outline.size(), 5);
    if (!net.empty())
        w.points(net, version >= 216 ? &attrs_net : nullptr);
    w.points(outline, version >= 216 ? &attrs : nullptr);
    w.i32(0);
    return w.bytes();
}

inline std::string grain_record(CPoint a, CPoint b, int32_t kind = 4) {
    ByteWriter w;
    w.i32(kind).i32(2).pt(a).pt(b).i32(0);
    return w.bytes();
}

inline styleio::ReadOptions options() {
    return styleio::ReadOptions{};
}

}  // namespace style_test
