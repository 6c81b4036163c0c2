#pragma once
// SHA-256 and PBKDF2-HMAC-SHA256, for hashing the settings password. Not a
// general crypto library: no constant-time guarantees beyond the comparison
// the password check does.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace appcore {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void update(std::string_view bytes);
    Sha256Digest finish();

private:
    void compress(const uint8_t* block);

    std::array<uint32_t, 8> m_state;
    std::array<uint8_t, 64> m_block{};
    size_t m_used = 0;
    uint64_t m_total_bytes = 0;
};

Sha256Digest sha256(std::string_view bytes);
Sha256Digest hmac_sha256(std::string_view key, std::string_view message);
std::vector<uint8_t> pbkdf2_hmac_sha256(std::string_view password, std::string_view salt,
                                        uint32_t iterations, size_t length);

}  // namespace appcore
