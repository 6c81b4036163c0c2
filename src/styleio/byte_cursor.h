#pragma once
// The style-file face of platform::ByteReader: a bounds-checked little-endian
// reader over a style file held in memory. Every read that would pass the
// end, every count that the bytes left cannot hold, and every allocation
// charge past the reader's budget throws ReadPastEnd; the family readers let
// it travel to the public entry point, which turns it into a refusal.
// Nothing is read or allocated on the strength of an unchecked count.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "geometry/point.h"
#include "platform/byte_reader.h"

namespace styleio {

class ReadPastEnd : public std::runtime_error {
public:
    explicit ReadPastEnd(const std::string& what) : std::runtime_error(what) {}
};

inline constexpr int32_t kMaxCoordinate = 1 << 28;

class ByteCursor {
public:
    // What a style file's read may build beyond its bytes: 4 Mi cells and 16
    // cells a byte of the file, a cell being one 32-bit value.
    static constexpr uint64_t kCellBytes = 4;
    static uint64_t allocation_budget(size_t size) { return kCellBytes * ((uint64_t{1} << 22) + 16 * uint64_t{size}); }

    explicit ByteCursor(std::string_view bytes) : m_reader(bytes, allocation_budget(bytes.size())) {}

    size_t size() const { return m_reader.size(); }
    size_t pos() const { return m_reader.position(); }
    size_t left() const { return m_reader.remaining(); }
    std::string_view bytes() const { return m_reader.bytes(); }

    // Absolute positions; past the end throws.
    void seek(size_t pos);
    void skip(size_t n);

    uint8_t u8();
    uint16_t u16();
    int32_t i32();
    uint32_t u32() { return static_cast<uint32_t>(i32()); }
    double f64();
    // A coordinate, or a length that notch cutting lays off from one: an
    // int32 within +-kMaxCoordinate, so that cutting, turning, moving and
    // mirroring a piece stay inside 32 bits.
    int32_t coord();
    CPoint point();
    std::string_view take(size_t n);

    // An int32 count of records of at least `min_bytes_each` bytes; negative
    // counts and counts the rest of the file cannot hold throw.
    int32_t count(size_t min_bytes_each);
    // The same check for a count read elsewhere.
    int32_t check_count(int64_t n, size_t min_bytes_each) const;
    // Takes count x each bytes from the allocation budget before the caller
    // allocates them; false (and nothing taken) once the budget is spent.
    bool charge(uint64_t count, uint64_t each) { return m_reader.charge(count, each); }

    // A string with the class library's archive length prefix (one byte; 255
    // then a 16-bit length; 0xFFFF then a 32-bit one; 0xFFFE marks UTF-16 and
    // repeats the prefix in 16-bit units). GBK and UTF-16 both come back as UTF-8.
    std::string archive_string();
    // An int32 byte count N >= 0 and N bytes of GBK, as UTF-8.
    std::string int_text();

    [[noreturn]] void fail(std::string_view why) const;

private:
    size_t archive_length(bool& utf16);

    platform::ByteReader m_reader;
};

// UTF-16LE code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16le_to_utf8(std::string_view units);

}  // namespace styleio
