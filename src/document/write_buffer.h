#pragma once
// The one buffered stream of the marker file and its relatives. A buffer
// serves one direction: built over a file image it reads; opened on an
// OutputFile it collects values and hands them on in large blocks.
//
// Every value is little-endian with no padding. Strings are a 32-bit byte
// count and the bytes in GBK; in memory they are UTF-8.
//
// Reading goes through platform::ByteReader: a value or a count that does not
// fit in the bytes left makes the read fail, yields zero (or empty), and
// leaves the buffer failed, so a caller may read a whole record and test
// once. What a record allocates beyond its bytes is charged to the reader's
// allocation budget (Charge).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "document/date_time.h"
#include "geometry/point.h"
#include "platform/byte_reader.h"
#include "platform/result.h"

namespace document {

// Receives the bytes of a writing buffer.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual bool Write(const char* data, size_t size) = 0;
};

// An output file in memory (the database blob, tests, the atomic save).
class MemoryFile : public OutputFile {
public:
    bool Write(const char* data, size_t size) override {
        m_bytes.append(data, size);
        ++m_writes;
        return true;
    }
    const std::string& bytes() const { return m_bytes; }
    std::string take() { return std::move(m_bytes); }
    int writes() const { return m_writes; }

private:
    std::string m_bytes;
    int m_writes = 0;
};

// Zero-filled allocation of `size` bytes, nullptr on failure; replaceable so
// that a test can refuse the first tries.
using Allocate = void* (*)(size_t size);

}  // namespace document

class CWriteBuffer {
public:
    CWriteBuffer() = default;
    // A reading buffer over a whole file image; it owns the image from now on.
    explicit CWriteBuffer(std::string image);
    virtual ~CWriteBuffer();
    CWriteBuffer(const CWriteBuffer&) = delete;
    CWriteBuffer& operator=(const CWriteBuffer&) = delete;

    bool ReadChar(char& value);
    bool ReadShort(int16_t& value);
    bool ReadInt(int32_t& value) { return m_reader.i32(value); }
    bool ReadLong(int32_t& value) { return ReadInt(value); }
    bool ReadUInt(uint32_t& value) { return m_reader.u32(value); }
    bool ReadDWord(uint32_t& value) { return ReadUInt(value); }
    bool ReadDouble(double& value);
    bool ReadPoint(CPoint& value);
    // Leaves day of week and milliseconds as they were.
    bool ReadDateTime(document::DateTime& value);
    // A stored length of 0 or less reads as an empty string and consumes only
    // the length; a zero byte inside the text ends it there.
    bool ReadString(std::string& value);
    bool ReadBytes(void* destination, size_t count);
    // Skips `count` bytes (reserved fields).
    bool Skip(size_t count);
    // Reads a count of records each at least `min_record_bytes` long and
    // refuses a negative one or one the bytes left cannot hold, so no caller
    // allocates what a damaged file claims.
    bool ReadCount(int32_t& count, size_t min_record_bytes);
    // Takes count x each bytes from the allocation budget before the caller
    // allocates them; fails the buffer once the budget is spent.
    bool Charge(uint64_t count, uint64_t each) { return m_reader.charge(count, each); }

    bool failed() const { return m_reader.failed(); }
    // Where the first failed read started, or the position when none failed.
    size_t position() const { return m_reader.position(); }
    size_t remaining() const { return m_reader.remaining(); }
    size_t size() const { return m_image.size(); }
    // Fails the buffer from outside, for a value that fits but is invalid.
    void Fail() { m_reader.fail(); }
    Status status() const;

    // Attaches `file` (not owned) and allocates the collect buffer, trying the
    // capacity and then a tenth of it, five tries at most, giving up below
    // 1000 bytes; the status then fails and nothing can be written.
    Status Open(document::OutputFile* file, int32_t capacity, document::Allocate allocate = nullptr);
    void WriteChar(char value);
    void WriteShort(int16_t value);
    void WriteInt(int32_t value);
    void WriteLong(int32_t value) { WriteInt(value); }
    void WriteDWord(uint32_t value);
    void WriteDouble(double value);
    void WritePoint(const CPoint& value);
    void WriteDateTime(const document::DateTime& value);
    void WriteString(std::string_view utf8);
    void WriteBytes(const void* source, size_t count);
    // Hands the collected bytes to the file. False when any hand-over failed.
    bool Flush();
    int32_t capacity() const { return m_capacity; }
    bool write_failed() const { return m_write_failed; }

private:
    struct FreeBlock {
        void operator()(char* p) const;
    };

    void append(const void* source, size_t count);

    // Reading: the image and the reader over it.
    std::string m_image;
    platform::ByteReader m_reader;
    // Writing: the collect buffer and how much of it is filled.
    std::unique_ptr<char, FreeBlock> m_block;
    size_t m_position = 0;
    document::OutputFile* m_file = nullptr;
    int32_t m_capacity = 0;
    bool m_write_failed = false;
};

using CReadBuffer = CWriteBuffer;
