/*
 * Converts the sign-in token to and from a map of four texts for the encrypted box. read gives
 * nothing unless all four keys are present and the expiry parses.
 */
#include "token_adapter.h"

#include "platform/encrypted_box/text_map_codec.h"

#include <QHash>

QByteArray TokenAdapter::write(const FirebaseToken& token) const {
    return encodeTextMap(
        {{QStringLiteral("userId"), token.userId},
         {QStringLiteral("idToken"), token.idToken},
         {QStringLiteral("refreshToken"), token.refreshToken},
         {QStringLiteral("expiry"), token.expiry.toLocalTime().toString(Qt::ISODateWithMs)}});
}

std::optional<FirebaseToken> TokenAdapter::read(const QByteArray& bytes) const {
    const auto map = decodeTextMap(bytes);
    if (!map)
        return std::nullopt;
    QHash<QString, QString> values;
    // When a key appears twice, the later value replaces the earlier one in the hash.
    for (const auto& [key, value] : *map)
        values.insert(key, value);
    const QStringList keys{QStringLiteral("userId"), QStringLiteral("idToken"),
                           QStringLiteral("refreshToken"), QStringLiteral("expiry")};
    // A missing key makes the whole entry unreadable rather than partly filled.
    for (const QString& key : keys)
        if (!values.contains(key))
            return std::nullopt;
    const QDateTime expiry =
        QDateTime::fromString(values.value(QStringLiteral("expiry")), Qt::ISODateWithMs);
    if (!expiry.isValid())
        return std::nullopt;
    return FirebaseToken{values.value(QStringLiteral("userId")),
                         values.value(QStringLiteral("idToken")),
                         values.value(QStringLiteral("refreshToken")), expiry};
}
