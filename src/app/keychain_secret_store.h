#pragma once
// The secret store of the Qt program: the desktop keyring through QtKeychain,
// with its plain-file fallback off. Where no keyring answers (no session bus,
// no secret service) secrets are kept in memory for the session only.
#include "platform/secret_store.h"

class KeychainSecretStore : public platform::SecretStore {
public:
    // `service` names the program's entries in the keyring.
    explicit KeychainSecretStore(std::string service);

    Result<std::optional<std::string>> read(std::string_view key) override;
    Status write(std::string_view key, std::string_view secret) override;
    Status remove(std::string_view key) override;
    bool persistent() const override { return m_keyring; }

private:
    std::string m_service;
    bool m_keyring;
    platform::MemorySecretStore m_session;
};
