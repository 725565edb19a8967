/*
 * Strips OpenPGP ASCII armor from the first public key block. It skips to the BEGIN line, checks
 * that each armor header up to the blank line contains a colon, and gathers the body lines until
 * the END line. It then base64-decodes the body strictly and, when a checksum line is present,
 * compares its three bytes with the CRC-24 of the decoded packets. Each failure names its reason
 * in the error.
 */
#include "armored_key.h"

#include <QList>

namespace {
// RFC 4880, 6.1: the armor's checksum.
quint32 crc24(const QByteArray& data) {
    quint32 crc = 0xB704CEu;
    for (const char byte : data) {
        crc ^= static_cast<quint32>(static_cast<uchar>(byte)) << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            if (crc & 0x1000000u)
                crc ^= 0x1864CFBu;
        }
    }
    return crc & 0xFFFFFFu;
}

std::unexpected<PlatformError> notAKey(const char* why) {
    return platformError(QStringLiteral("the pinned signing key is not a valid armored OpenPGP "
                                        "key (") +
                         QLatin1String(why) + QStringLiteral(")."));
}
} // namespace

Outcome<QByteArray> ArmoredKey::dearmor(const QByteArray& armored) {
    // Splitting on '\n' only, with trimmed() applied to each line, also accepts CRLF line endings.
    const QList<QByteArray> lines = armored.split('\n');
    qsizetype line = 0;
    while (line < lines.size() && !lines[line].trimmed().startsWith("-----BEGIN PGP PUBLIC KEY"))
        ++line;
    if (line == lines.size())
        return notAKey("no public key block");
    // Armor headers ("Comment: ...") run up to the first empty line.
    for (++line; line < lines.size() && !lines[line].trimmed().isEmpty(); ++line)
        if (!lines[line].contains(':'))
            return notAKey("the armor headers are malformed");
    QByteArray base64;
    QByteArray checksum;
    bool ended = false;
    for (++line; line < lines.size() && !ended; ++line) {
        const QByteArray text = lines[line].trimmed();
        if (text.startsWith("-----END PGP PUBLIC KEY"))
            ended = true;
        else if (text.startsWith('='))
            checksum = text.mid(1);
        else
            base64 += text;
    }
    if (!ended)
        return notAKey("the block has no end line");
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return notAKey("its body is not base64");
    // A block without a checksum line is accepted without a CRC check.
    if (!checksum.isEmpty()) {
        const QByteArray expected = QByteArray::fromBase64(checksum);
        const quint32 crc = crc24(decoded.decoded);
        // The three checksum bytes are read big-endian into a 24-bit value before the comparison.
        if (expected.size() != 3 || static_cast<quint32>(static_cast<uchar>(expected[0]) << 16 |
                                                         static_cast<uchar>(expected[1]) << 8 |
                                                         static_cast<uchar>(expected[2])) != crc)
            return notAKey("its checksum does not match");
    }
    return decoded.decoded;
}
