#include "exchange/pe_decoder.h"

#include <cmath>
#include <cstdint>

namespace exchange {
namespace {

// Magnitudes past 2^52 cannot matter to a drawing; holding them there keeps
// every step exact in a double and far from int64 overflow.
constexpr int64_t kMaxMagnitude = int64_t{1} << 52;

class Reader {
public:
    explicit Reader(std::string_view data) : m_data(data) {}

    bool at_end() const { return m_pos >= m_data.size(); }
    unsigned char peek() const { return static_cast<unsigned char>(m_data[m_pos]); }
    void skip() { ++m_pos; }

    // One encoded number; false at the end of the data before its terminator.
    bool number(bool base32, int64_t& out) {
        int64_t value = 0;
        int64_t weight = 1;
        bool saturated = false;
        while (!at_end()) {
            const unsigned c = peek();
            ++m_pos;
            int digit = -1;
            bool last = false;
            if (base32) {
                if (c >= 63 && c <= 94)
                    digit = static_cast<int>(c - 63);
                else if (c >= 95 && c <= 126)
                    digit = static_cast<int>(c - 95), last = true;
            } else {
                if (c >= 63 && c <= 126)
                    digit = static_cast<int>(c - 63);
                else if (c >= 191 && c <= 254)
                    digit = static_cast<int>(c - 191), last = true;
            }
            if (digit < 0)
                continue;  // stray byte inside a number: passed over
            if (!saturated) {
                if (weight > kMaxMagnitude) {
                    saturated = true;
                } else {
                    value += digit * weight;
                    if (value > kMaxMagnitude) {
                        value = kMaxMagnitude;
                        saturated = true;
                    }
                    weight *= base32 ? 32 : 64;
                }
            }
            if (last) {
                const int64_t magnitude = value >> 1;
                out = (value & 1) ? -magnitude : magnitude;
                return true;
            }
        }
        return false;
    }

private:
    std::string_view m_data;
    std::size_t m_pos = 0;
};

bool is_digit_byte(unsigned char c, bool base32) {
    return base32 ? (c >= 63 && c <= 126) : ((c >= 63 && c <= 126) || (c >= 191 && c <= 254));
}

}  // namespace

std::vector<PeStep> DecodePolylineEncoded(std::string_view data) {
    std::vector<PeStep> steps;
    Reader r(data);
    bool base32 = false;
    bool pen_up_next = false;
    bool absolute_next = false;
    int fraction_bits = 0;
    while (!r.at_end()) {
        const unsigned char c = r.peek();
        if (c == '7') {
            r.skip();
            base32 = true;
        } else if (c == ':') {
            r.skip();
            int64_t pen = 0;
            if (!r.number(base32, pen))
                break;
            steps.push_back({PeStep::Kind::Pen, false, static_cast<double>(pen), 0.0});
        } else if (c == '<') {
            r.skip();
            pen_up_next = true;
        } else if (c == '=') {
            r.skip();
            absolute_next = true;
        } else if (c == '>') {
            r.skip();
            int64_t bits = 0;
            if (!r.number(base32, bits))
                break;
            // More than 26 fraction bits is beyond any plotter's resolution.
            fraction_bits = bits < 0 ? 0 : (bits > 26 ? 26 : static_cast<int>(bits));
        } else if (is_digit_byte(c, base32)) {
            int64_t x = 0, y = 0;
            if (!r.number(base32, x) || !r.number(base32, y))
                break;
            const double scale = std::ldexp(1.0, -fraction_bits);
            steps.push_back({pen_up_next ? PeStep::Kind::Move : PeStep::Kind::Draw, absolute_next,
                             static_cast<double>(x) * scale, static_cast<double>(y) * scale});
            pen_up_next = false;
            absolute_next = false;
        } else {
            r.skip();
        }
    }
    return steps;
}

}  // namespace exchange
