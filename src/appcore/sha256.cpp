#include "appcore/sha256.h"

#include <cstring>
#include <string>

namespace appcore {
namespace {

constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

std::string_view as_text(const Sha256Digest& d) {
    return {reinterpret_cast<const char*>(d.data()), d.size()};
}

}  // namespace

Sha256::Sha256()
    : m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::compress(const uint8_t* block) {
    std::array<uint32_t, 64> w;
    for (size_t i = 0; i < 16; ++i)
        w[i] = (uint32_t{block[4 * i]} << 24) | (uint32_t{block[4 * i + 1]} << 16) |
               (uint32_t{block[4 * i + 2]} << 8) | uint32_t{block[4 * i + 3]};
    for (size_t i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
    for (size_t i = 0; i < 64; ++i) {
        const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_state[5] += f;
    m_state[6] += g;
    m_state[7] += h;
}

void Sha256::update(std::string_view bytes) {
    m_total_bytes += bytes.size();
    for (const char ch : bytes) {
        m_block[m_used++] = static_cast<uint8_t>(ch);
        if (m_used == m_block.size()) {
            compress(m_block.data());
            m_used = 0;
        }
    }
}

Sha256Digest Sha256::finish() {
    const uint64_t bits = m_total_bytes * 8;
    const char one = static_cast<char>(0x80);
    update(std::string_view(&one, 1));
    const char zero = 0;
    while (m_used != 56)
        update(std::string_view(&zero, 1));
    char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
    update(std::string_view(length, 8));
    Sha256Digest out;
    for (size_t i = 0; i < 8; ++i)
        for (size_t k = 0; k < 4; ++k)
            out[4 * i + k] = static_cast<uint8_t>(m_state[i] >> (24 - 8 * k));
    return out;
}

Sha256Digest sha256(std::string_view bytes) {
    Sha256 h;
    h.update(bytes);
    return h.finish();
}

namespace {

// The two padded key blocks hashed once, so each PBKDF2 round costs two
// compressions instead of four.
class HmacKey {
public:
    explicit HmacKey(std::string_view key) {
        std::array<char, 64> block{};
        if (key.size() > block.size()) {
            const Sha256Digest k = sha256(key);
            std::memcpy(block.data(), k.data(), k.size());
        } else {
            std::memcpy(block.data(), key.data(), key.size());
        }
        std::array<char, 64> pad;
        for (size_t i = 0; i < block.size(); ++i)
            pad[i] = static_cast<char>(block[i] ^ 0x36);
        m_inner.update(std::string_view(pad.data(), pad.size()));
        for (size_t i = 0; i < block.size(); ++i)
            pad[i] = static_cast<char>(block[i] ^ 0x5c);
        m_outer.update(std::string_view(pad.data(), pad.size()));
    }

    Sha256Digest mac(std::string_view message) const {
        Sha256 inner = m_inner;
        inner.update(message);
        const Sha256Digest inner_digest = inner.finish();
        Sha256 outer = m_outer;
        outer.update(as_text(inner_digest));
        return outer.finish();
    }

private:
    Sha256 m_inner;
    Sha256 m_outer;
};

}  // namespace

Sha256Digest hmac_sha256(std::string_view key, std::string_view message) { return HmacKey(key).mac(message); }

std::vector<uint8_t> pbkdf2_hmac_sha256(std::string_view password, std::string_view salt,
                                        uint32_t iterations, size_t length) {
    const HmacKey key(password);
    std::vector<uint8_t> out;
    out.reserve(length);
    for (uint32_t block = 1; out.size() < length; ++block) {
        std::string first(salt);
        for (int i = 3; i >= 0; --i)
            first += static_cast<char>((block >> (8 * i)) & 0xFF);
        Sha256Digest u = key.mac(first);
        Sha256Digest t = u;
        for (uint32_t i = 1; i < iterations; ++i) {
            u = key.mac(as_text(u));
            for (size_t k = 0; k < t.size(); ++k)
                t[k] ^= u[k];
        }
        for (size_t k = 0; k < t.size() && out.size() < length; ++k)
            out.push_back(t[k]);
    }
    return out;
}

}  // namespace appcore
