#pragma once

#include <QJsonObject>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Firestore v1 typed values <-> QVariant. A null field is a QVariant holding std::nullptr_t
// (see firestoreNull); a missing field is simply not in the map.
QVariant firestoreNull();
bool isFirestoreNull(const QVariant& value);

QJsonObject encodeFirestoreValue(const QVariant& value);
// Nothing for a value of no known type, or one whose text does not parse.
std::optional<QVariant> decodeFirestoreValue(const QJsonObject& value);

QJsonObject encodeFirestoreFields(const QVariantMap& fields);
std::optional<QVariantMap> decodeFirestoreFields(const QJsonObject& fields);
