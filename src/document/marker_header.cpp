#include "document/marker_header.h"

namespace document {

namespace {

void read_nest_block(CReadBuffer& in, int v, NestBlock& b) {
    in.ReadInt(b.NestTime);
    in.ReadDouble(b.NestEfficiency);
    in.ReadInt(b.SetEfficiency);
    in.ReadInt(b.NestOperation);
    if (v > 343)
        in.ReadInt(b.ColorDiffType);
    if (v > 346)
        in.ReadInt(b.NestSectionH);
    if (v > 358)
        in.ReadInt(b.NestSectionV);
    if (v > 350)
        in.ReadInt(b.SetPttnsGapType);
    for (int32_t* f : {&b.ColorDiff, &b.Gradient, &b.AllowOverlap, &b.SizeOrderByUpToDown})
        in.ReadInt(*f);
    if (v > 344)
        in.ReadInt(b.NestKeepLeft);
    if (v > 345)
        in.ReadInt(b.NestSection);
    if (v > 350)
        in.ReadInt(b.SetPttnsGap);
    for (int32_t* f : {&b.SectionAberration, &b.NestJustMarkerPieces, &b.NestWithDeleteAllPiecesBufferMarker,
                       &b.NotLimitMarkerLength})
        in.ReadInt(*f);
    in.ReadDouble(b.OverlapDis);
    if (v > 350) {
        in.ReadDouble(b.SetPttnsOverlapValue);
        in.ReadDouble(b.SetPttnsBufferValue);
    }
    if (v > 359)
        in.ReadInt(b.VerticalSetsInMaxColor);
}

}  // namespace

HeaderCheck ReadMarkerHeader(CReadBuffer& in, int32_t newest_version, MarkerFileHeader& h) {
    char magic[4] = {};
    in.ReadBytes(magic, 4);
    h.magic.assign(magic, 4);
    in.ReadShort(h.major);
    in.ReadShort(h.minor);
    const int v = h.version = h.major * 100 + h.minor;
    in.ReadInt(h.carried);
    in.ReadInt(h.calc_mode);
    if (v > 361)
        in.Skip(4);
    if (v > 205)
        in.Skip(4);
    if (v > 329)
        in.ReadInt(h.database_id);
    const bool magic_ok = h.magic == "VXMF" || (v > 116 && h.magic == "KQMF");
    if (in.failed() || !magic_ok)
        return HeaderCheck::NotValid;
    // Only majors 1 to 3 were ever written; any other would open as an empty
    // document, the file's content silently gone.
    if (v > newest_version || h.major < 1 || h.major > 3)
        return HeaderCheck::Incompatible;

    if (v > 342) {
        h.has_cut_plan_state = true;
        in.ReadInt(h.cut_plan_state);
        if (v == 343)
            h.cut_plan_state = -1;
        if (h.cut_plan_state == 0) {
            h.has_nest_block = true;
            read_nest_block(in, v, h.nest_block);
        }
    } else if (v == 342) {
        int32_t state = 0;
        in.ReadInt(state);
        if (state == 0)
            in.Skip(4 + 8 + 10 * 4 + 8);
    }
    return HeaderCheck::Ok;
}

void WriteNestBlock(CWriteBuffer& out, const NestBlock& b) {
    out.WriteInt(b.NestTime);
    out.WriteDouble(b.NestEfficiency);
    for (int32_t v : {b.SetEfficiency, b.NestOperation, b.ColorDiffType, b.NestSectionH, b.NestSectionV,
                      b.SetPttnsGapType, b.ColorDiff, b.Gradient, b.AllowOverlap, b.SizeOrderByUpToDown,
                      b.NestKeepLeft, b.NestSection, b.SetPttnsGap, b.SectionAberration, b.NestJustMarkerPieces,
                      b.NestWithDeleteAllPiecesBufferMarker, b.NotLimitMarkerLength})
        out.WriteInt(v);
    out.WriteDouble(b.OverlapDis);
    out.WriteDouble(b.SetPttnsOverlapValue);
    out.WriteDouble(b.SetPttnsBufferValue);
    out.WriteInt(b.VerticalSetsInMaxColor);
}

}  // namespace document
