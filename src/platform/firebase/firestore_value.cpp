/*
 * Converts between QVariant values and Firestore v1 typed JSON values, where each value is a
 * one-key object such as {"integerValue": "42"}. Encoding picks the key from the variant's type
 * and recurses through maps (via encodeFirestoreFields) and lists (via itself). Decoding tries the
 * known keys in a fixed order and recurses the same way. A nested failure fails the whole decode,
 * so a caller gets every field or nothing.
 */
#include "firestore_value.h"

#include "common/checked_number.h"

#include <QDateTime>
#include <QJsonArray>

namespace {
// The documented form of an integerValue: a decimal text of a 64-bit integer.
std::optional<qint64> integerText(const QString& text) {
    // toLongLong fails on non-digits and on values outside qint64, so "9223372036854775808" yields
    // nothing rather than a wrapped number.
    bool ok = false;
    const qint64 integer = text.toLongLong(&ok);
    return ok ? std::optional(integer) : std::nullopt;
}
} // namespace

QVariant firestoreNull() {
    return QVariant::fromValue(nullptr);
}

bool isFirestoreNull(const QVariant& value) {
    // An invalid QVariant also counts as null, so a default-constructed value encodes as
    // nullValue.
    return !value.isValid() || value.metaType() == QMetaType::fromType<std::nullptr_t>();
}

QJsonObject encodeFirestoreValue(const QVariant& value) {
    if (isFirestoreNull(value))
        return {{QLatin1String("nullValue"), QJsonValue::Null}};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return {{QLatin1String("booleanValue"), value.toBool()}};
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        // Integers go out as decimal text, so 7 becomes {"integerValue": "7"}.
        return {{QLatin1String("integerValue"), QString::number(value.toLongLong())}};
    case QMetaType::Double:
        return {{QLatin1String("doubleValue"), value.toDouble()}};
    case QMetaType::QDateTime:
        // The value is converted to UTC first, so the text is the same whatever the local zone is.
        return {{QLatin1String("timestampValue"),
                 value.toDateTime().toUTC().toString(Qt::ISODateWithMs)}};
    case QMetaType::QVariantMap:
        return {{QLatin1String("mapValue"),
                 QJsonObject{{QLatin1String("fields"), encodeFirestoreFields(value.toMap())}}}};
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray values;
        for (const QVariant& item : value.toList())
            values.append(encodeFirestoreValue(item));
        return {{QLatin1String("arrayValue"), QJsonObject{{QLatin1String("values"), values}}}};
    }
    default:
        // Any other type, such as a QString or QByteArray, is sent as its toString() text.
        return {{QLatin1String("stringValue"), value.toString()}};
    }
}

std::optional<QVariant> decodeFirestoreValue(const QJsonObject& value) {
    const auto kind = [&value](const char* name) { return value.value(QLatin1String(name)); };
    // Only the key's presence is checked, so any value under nullValue decodes as null.
    if (value.contains(QLatin1String("nullValue")))
        return firestoreNull();
    if (const QJsonValue text = kind("stringValue"); text.isString())
        return QVariant(text.toString());
    if (const QJsonValue flag = kind("booleanValue"); flag.isBool())
        return QVariant(flag.toBool());
    // A JSON number goes through checkedInteger and text goes through integerText; when either
    // yields nothing, the whole decode fails.
    if (const QJsonValue number = kind("integerValue"); number.isString() || number.isDouble()) {
        const std::optional<qint64> integer =
            number.isDouble() ? checkedInteger(number.toDouble()) : integerText(number.toString());
        return integer ? std::optional<QVariant>(QVariant(*integer)) : std::nullopt;
    }
    if (const QJsonValue number = kind("doubleValue"); number.isDouble())
        return QVariant(number.toDouble());
    if (const QJsonValue stamp = kind("timestampValue"); stamp.isString()) {
        // A stamp that does not parse as ISO 8601 fails the decode instead of yielding an invalid
        // QDateTime.
        const QDateTime moment = QDateTime::fromString(stamp.toString(), Qt::ISODateWithMs);
        return moment.isValid() ? std::optional<QVariant>(QVariant(moment)) : std::nullopt;
    }
    if (const QJsonValue map = kind("mapValue"); map.isObject()) {
        // A mapValue without "fields" reads as an empty object and so decodes to an empty map.
        const auto fields =
            decodeFirestoreFields(map.toObject().value(QLatin1String("fields")).toObject());
        return fields ? std::optional<QVariant>(QVariant(*fields)) : std::nullopt;
    }
    if (const QJsonValue array = kind("arrayValue"); array.isObject()) {
        QVariantList items;
        // A missing "values" gives an empty list. An item that is not an object reads as an empty
        // object, has no known key, and fails the decode.
        for (const QJsonValue item : array.toObject().value(QLatin1String("values")).toArray()) {
            const auto decoded = decodeFirestoreValue(item.toObject());
            if (!decoded)
                return std::nullopt;
            items.append(*decoded);
        }
        return QVariant(items);
    }
    // A key this decoder does not know, such as geoPointValue, fails the decode.
    return std::nullopt;
}

QJsonObject encodeFirestoreFields(const QVariantMap& fields) {
    QJsonObject encoded;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        encoded.insert(field.key(), encodeFirestoreValue(field.value()));
    return encoded;
}

std::optional<QVariantMap> decodeFirestoreFields(const QJsonObject& fields) {
    QVariantMap decoded;
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field) {
        // One field whose value is not an object fails the whole map.
        if (!field.value().isObject())
            return std::nullopt;
        const auto value = decodeFirestoreValue(field.value().toObject());
        if (!value)
            return std::nullopt;
        decoded.insert(field.key(), *value);
    }
    return decoded;
}
