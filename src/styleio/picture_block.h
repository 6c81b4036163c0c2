#pragma once
#include "model/pttn_picture.h"
#include "styleio/read_context.h"

namespace styleio::detail {

// The pixel block of a picture at the cursor: seven int32 (image width,
// height and format, then the block's width, height, stride and format) and
// the pixels, raw before version 133, from then on an int32 byte count and a
// ZIP archive whose first entry holds them.
void read_picture_block(ReadContext& ctx, CPttnPicture& picture);

}  // namespace styleio::detail
