#pragma once
#include <filesystem>

#include "styleio/read_context.h"

namespace styleio::detail {

// Each reads a whole file (cursor over all of it; the style holds the magic)
// and finishes its pieces; failures throw Refusal or ReadPastEnd.
void ReadLetterFormat(ReadContext& ctx, const std::filesystem::path& path);
void ReadFormulaFormat(ReadContext& ctx, const std::filesystem::path& path);
void ReadDesignGradingFormat(ReadContext& ctx);
void ReadGradingFormat(ReadContext& ctx);

// Piece fields 1 to 14 shared by design-and-grading and grading files: a new
// piece of the style with its size rows and per-size lists; returns E, the
// number of element records that follow.
int32_t ReadDesignGradingPiece(ReadContext& ctx, CPttn*& piece);
// A text element of those files (position, text, font record) with its
// height turned into hundredths of a millimetre and its width 0.
CTextItem text_in_hundredths(ReadContext& ctx, CPoint at, std::string text, LogFont font);

// The two formula records whose codes differ from the letter-magic files.
void ReadFormulaDart(ReadContext& ctx, CPttn& piece, int row);
void ReadFormulaPleat(ReadContext& ctx, CPttn& piece, int row);

}  // namespace styleio::detail
