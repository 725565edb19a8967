/*
 * Keeps secrets in a QHash and answers each call at once. Every operation succeeds, and read gives
 * none for an absent key.
 */
#include "memory_secure_storage.h"

QCoro::Task<Outcome<std::optional<QString>>> MemorySecureStorage::read(QString key) {
    const auto found = m_values.constFind(key);
    co_return found == m_values.cend() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<Outcome<void>> MemorySecureStorage::write(QString key, QString value) {
    m_values.insert(key, value);
    co_return Outcome<void>();
}

QCoro::Task<Outcome<void>> MemorySecureStorage::remove(QString key) {
    m_values.remove(key);
    co_return Outcome<void>();
}

QCoro::Task<Outcome<bool>> MemorySecureStorage::containsKey(QString key) {
    co_return m_values.contains(key);
}
