// Music files' tags and covers through TagLib: the first byte picks the file's extension
// (TagLib chooses its reader by it), the rest is the file.
#include "fuzz_support.h"

#include "platform/audio_tags/audio_tags.h"

#include <QFile>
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
    if (!tags) {
        Fuzz::check(!cover, "a file that cannot be read has no cover");
        return 0;
    }
    // TagLib counts an Opus file's length from its granule positions, which a damaged file
    // sets as it likes.
    Fuzz::pendingCheck(tags->durationMs >= 0, "a length is not negative");
    Fuzz::check(tags->hasCover == cover.has_value() && (!cover || !cover->isEmpty()),
                "the cover that the tags announce is the one read");
    // Track, disc and year are shown and sorted by; a negative one sorts before the first.
    Fuzz::pendingCheck(tags->trackNumber >= 0 && tags->discNumber >= 0 && tags->year >= 0,
                       "tag numbers are not negative");
    for (const QString& text :
         {tags->title, tags->artist, tags->album, tags->albumArtist, tags->genre})
        Fuzz::pendingCheck(!Fuzz::hasControlCharacters(text),
                           "a shown tag holds no control characters");
    return 0;
}
