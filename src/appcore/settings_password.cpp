#include "appcore/settings_password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace appcore {
namespace {

constexpr std::string_view kPrefix = "$pbkdf2-sha256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// A tampered record must not make a check run for hours.
constexpr uint32_t kMaxIterations = 10'000'000;

std::string to_hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

std::optional<std::vector<uint8_t>> from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        uint8_t b = 0;
        const auto [ptr, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, b, 16);
        if (ec != std::errc() || ptr != hex.data() + i + 2)
            return std::nullopt;
        out.push_back(b);
    }
    return out;
}

struct Record {
    uint32_t iterations = 0;
    std::vector<uint8_t> salt;
    std::vector<uint8_t> hash;
};

std::optional<Record> parse(std::string_view stored) {
    if (stored.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    stored.remove_prefix(kPrefix.size());
    const size_t first = stored.find('$');
    const size_t second = first == std::string_view::npos ? first : stored.find('$', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    Record r;
    const auto [ptr, ec] = std::from_chars(stored.data(), stored.data() + first, r.iterations);
    if (ec != std::errc() || ptr != stored.data() + first || r.iterations == 0 || r.iterations > kMaxIterations)
        return std::nullopt;
    auto salt = from_hex(stored.substr(first + 1, second - first - 1));
    auto hash = from_hex(stored.substr(second + 1));
    if (!salt || salt->empty() || !hash || hash->size() != kHashBytes)
        return std::nullopt;
    r.salt = std::move(*salt);
    r.hash = std::move(*hash);
    return r;
}

// Failure here means libcrypto itself is broken or out of memory: a record
// must never be made from a hash that was not computed.
std::vector<uint8_t> derive(std::string_view password, const std::vector<uint8_t>& salt, uint32_t iterations) {
    if (password.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        iterations > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        throw std::length_error("password too long to hash");
    std::vector<uint8_t> hash(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(hash.size()), hash.data()) != 1)
        throw std::runtime_error("password hashing failed");
    return hash;
}

}  // namespace

std::string make_password_record(std::string_view password, uint32_t iterations) {
    std::vector<uint8_t> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    const std::vector<uint8_t> hash = derive(password, salt, iterations);
    return std::string(kPrefix) + std::to_string(iterations) + "$" + to_hex(salt) + "$" + to_hex(hash);
}

bool is_password_record(std::string_view stored) { return parse(stored).has_value(); }

bool verify_password_record(std::string_view record, std::string_view password) {
    const std::optional<Record> r = parse(record);
    if (!r)
        return false;
    const std::vector<uint8_t> hash = derive(password, r->salt, r->iterations);
    // Constant time: how long the check takes says nothing about where they differ.
    return CRYPTO_memcmp(hash.data(), r->hash.data(), kHashBytes) == 0;
}

}  // namespace appcore
