#pragma once
// Text helpers of the support layer. Inside the engine every text is UTF-8;
// UTF-16 appears only where a file format or a count asks for code units.
#include <cstdint>
#include <string>
#include <string_view>

namespace qlk {

// Invalid UTF-8 bytes are taken as Latin-1 characters rather than dropped.
std::u16string utf8_to_utf16(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);

// Without tab, line feed, carriage return and space at either end.
std::string_view trim_blanks(std::string_view text);
std::string ascii_upper(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);

// Decimal, locale-free: the forms printf's "%d" and "%.6f" ("%lf") give.
void append_int(std::string& out, int64_t value);
void append_uint(std::string& out, uint64_t value);
void append_fixed(std::string& out, double value, int decimals);
// Right-pads to width like "%-Ns".
void append_padded(std::string& out, std::string_view text, size_t width);
// Zero-padded like "%.Nd".
void append_zero_padded(std::string& out, int64_t value, int digits);

// A name from outside (a marker name) made fit to be one file-name component:
// separators, control characters and the characters other file systems
// refuse become '_', and the result is cut to max_bytes at a character
// boundary. Letters of any script are kept.
std::string safe_file_name_part(std::string_view name, size_t max_bytes = 96);

}  // namespace qlk
