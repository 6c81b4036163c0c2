#pragma once
// Display colours of the marker view, as COLORREF values (0x00BBGGRR).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "views/core/view_settings.h"

class CPttn;
class CStyle;

namespace views {

using StyleList = std::vector<std::unique_ptr<CStyle>>;

// Entry i of the colour scheme; the built-in default while the scheme holds
// fewer entries.
uint32_t SchemeColor(const ViewSettings& settings, size_t index);

// 1 + the sizes named `size_name` in the styles listed before `style`.
int CountSizeNameBefore(const StyleList& styles, const CStyle* style, const std::string& size_name);
// The size colour entry of the piece's size (the k-th entry of its name, k
// from CountSizeNameBefore, else the last of that name); -1 when none.
int FindSizeColorEntry(const ViewSettings& settings, const StyleList& styles, const CPttn& piece);
// Sets before the piece's own that the per-set colours do not cover.
int CountSetColorsBefore(const ViewSettings& settings, const StyleList& styles, const CPttn& piece);

// The colour of a placed piece by its set number (and, with "SetsColor",
// by its size's per-set colours). A set number below 1 is set to 1.
uint32_t GetPttnColor(const ViewSettings& settings, const StyleList& styles, CPttn& piece);

}  // namespace views
