/*
 * Finds a lyrics file beside an audio file and reads it as UTF-8 text, refusing files over a size
 * limit. The size is checked on the bytes read before decoding.
 */
#include "lrc_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

std::optional<QString> LrcFile::besideAudio(const QString& audioPath) {
    const QFileInfo audio(audioPath);
    // The lowercase suffix is tried first and the first existing file wins; on a case-insensitive
    // file system both names find the same file.
    for (const QLatin1String suffix : {QLatin1String(".lrc"), QLatin1String(".LRC")}) {
        // `completeBaseName` drops only the last suffix: "song.live.mp3" looks for
        // "song.live.lrc".
        const QFileInfo lrc(audio.dir(), audio.completeBaseName() + suffix);
        if (lrc.isFile())
            return lrc.filePath();
    }
    return std::nullopt;
}

Outcome<QString> LrcFile::read(const QString& path, qint64 maxBytes) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return platformError(QStringLiteral("The lyrics file ") + name +
                             QStringLiteral(" could not be read: ") + file.errorString() +
                             QLatin1Char('.'));
    // Reading one byte past the limit tells a file of exactly `maxBytes` (accepted) from a larger
    // one (refused) without reading the whole file.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return platformError(QStringLiteral("The lyrics file %1 is larger than %2 KiB.")
                                 .arg(name)
                                 .arg(maxBytes / 1024));
    // The decoder skips a leading byte order mark.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Invalid UTF-8 sequences become replacement characters instead of an error.
    return QString(utf8.decode(bytes));
}
