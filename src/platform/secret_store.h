#pragma once
// Secrets the program must give back in the clear (the database login) live
// in the desktop's keyring, which the Qt program reaches; core code sees only
// this interface. Without a keyring the secret is kept for the session alone
// and asked for again next time: it never falls back to a plain file.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // nullopt when nothing is stored under the key.
    virtual Result<std::optional<std::string>> read(std::string_view key) = 0;
    virtual Status write(std::string_view key, std::string_view secret) = 0;
    virtual Status remove(std::string_view key) = 0;
    // False when the secret lasts only as long as the program runs.
    virtual bool persistent() const = 0;
};

// The session-only store: secrets in memory, gone at exit.
class MemorySecretStore : public SecretStore {
public:
    Result<std::optional<std::string>> read(std::string_view key) override {
        std::lock_guard lock(m_mutex);
        const auto it = m_secrets.find(std::string(key));
        return it == m_secrets.end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
    }
    Status write(std::string_view key, std::string_view secret) override {
        std::lock_guard lock(m_mutex);
        m_secrets[std::string(key)] = std::string(secret);
        return {};
    }
    Status remove(std::string_view key) override {
        std::lock_guard lock(m_mutex);
        m_secrets.erase(std::string(key));
        return {};
    }
    bool persistent() const override { return false; }

private:
    std::mutex m_mutex;
    std::map<std::string, std::string, std::less<>> m_secrets;
};

}  // namespace platform
