#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonValue>
#include <QLatin1String>

// A JSON object written with its keys in insertion order (QJsonObject sorts them).
class OrderedJsonObject {
public:
    OrderedJsonObject& add(QLatin1String key, const QJsonValue& value);
    OrderedJsonObject& add(QLatin1String key, const OrderedJsonObject& nested);

    // Compact JSON text, keys in the order they were added.
    QByteArray toCompactJson() const;

private:
    QByteArrayList m_members;
};
