#pragma once

#include "common/platform_error.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The platform's protected per-user store of small text values. Operations complete in the
// order they were issued: a read issued after an unfinished write sees the written value.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    // A key never written (or deleted) reads as absent, not as an error.
    virtual QCoro::Task<Outcome<std::optional<QString>>> read(QString key) = 0;
    virtual QCoro::Task<Outcome<void>> write(QString key, QString value) = 0;
    virtual QCoro::Task<Outcome<void>> remove(QString key) = 0;
    virtual QCoro::Task<Outcome<bool>> containsKey(QString key) = 0;
    // False where values last only until the process ends.
    virtual bool keepsValuesAcrossRuns() const = 0;
};
