#pragma once
// The head of every marker file: magic, version, the header integers and the
// nesting part of production cut plans. The document's reader and the marker
// preview read it with the same code; each keeps what it reads apart, so a
// preview never reaches the document's values.
#include <cstdint>
#include <string>

#include "document/write_buffer.h"

// The nesting parameters of a production cut plan that a marker file may carry
// (the header's nesting block); the keys of "QueueNestPara" in "SuperNest.para".
struct NestBlock {
    int32_t NestTime = 0;
    double NestEfficiency = 0.0;
    int32_t SetEfficiency = 0;
    int32_t NestOperation = 0;
    int32_t ColorDiffType = 0;
    int32_t NestSectionH = 0;
    int32_t NestSectionV = 0;
    int32_t SetPttnsGapType = 0;
    int32_t ColorDiff = 0;
    int32_t Gradient = 0;
    int32_t AllowOverlap = 0;
    int32_t SizeOrderByUpToDown = 0;
    int32_t NestKeepLeft = 0;
    int32_t NestSection = 0;
    int32_t SetPttnsGap = 0;
    int32_t SectionAberration = 0;
    int32_t NestJustMarkerPieces = 0;
    int32_t NestWithDeleteAllPiecesBufferMarker = 0;
    int32_t NotLimitMarkerLength = 0;
    double OverlapDis = 0.0;
    double SetPttnsOverlapValue = 0.0;
    double SetPttnsBufferValue = 0.0;
    int32_t VerticalSetsInMaxColor = 0;

    friend bool operator==(const NestBlock&, const NestBlock&) = default;
};

namespace document {

struct MarkerFileHeader {
    std::string magic;
    int16_t major = 0;
    int16_t minor = 0;
    int32_t version = 0;  // major x 100 + minor
    int32_t carried = 0;
    int32_t calc_mode = 0;
    int32_t database_id = -1;
    bool has_cut_plan_state = false;
    int32_t cut_plan_state = -1;
    bool has_nest_block = false;
    // Fields a version lacks keep the value the caller put here.
    NestBlock nest_block;
};

enum class HeaderCheck {
    Ok,
    NotValid,      // foreign magic or a header cut short
    Incompatible,  // newer than `newest_version`, or a major never written
};

// Reads the header and passes the nesting part; `in` then stands at the body.
HeaderCheck ReadMarkerHeader(CReadBuffer& in, int32_t newest_version, MarkerFileHeader& header);

void WriteNestBlock(CWriteBuffer& out, const NestBlock& block);

}  // namespace document
