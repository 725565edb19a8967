#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The app folder's id for the session. Callers that ask while a lookup runs wait for that
// lookup instead of starting their own, which could create the folder a second time.
class DriveFolderId : public QObject {
    Q_OBJECT

public:
    using Lookup = std::function<QCoro::Task<std::optional<QString>>()>;

    using QObject::QObject;

    // The kept id, else the answer of the running lookup, else the answer of `lookup`; a
    // failed lookup (absent) is not kept.
    QCoro::Task<std::optional<QString>> get(Lookup lookup);
    // Drops the kept id (another account may sign in, or the folder is gone).
    void forget();

Q_SIGNALS:
    void lookedUp(const std::optional<QString>& id);

private:
    std::optional<QString> m_id;
    bool m_looking = false;
    quint64 m_generation = 0;
};
