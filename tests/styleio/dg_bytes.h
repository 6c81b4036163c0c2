#pragma once
// Hand-made design-and-grading and grading style files.
#include <string>
#include <vector>

#include "style_bytes.h"

namespace style_test {

struct DgPiece {
    std::string name = "back";
    int32_t count = 2;
    std::string fabric = "COTTON";
    double shrink_x = 0.0;
    double shrink_y = 0.0;
    int32_t rotate = 1;
    int32_t flip = 1;
    int32_t pair = 0;
    int32_t records = 0;       // E
    std::string element_bytes;  // the records, written by the test
};

inline std::string dg_piece(const DgPiece& p) {
    ByteWriter w;
    w.itext(p.name).itext("desc").itext("code").i32(p.count).itext(p.fabric).f64(p.shrink_x).f64(p.shrink_y);
    w.i32(0).i32(p.rotate).i32(p.flip).i32(p.pair).f64(2.5).i32(9).i32(p.records).raw(p.element_bytes);
    return w.bytes();
}

struct DgFile {
    bool e_layout = false;
    int32_t version = 120;
    int32_t resolution = 10;
    std::vector<std::string> sizes{"S", "M"};
    std::vector<DgPiece> pieces;
};

inline std::string dg_file(const DgFile& f) {
    ByteWriter block;
    block.i32(f.resolution).itext("ORDER").itext("STYLE").itext("CUST").itext("FOURTH");
    if (f.version >= 116)
        block.itext("skipped");
    block.i32(static_cast<int32_t>(f.sizes.size()));
    for (const std::string& s : f.sizes)
        block.itext(s).i32(0);
    block.i32(0).i32(static_cast<int32_t>(f.pieces.size()));
    for (const DgPiece& p : f.pieces)
        block.raw(dg_piece(p));
    ByteWriter w;
    w.u32(f.e_layout ? 0xE5686E9Du : 0xB5686E9Du).i32(f.version);
    if (f.e_layout) {
        w.i32(0).i32(42).raw("unrelated bytes");
        const uint32_t at = static_cast<uint32_t>(w.size());
        w.raw(block.bytes()).raw("tail").u32(at);
    } else {
        w.i32(42).zeros(70).i32(0).raw(block.bytes());
    }
    return w.bytes();
}

struct GrxFile {
    uint32_t magic = 0xAAAAAAAAu;
    int32_t version = 160;
    int32_t resolution = 10;
    std::vector<std::string> sizes{"S", "M", "L"};
    std::vector<DgPiece> pieces;
};

inline std::string grx_file(const GrxFile& f) {
    ByteWriter w;
    w.u32(f.magic).i32(f.version);
    if (f.version >= 122 && f.version <= 149)
        w.i32(-5);
    if (f.version >= 158)
        w.i32(-6);
    w.i32(42).i32(f.resolution).zeros(70).i32(0).itext("ORDER").itext("STYLE").itext("CUST").itext("FOURTH");
    if (f.version >= 116)
        w.itext("skipped");
    w.i32(static_cast<int32_t>(f.pieces.size())).i32(static_cast<int32_t>(f.sizes.size()));
    for (const std::string& s : f.sizes)
        w.itext(s).f64(1.0).f64(2.0).i32(3);
    for (const DgPiece& p : f.pieces)
        w.raw(dg_piece(p));
    return w.bytes();
}

}  // namespace style_test
