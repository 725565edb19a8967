#include "local_lyrics_source.h"

#include "common/logging.h"
#include "platform/audio_tags/audio_tags.h"
#include "platform/lyrics/lrc_file.h"
#include "platform/lyrics/lrc_text.h"
#include "zelto_player/core/lyrics/lrclib_track_lyrics.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString filePathOf(const QString& playableUrl) {
    const QUrl address(playableUrl);
    return address.isLocalFile() ? address.toLocalFile() : playableUrl;
}

// The lyrics of the .lrc file beside the audio file; none when there is none, or it cannot be
// read or holds no lines (then LRCLIB is asked instead).
std::optional<Lyrics> lyricsBeside(const QString& audioPath) {
    const std::optional<QString> lrcPath = LrcFile::besideAudio(audioPath);
    if (!lrcPath)
        return std::nullopt;
    const Outcome<QString> lrc = LrcFile::read(*lrcPath);
    if (!lrc) {
        qCWarning(lcLyrics).noquote() << lrc.error().message;
        return std::nullopt;
    }
    const QString text = LrcText::normalised(*lrc);
    if (text.isEmpty())
        return std::nullopt;
    return Lyrics{text, QFileInfo(*lrcPath).fileName()};
}

AudioTags tagsOf(const QString& audioPath) {
    return readAudioTags(audioPath).value_or(AudioTags{});
}

// The library's record stands in for tags the file lacks.
SongTitle songOf(const AudioTags& tags, const ZeltoMusicMetaDataModel& track) {
    return {tags.artist.isEmpty() ? track.composer() : tags.artist,
            tags.title.isEmpty() ? track.title() : tags.title};
}

std::chrono::microseconds lengthOf(const AudioTags& tags, const ZeltoMusicMetaDataModel& track) {
    if (tags.durationMs > 0)
        return std::chrono::milliseconds(tags.durationMs);
    return track.duration();
}

} // namespace

LocalLyricsSource::LocalLyricsSource(std::shared_ptr<LrclibTrackLyrics> lrclib)
    : m_lrclib(std::move(lrclib)) {}

QCoro::Task<Result<Lyrics, Failures>> LocalLyricsSource::lyricsFor(ZeltoMusicMetaDataModel track) {
    const QString path = filePathOf(track.playableUrl());
    // Files may sit on a slow disk or a network share: they are read away from the interface.
    // No capturing lambda here: g++ 12 frees one written inside a co_await expression twice.
    const QFuture<std::optional<Lyrics>> readingBeside = QtConcurrent::run(&lyricsBeside, path);
    const std::optional<Lyrics> beside = co_await readingBeside;
    if (beside)
        co_return *beside;
    const QFuture<AudioTags> readingTags = QtConcurrent::run(&tagsOf, path);
    const AudioTags tags = co_await readingTags;
    co_return co_await m_lrclib->lyricsFor(songOf(tags, track), tags.album, lengthOf(tags, track));
}
