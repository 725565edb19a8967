#pragma once

#include "platform/secure_storage/secure_storage.h"

#include <QHash>

// A secure storage held in memory, for the token box's key where no keyring is at hand.
class MemorySecureStorage final : public SecureStorage {
public:
    explicit MemorySecureStorage(QHash<QString, QString> values)
        : m_values(std::move(values)) {}

    QCoro::Task<Outcome<std::optional<QString>>> read(QString key) override;
    QCoro::Task<Outcome<void>> write(QString key, QString value) override;
    QCoro::Task<Outcome<void>> remove(QString key) override;
    QCoro::Task<Outcome<bool>> containsKey(QString key) override;

private:
    QHash<QString, QString> m_values;
};
