/*
 * Builds a JSON object as text, one encoded "key":value member per add, joined in the order added.
 */
#include "ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QByteArray encodeValue(const QJsonValue& value) {
    // QJsonDocument serialises only arrays or objects, so the value is wrapped in a one-element
    // array and the brackets are cut off. For example, 5 gives "[5]", then "5".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray member(QLatin1String key, const QByteArray& encodedValue) {
    return encodeValue(QJsonValue(QString(key))) + ':' + encodedValue;
}
} // namespace

OrderedJsonObject& OrderedJsonObject::add(QLatin1String key, const QJsonValue& value) {
    m_members << member(key, encodeValue(value));
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QLatin1String key, const OrderedJsonObject& nested) {
    m_members << member(key, nested.toCompactJson());
    return *this;
}

QByteArray OrderedJsonObject::toCompactJson() const {
    return '{' + m_members.join(',') + '}';
}
