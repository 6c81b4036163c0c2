#pragma once
// The settings password is kept only as a salted PBKDF2-HMAC-SHA256 record,
// "$pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", so neither the profile
// nor memory holds anything the password can be read back from.
#include <cstdint>
#include <string>
#include <string_view>

namespace appcore {

inline constexpr uint32_t kPasswordIterations = 50000;

// Hashing and the salt come from libcrypto. A fresh random salt each time: two
// records of one password differ. Throws only when libcrypto cannot give
// random bytes or a hash (no record is better than a weak one).
std::string make_password_record(std::string_view password, uint32_t iterations = kPasswordIterations);
bool is_password_record(std::string_view stored);
// False for a record that does not parse.
bool verify_password_record(std::string_view record, std::string_view password);

}  // namespace appcore
