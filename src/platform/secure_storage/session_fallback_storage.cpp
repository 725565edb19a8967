/*
 * Chooses where secrets go. open runs the keyring check and, on any problem, creates a memory
 * store; active sends every later call there. The four operations return active's task unchanged,
 * and before open, or after a passed check, that is the keychain.
 */
#include "session_fallback_storage.h"

#include "common/logging.h"

SessionFallbackStorage::SessionFallbackStorage(QString keyringService)
    : m_keyring(std::make_unique<KeychainSecureStorage>(std::move(keyringService))) {}

QCoro::Task<KeyringCheck> SessionFallbackStorage::open() {
    m_check = co_await m_keyring->check();
    // The !m_memory test keeps a second open from replacing the memory store and losing this run's
    // values.
    if (m_check.problem != KeyringProblem::None && !m_memory) {
        qCWarning(lcStorage).noquote()
            << "The keyring cannot be used; secrets are kept in memory for this run:"
            << m_check.detail;
        m_memory = std::make_unique<MemorySecureStorage>();
    }
    co_return m_check;
}

SecureStorage& SessionFallbackStorage::active() const {
    if (m_memory)
        return *m_memory;
    return *m_keyring;
}

QCoro::Task<Outcome<std::optional<QString>>> SessionFallbackStorage::read(QString key) {
    return active().read(std::move(key));
}

QCoro::Task<Outcome<void>> SessionFallbackStorage::write(QString key, QString value) {
    return active().write(std::move(key), std::move(value));
}

QCoro::Task<Outcome<void>> SessionFallbackStorage::remove(QString key) {
    return active().remove(std::move(key));
}

QCoro::Task<Outcome<bool>> SessionFallbackStorage::containsKey(QString key) {
    return active().containsKey(std::move(key));
}
