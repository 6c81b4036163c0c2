#include "app/keychain_secret_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <cstdlib>

namespace {

// Runs a keyring job to its end; the job reports through the event loop.
void run(QKeychain::Job& job) {
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    loop.exec();
}

}  // namespace

// Without a session bus the keyring cannot answer; asking would only wait
// for a timeout.
KeychainSecretStore::KeychainSecretStore(std::string service)
    : m_service(std::move(service)), m_keyring(std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {}

Result<std::optional<std::string>> KeychainSecretStore::read(std::string_view key) {
    if (m_keyring) {
        QKeychain::ReadPasswordJob job(QString::fromStdString(m_service));
        job.setKey(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
        run(job);
        if (job.error() == QKeychain::NoError)
            return std::optional<std::string>(job.textData().toStdString());
        if (job.error() == QKeychain::EntryNotFound)
            return std::optional<std::string>();
        m_keyring = false;
    }
    return m_session.read(key);
}

Status KeychainSecretStore::write(std::string_view key, std::string_view secret) {
    (void)m_session.write(key, secret);
    if (!m_keyring)
        return {};
    QKeychain::WritePasswordJob job(QString::fromStdString(m_service));
    job.setKey(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    job.setTextData(QString::fromUtf8(secret.data(), static_cast<qsizetype>(secret.size())));
    run(job);
    if (job.error() != QKeychain::NoError)
        m_keyring = false;  // kept for this session in memory
    return {};
}

Status KeychainSecretStore::remove(std::string_view key) {
    (void)m_session.remove(key);
    if (!m_keyring)
        return {};
    QKeychain::DeletePasswordJob job(QString::fromStdString(m_service));
    job.setKey(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    run(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        return Status::error("the keyring did not delete the database password: " + job.errorString().toStdString());
    return {};
}
