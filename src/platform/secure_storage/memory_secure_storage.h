#pragma once

#include "secure_storage.h"

#include <QHash>

// Values held in memory only, gone when the process ends: where no keyring can be used, secrets
// last for this run and are never written to disk.
class MemorySecureStorage final : public SecureStorage {
public:
    explicit MemorySecureStorage(QHash<QString, QString> values = {})
        : m_values(std::move(values)) {}

    QCoro::Task<Outcome<std::optional<QString>>> read(QString key) override;
    QCoro::Task<Outcome<void>> write(QString key, QString value) override;
    QCoro::Task<Outcome<void>> remove(QString key) override;
    QCoro::Task<Outcome<bool>> containsKey(QString key) override;
    bool keepsValuesAcrossRuns() const override { return false; }

private:
    QHash<QString, QString> m_values;
};
