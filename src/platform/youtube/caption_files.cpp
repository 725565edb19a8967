/*
 * Finds, for each caption track, the file yt-dlp left in a folder and parses it with
 * CaptionParser. read() visits each language code once, fileOf() picks that language's file by its
 * name, and parseFile() reads it within a size limit. A missing file is skipped, and a failing one
 * is logged and skipped, so the result can be shorter than the list of tracks.
 */
#include "caption_files.h"

#include "caption_parser.h"

#include "common/logging.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace {
struct WrittenFile {
    QString path;
    QString format;
};

// The file written for this language, if any.
std::optional<WrittenFile> fileOf(const QDir& folder, const QString& code) {
    // For the code "en" the prefix is "captions.en.": "captions.en.vtt" yields the format "vtt",
    // "captions.en-GB.vtt" does not match, and "captions.en.vtt.part" is refused because its
    // remainder holds a dot.
    const QString prefix = CaptionFiles::kStem + QLatin1Char('.') + code + QLatin1Char('.');
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QString format = name.mid(prefix.size());
        if (name.startsWith(prefix) && !format.isEmpty() && !format.contains(QLatin1Char('.')))
            return WrittenFile{folder.filePath(name), format};
    }
    return std::nullopt;
}

Outcome<QList<YouTubeCaption>> parseFile(const WrittenFile& written) {
    QFile file(written.path);
    if (!file.open(QIODevice::ReadOnly))
        return platformError(file.errorString());
    // The size is checked before readAll(), so an oversized file is never loaded into memory.
    if (file.size() > CaptionFiles::kMaxFileBytes)
        return platformError(QStringLiteral("the caption file is too large"));
    return CaptionParser::parse(file.readAll(), written.format);
}
} // namespace

QList<YouTubeCaptionText> CaptionFiles::read(const QString& folder,
                                             const QList<YouTubeCaptionTrack>& tracks) {
    const QDir dir(folder);
    QList<YouTubeCaptionText> read;
    QStringList seen;
    for (const YouTubeCaptionTrack& track : tracks) {
        // A code already seen is skipped, so only its first track can name an entry.
        if (seen.contains(track.code))
            continue;
        seen << track.code;
        const std::optional<WrittenFile> written = fileOf(dir, track.code);
        if (!written)
            continue;
        Outcome<QList<YouTubeCaption>> captions = parseFile(*written);
        if (!captions) {
            qCWarning(lcYouTube).noquote()
                << "captions in" << track.code << "unreadable:" << captions.error().message;
            continue;
        }
        YouTubeCaptionTrack readTrack = track;
        // The format is the one of the file actually found, which can differ from the one the
        // track listed.
        readTrack.format = written->format;
        read << YouTubeCaptionText{std::move(readTrack), std::move(*captions)};
    }
    return read;
}
