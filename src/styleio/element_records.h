#pragma once
// The element records that letter-magic and formula style files share: one
// reader per kind, each reading at the cursor into row r of the piece.
#include <cstdint>
#include <vector>

#include "model/pttn.h"
#include "styleio/read_context.h"

namespace styleio::detail {

// What a piece record keeps between its element records.
struct PieceReadState {
    std::vector<CPttnElement*> grain;  // grain line, then the second line; owned by the piece
};

// Letter-magic kind codes.
inline constexpr int32_t kKindOutline = 1;
inline constexpr int32_t kKindContour = 2;
inline constexpr int32_t kKindGrain = 4;
inline constexpr int32_t kKindDrill = 8;
inline constexpr int32_t kKindText = 16;
inline constexpr int32_t kKindNotch = 32;
inline constexpr int32_t kKindDart = 64;
inline constexpr int32_t kKindPleat = 128;
inline constexpr int32_t kKindAidPoint = 256;
inline constexpr int32_t kKindAidLine = 512;
inline constexpr int32_t kKindShapedMark = 1024;
inline constexpr int32_t kKindAidLine2 = 2048;
inline constexpr int32_t kKindQuiltLine = 4096;
inline constexpr int32_t kKindPicture = 0x80000;

void ReadOutlineRecord(ReadContext& ctx, CPttn& piece, int row);
void ReadContourRecord(ReadContext& ctx, CPttn& piece, int row, int group);
void ReadGrainRecord(ReadContext& ctx, CPttn& piece, int row, PieceReadState& state);
void ReadDrillRecord(ReadContext& ctx, CPttn& piece, int row);
void ReadTextRecord(ReadContext& ctx, CPttn& piece, int row);
void ReadNotchRecord(ReadContext& ctx, CPttn& piece, int row);
// Sub-kind, then the dart of that kind.
void ReadDartRecord(ReadContext& ctx, CPttn& piece, int row);
// One dart of kind 1, 2, 4, 8 or 16 (ReadDartKind1 ... ReadDartKind16).
void ReadDartKind(ReadContext& ctx, CPttn& piece, int row, int32_t kind);
// The ten-value header; `pleat_kind` maps its first value to pleat kind 1 or
// 2 (0: read nothing more). The formula files map the value differently.
struct PleatHeader {
    int32_t h[10] = {};
};
PleatHeader ReadPleatHeader(ReadContext& ctx);
void ReadPleatKind(ReadContext& ctx, CPttn& piece, int row, const PleatHeader& header, int32_t pleat_kind);
void ReadAidPointRecord(ReadContext& ctx, CPttn& piece, int row);
void ReadAidLineRecord(ReadContext& ctx, CPttn& piece, int row, int group);
void ReadShapedMarkRecord(ReadContext& ctx, CPttn& piece, int row);
void ReadAidLine2Record(ReadContext& ctx, CPttn& piece, int row);
void ReadQuiltLineRecord(ReadContext& ctx, CPttn& piece, int row);
void ReadPictureRecord(ReadContext& ctx, CPttn& piece, int row);

// A closed point list rotated to start at its start corner (the corner
// nearest its first point); `codes` move with their points.
void restart_at_start_corner(std::vector<CPoint>& points, std::vector<int32_t>& codes);

}  // namespace styleio::detail
