/*
 * Serialises the profile to compact JSON with the keys in a fixed order. The date is written as
 * ISO-8601 with milliseconds, and an absent optional becomes null.
 */
#include "zelto_user_detail.h"

#include "zelto_player/core/utils/ordered_json.h"

QByteArray ZeltoUserDetail::toJson() const {
    return OrderedJsonObject()
        .add(QLatin1String("fullName"), fullName)
        .add(QLatin1String("accountCreated"),
             accountCreated ? QJsonValue(accountCreated->toString(Qt::ISODateWithMs))
                            : QJsonValue(QJsonValue::Null))
        .add(QLatin1String("zeltoUser"),
             zeltoUser ? QJsonValue(*zeltoUser) : QJsonValue(QJsonValue::Null))
        .toCompactJson();
}
