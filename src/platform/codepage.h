#pragma once
// Text in files written by the original Windows program is GBK (code page
// 936); everything in memory is UTF-8. Convert only where bytes cross a file.
#include <string>
#include <string_view>

namespace platform {

bool is_valid_utf8(std::string_view bytes);

// GB18030 decoding (a superset of GBK). Bytes that do not decode are kept as
// Latin-1 characters so that nothing is dropped.
std::string gbk_to_utf8(std::string_view gbk);

// Bytes of a Windows code page (936, 950, 949, 932, 874; anything else is
// read as 1252), with the same Latin-1 fallback.
std::string code_page_to_utf8(std::string_view bytes, int code_page);

// GBK encoding. Characters U+0080..U+00FF that GBK lacks go back out as the
// single byte they came from (the Latin-1 fallback above); anything else that
// GBK cannot hold becomes '?'.
std::string utf8_to_gbk(std::string_view utf8);

// The code pages of the traditional Chinese and Thai stroke fonts, with the
// same fallbacks as utf8_to_gbk.
std::string utf8_to_big5(std::string_view utf8);
std::string utf8_to_tis620(std::string_view utf8);

// Reads text that may be UTF-8 (with or without a byte-order mark) or GBK.
std::string text_to_utf8(std::string_view bytes);

}  // namespace platform
