#pragma once
// The one bounds-checked reader under every binary file reader: little-endian
// values over bytes held in memory, with no padding.
//
// A read that does not fit in the bytes left fails: it yields zero (or
// nothing), leaves the position where that read started, and leaves the
// reader failed, so that every later read fails too and a caller may read a
// whole record and test once.
//
// Counts are checked by division (count <= remaining / record size), never by
// a product that could wrap. What a reader allocates beyond the bytes it
// reads (default entries, per-size tables a file only implies) is charged
// against an allocation budget: a small damaged file cannot make the program
// allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

class ByteReader {
public:
    // Room for the allocations a file implies beyond its own bytes: generous
    // for any real file, far below what exhausts the machine.
    static constexpr uint64_t kBudgetFloor = uint64_t{64} << 20;
    static constexpr uint64_t kBudgetPerByte = 16;
    static uint64_t default_budget(size_t size) { return kBudgetFloor + kBudgetPerByte * uint64_t{size}; }

    ByteReader() = default;
    explicit ByteReader(std::string_view bytes) : ByteReader(bytes, default_budget(bytes.size())) {}
    ByteReader(std::string_view bytes, uint64_t allocation_budget)
        : m_bytes(bytes), m_budget(allocation_budget) {}

    std::string_view bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }
    size_t position() const { return m_pos; }
    size_t remaining() const { return m_bytes.size() - m_pos; }
    bool failed() const { return m_failed; }
    // Fails the reader from outside, for a value that fits but is invalid.
    void fail() { m_failed = true; }

    // The next n bytes; an empty view and a failed reader when they are not there.
    std::string_view take(size_t n) {
        if (m_failed || n > remaining()) {
            m_failed = true;
            return {};
        }
        const std::string_view out = m_bytes.substr(m_pos, n);
        m_pos += n;
        return out;
    }
    // Copies n bytes out; zero-fills the destination on failure.
    bool read_bytes(void* destination, size_t n) {
        if (n == 0)
            return !m_failed;
        const std::string_view b = take(n);
        if (b.empty()) {
            std::memset(destination, 0, n);
            return false;
        }
        std::memcpy(destination, b.data(), n);
        return true;
    }
    bool skip(size_t n) { return n == 0 ? !m_failed : !take(n).empty(); }
    // Moves to an absolute position within the bytes (the end included).
    bool seek(size_t pos) {
        if (m_failed || pos > m_bytes.size()) {
            m_failed = true;
            return false;
        }
        m_pos = pos;
        return true;
    }

    bool u8(uint8_t& value) {
        const std::string_view b = take(1);
        value = b.empty() ? 0 : static_cast<uint8_t>(b[0]);
        return !b.empty();
    }
    bool u16(uint16_t& value) {
        uint64_t v = 0;
        const bool ok = little_endian(2, v);
        value = static_cast<uint16_t>(v);
        return ok;
    }
    // Most of a file is 32-bit values: the usual case reads in place.
    bool u32(uint32_t& value) {
        if (!m_failed && remaining() >= 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
            value = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
            m_pos += 4;
            return true;
        }
        m_failed = true;
        value = 0;
        return false;
    }
    bool i32(int32_t& value) {
        uint32_t u = 0;
        const bool ok = u32(u);
        value = static_cast<int32_t>(u);
        return ok;
    }
    bool u64(uint64_t& value) { return little_endian(8, value); }
    bool f64(double& value) {
        uint64_t bits = 0;
        const bool ok = little_endian(8, bits);
        std::memcpy(&value, &bits, sizeof value);
        return ok;
    }

    // True when `count` records of at least `min_record_bytes` each can be in
    // the bytes left (a negative count never can). A record size of 0 bounds nothing.
    bool fits(int64_t count, size_t min_record_bytes) const {
        if (count < 0)
            return false;
        return min_record_bytes == 0 || static_cast<uint64_t>(count) <= remaining() / min_record_bytes;
    }

    // Takes `bytes` from the allocation budget before the caller allocates
    // them; fails the reader once the budget is spent.
    bool charge(uint64_t bytes) {
        if (m_failed || bytes > m_budget) {
            m_failed = true;
            return false;
        }
        m_budget -= bytes;
        return true;
    }
    // charge(count * each) without the product wrapping.
    bool charge(uint64_t count, uint64_t each) {
        if (each != 0 && count > m_budget / each) {
            m_failed = true;
            return false;
        }
        return charge(count * each);
    }
    uint64_t budget_left() const { return m_budget; }

private:
    bool little_endian(size_t n, uint64_t& value) {
        const std::string_view b = take(n);
        value = 0;
        for (size_t i = b.size(); i-- > 0;)
            value = (value << 8) | static_cast<uint8_t>(b[i]);
        return !b.empty();
    }

    std::string_view m_bytes;
    size_t m_pos = 0;
    uint64_t m_budget = 0;
    bool m_failed = false;
};

}  // namespace platform
