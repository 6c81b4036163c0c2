#include "document/write_buffer.h"

#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"

namespace {

void* allocate_zeroed(size_t size) { return std::calloc(size, 1); }

bool is_ascii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

}  // namespace

void CWriteBuffer::FreeBlock::operator()(char* p) const { std::free(p); }

CWriteBuffer::CWriteBuffer(std::string image) : m_image(std::move(image)), m_reader(m_image) {}

CWriteBuffer::~CWriteBuffer() = default;

bool CWriteBuffer::ReadChar(char& value) { return m_reader.read_bytes(&value, 1); }

bool CWriteBuffer::ReadShort(int16_t& value) {
    uint16_t u = 0;
    const bool ok = m_reader.u16(u);
    value = static_cast<int16_t>(u);
    return ok;
}

bool CWriteBuffer::ReadDouble(double& value) { return m_reader.f64(value); }

bool CWriteBuffer::ReadPoint(CPoint& value) {
    uint8_t b[8];
    const bool ok = m_reader.read_bytes(b, 8);
    const auto word = [&](int k) {
        return static_cast<int32_t>(uint32_t{b[k]} | (uint32_t{b[k + 1]} << 8) | (uint32_t{b[k + 2]} << 16) |
                                    (uint32_t{b[k + 3]} << 24));
    };
    value.x = word(0);
    value.y = word(4);
    return ok;
}

bool CWriteBuffer::ReadDateTime(document::DateTime& value) {
    int32_t f[6] = {};
    bool ok = true;
    for (int32_t& v : f)
        ok = ReadInt(v);
    if (!ok)
        return false;
    value.year = static_cast<int16_t>(f[0]);
    value.month = static_cast<int16_t>(f[1]);
    value.day = static_cast<int16_t>(f[2]);
    value.hour = static_cast<int16_t>(f[3]);
    value.minute = static_cast<int16_t>(f[4]);
    value.second = static_cast<int16_t>(f[5]);
    return true;
}

bool CWriteBuffer::ReadString(std::string& value) {
    value.clear();
    const size_t start = m_reader.position();
    int32_t n = 0;
    if (!ReadInt(n))
        return false;
    if (n <= 0)
        return true;
    if (!m_reader.fits(n, 1)) {
        m_reader.seek(start);
        m_reader.fail();
        return false;
    }
    std::string_view bytes = m_reader.take(static_cast<size_t>(n));
    bytes = bytes.substr(0, bytes.find('\0'));
    value = is_ascii(bytes) ? std::string(bytes) : platform::gbk_to_utf8(bytes);
    return true;
}

bool CWriteBuffer::ReadBytes(void* destination, size_t count) { return m_reader.read_bytes(destination, count); }

bool CWriteBuffer::Skip(size_t count) { return m_reader.skip(count); }

bool CWriteBuffer::ReadCount(int32_t& count, size_t min_record_bytes) {
    const size_t start = m_reader.position();
    if (!ReadInt(count))
        return false;
    if (!m_reader.fits(count, min_record_bytes)) {
        m_reader.seek(start);
        m_reader.fail();
        count = 0;
        return false;
    }
    return true;
}

Status CWriteBuffer::status() const {
    if (!failed())
        return {};
    return Status::error("damaged or truncated data at byte " + std::to_string(position()) + " of " +
                         std::to_string(m_image.size()));
}

Status CWriteBuffer::Open(document::OutputFile* file, int32_t capacity, document::Allocate allocate) {
    m_file = file;
    m_block.reset();
    m_position = 0;
    m_capacity = 0;
    if (!allocate)
        allocate = allocate_zeroed;
    // The 1000-byte floor only stops the shrinking: a small buffer asked for
    // is tried as it is.
    for (int attempt = 0; attempt < 5 && capacity > 0; ++attempt) {
        if (char* p = static_cast<char*>(allocate(static_cast<size_t>(capacity) + 1))) {
            m_block.reset(p);
            m_capacity = capacity;
            return {};
        }
        capacity /= 10;
        if (capacity < 1000)
            break;
    }
    return Status::error("Can not calloc Memory!(-1)");
}

void CWriteBuffer::append(const void* source, size_t count) {
    if (count == 0)
        return;
    if (!m_block) {
        m_write_failed = true;
        return;
    }
    if (m_position + count >= static_cast<size_t>(m_capacity)) {
        if (m_position > 0 && !m_file->Write(m_block.get(), m_position))
            m_write_failed = true;
        m_position = 0;
        // A value the buffer cannot hold at all goes straight to the file.
        if (count >= static_cast<size_t>(m_capacity)) {
            if (!m_file->Write(static_cast<const char*>(source), count))
                m_write_failed = true;
            return;
        }
    }
    std::memcpy(m_block.get() + m_position, source, count);
    m_position += count;
}

void CWriteBuffer::WriteChar(char value) { append(&value, 1); }

void CWriteBuffer::WriteShort(int16_t value) {
    const auto u = static_cast<uint16_t>(value);
    const uint8_t b[2] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
    append(b, 2);
}

void CWriteBuffer::WriteDWord(uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    append(b, 4);
}

void CWriteBuffer::WriteInt(int32_t value) { WriteDWord(static_cast<uint32_t>(value)); }

void CWriteBuffer::WriteDouble(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    uint8_t b[8];
    for (uint8_t& byte : b) {
        byte = static_cast<uint8_t>(bits);
        bits >>= 8;
    }
    append(b, 8);
}

void CWriteBuffer::WritePoint(const CPoint& value) {
    const int32_t xy[2] = {static_cast<int32_t>(value.x), static_cast<int32_t>(value.y)};
    uint8_t b[8];
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 4; ++i)
            b[k * 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(xy[k]) >> (8 * i));
    append(b, 8);
}

void CWriteBuffer::WriteDateTime(const document::DateTime& value) {
    for (int16_t v : {value.year, value.month, value.day, value.hour, value.minute, value.second})
        WriteInt(v);
}

void CWriteBuffer::WriteString(std::string_view utf8) {
    const std::string gbk = is_ascii(utf8) ? std::string(utf8) : platform::utf8_to_gbk(utf8);
    // Length and text go out as one value so a flush never splits them.
    std::string record(4 + gbk.size(), '\0');
    const auto n = static_cast<uint32_t>(gbk.size());
    for (int i = 0; i < 4; ++i)
        record[i] = static_cast<char>(n >> (8 * i));
    std::memcpy(record.data() + 4, gbk.data(), gbk.size());
    append(record.data(), record.size());
}

void CWriteBuffer::WriteBytes(const void* source, size_t count) { append(source, count); }

bool CWriteBuffer::Flush() {
    if (m_block && m_position > 0 && !m_file->Write(m_block.get(), m_position))
        m_write_failed = true;
    m_position = 0;
    return m_block && !m_write_failed;
}
