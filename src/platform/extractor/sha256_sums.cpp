/*
 * Finds one file's SHA-256 in a sha256sum-style list by scanning it line by line, and returns the
 * digest in lower case. It fails when no well-formed line names the file or when the named line's
 * digest is not hex.
 */
#include "sha256_sums.h"

#include <QList>

namespace {
bool isHexDigest(const QByteArray& text) {
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}
} // namespace

Outcome<Sha256Digest> Sha256Sums::digestFor(const QByteArray& sums, const QString& fileName) {
    const QByteArray name = fileName.toUtf8();
    for (QByteArray line : sums.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // The digest, one space, then a space (text mode) or "*" (binary mode) before the name.
        if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*'))
            continue;
        // The name must match the rest of the line exactly: "<64 hex>  yt-dlp.exe" does not match
        // "yt-dlp".
        if (line.mid(66) == name) {
            const QByteArray digest = line.left(64).toLower();
            // A bad digest on the first matching line ends the search, so a later duplicate entry
            // for the same name is never used.
            if (!isHexDigest(digest))
                break;
            return Sha256Digest{digest};
        }
    }
    return platformError(QStringLiteral("the release's checksum list has no valid entry for ") +
                         fileName + QLatin1Char('.'));
}
