/*
 * Writes and reads the text form of a scrypt hash. `encodeScryptHash` stores n as its base-2
 * logarithm, with salt and key in unpadded base64. `decodeScryptHash` splits on `$` and `,` and
 * accepts each piece only in its one exact form. The parameters must be within
 * `withinScryptLimits`, and the salt and key must have their exact lengths.
 */
#include "scrypt_hash_text.h"

#include <QStringList>

#include <bit>

namespace {
const QLatin1String scheme("scrypt");

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
}

// Only the one canonical spelling is accepted, so a text has a single meaning.
std::optional<QByteArray> fromBase64(QStringView text, int expectedLength) {
    // Only the standard base64 alphabet passes: padding `=`, the URL-safe characters and
    // whitespace are all refused.
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'+' ||
              c == u'/'))
            return std::nullopt;
    }
    const QByteArray encoded = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Encoding the result again and comparing refuses texts that differ only in the unused low
    // bits of the last character. A 16-byte salt takes 22 characters carrying 132 bits, so 4 bits
    // are unused.
    if (!decoded || decoded.decoded.size() != expectedLength ||
        decoded.decoded.toBase64(QByteArray::OmitTrailingEquals) != encoded)
        return std::nullopt;
    return decoded.decoded;
}

// A plain decimal of one to four digits after the given name and "=".
std::optional<quint32> namedNumber(QStringView text, QLatin1String name) {
    // At least one character must follow the `=`: "ln=" is refused, while "r=8" gives 8.
    if (!text.startsWith(name) || text.size() <= name.size() + 1 || text.at(name.size()) != u'=')
        return std::nullopt;
    const QStringView digits = text.mid(name.size() + 1);
    // Four digits cap the value at 9999, so the accumulation below cannot overflow.
    if (digits.size() > 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + quint32(c.unicode() - u'0');
    }
    return value;
}
} // namespace

QString encodeScryptHash(const ScryptHash& hash) {
    return QStringLiteral("%1$ln=%2,r=%3,p=%4$%5$%6")
        .arg(scheme)
        .arg(std::countr_zero(hash.parameters.n))
        .arg(hash.parameters.r)
        .arg(hash.parameters.p)
        .arg(base64(hash.salt), base64(hash.key));
}

std::optional<ScryptHash> decodeScryptHash(QStringView text) {
    const QList<QStringView> parts = text.split(u'$');
    // Exactly four parts, so neither the salt nor the key can contain `$`.
    if (parts.size() != 4 || parts[0] != scheme)
        return std::nullopt;
    const QList<QStringView> costs = parts[1].split(u',');
    if (costs.size() != 3)
        return std::nullopt;
    const auto logN = namedNumber(costs[0], QLatin1String("ln"));
    const auto r = namedNumber(costs[1], QLatin1String("r"));
    const auto p = namedNumber(costs[2], QLatin1String("p"));
    // Keeping `ln` in 1..63 keeps the shift below defined; `withinScryptLimits` then allows only
    // up to 20.
    if (!logN || !r || !p || *logN < 1 || *logN > 63)
        return std::nullopt;
    const ScryptParameters parameters{quint64(1) << *logN, *r, *p};
    if (!withinScryptLimits(parameters))
        return std::nullopt;
    auto salt = fromBase64(parts[2], ScryptHash::saltLength);
    auto key = fromBase64(parts[3], ScryptHash::keyLength);
    if (!salt || !key)
        return std::nullopt;
    return ScryptHash{parameters, std::move(*salt), std::move(*key)};
}
