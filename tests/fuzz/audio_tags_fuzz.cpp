// Music files' tags and covers through TagLib, and the track record made of them: the first
// byte picks the file's extension (TagLib chooses its reader by it), the rest is the file.
#include "fuzz_support.h"

#include "platform/audio_tags/audio_tags.h"
#include "zelto_player/core/audio_player/data/models/audio_file_track.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const QTemporaryDir folder;
    static const QString extensions[] = {QStringLiteral("mp3"), QStringLiteral("flac"),
                                         QStringLiteral("ogg"), QStringLiteral("opus"),
                                         QStringLiteral("m4a"), QStringLiteral("wav")};
    const QString path =
        folder.filePath(QStringLiteral("track.") + extensions[data[0] % std::size(extensions)]);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }

    const Outcome<AudioTags> tags = readAudioTags(path);
    const std::optional<QByteArray> cover = readEmbeddedCover(path);
    // A file refused for holding no audio (a bare tag) may still carry a picture in that tag.
    if (!tags)
        return 0;
    // TagLib counts an Opus file's length from its granule positions, which a damaged file
    // sets as it likes.
    Fuzz::check(tags->durationMs >= 0, "a length is not negative");
    Fuzz::check(tags->hasCover == cover.has_value() && (!cover || !cover->isEmpty()),
                "the cover that the tags announce is the one read");
    // Track, disc and year are shown and sorted by; a negative one sorts before the first.
    Fuzz::check(tags->trackNumber >= 0 && tags->discNumber >= 0 && tags->year >= 0,
                "tag numbers are not negative");
    for (const QString& text :
         {tags->title, tags->artist, tags->album, tags->albumArtist, tags->genre})
        Fuzz::check(!Fuzz::hasControlCharacters(text), "a shown tag holds no control characters");

    const ZeltoMusicMetaDataModel track = audioFileTrack(path, *tags, QStringLiteral("qrc:/art"));
    Fuzz::check(!track.title().isEmpty(), "a track always has a title");
    Fuzz::check(track.size() == qint64(size - 1), "a track's size is its file's");
    // The library keeps the record as JSON and reads it back (a negative length, broken above,
    // is refused there).
    if (tags->durationMs < 0)
        return 0;
    const auto stored = ZeltoMusicMetaDataModel::fromJson(
        QJsonDocument::fromJson(track.toJson().toCompactJson()).object());
    Fuzz::check(stored && *stored == track, "a track record survives a write and read");
    return 0;
}
