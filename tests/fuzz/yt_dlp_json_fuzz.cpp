// yt-dlp's "-J" output (a search playlist or one video) read into the client's records.
#include "fuzz_support.h"

#include "platform/youtube/yt_dlp_json.h"

#include <QJsonDocument>

#include <algorithm>
#include <cctype>

namespace {
// Accepts a non-empty name made only of letters, digits and the listed punctuation, the characters
// HTTP allows in a header name; a space, colon or any control byte makes it false, so "X-A: b"
// fails.
bool isToken(const QByteArray& name) {
    static const QByteArray extras("!#$%&'*+-.^_`|~");
    // Casting to unsigned char keeps bytes above 127 from reaching std::isalnum as negative
    // values, which it does not accept.
    return !name.isEmpty() && std::ranges::all_of(name, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || extras.contains(c);
    });
}

// Both readings of a video, from a search playlist and from a single video, go through these same
// checks, so the two paths must keep the same rules.
void checkVideo(const YouTubeSearchResult& video) {
    Fuzz::check(!video.id.isEmpty(), "a video has an id");
    // A duration of 1e300 seconds overflows the conversion to microseconds (a fault being
    // mended with the other out-of-range numbers).
    Fuzz::check(!video.duration || video.duration->count() >= 0, "a duration is not negative");
    // The thumbnail set carries its own video id, and it must match the video it was read with.
    Fuzz::check(video.thumbnails.videoId == video.id, "thumbnails belong to their video");
    for (const QUrl& url : video.thumbnails.urls)
        Fuzz::check(url.isValid() && !url.isEmpty(), "a thumbnail address is valid");
    // Titles and channel names are shown as one line.
    Fuzz::check(!Fuzz::hasControlCharacters(video.title) &&
                    !Fuzz::hasControlCharacters(video.author),
                "a shown title or author holds no control characters");
}
} // namespace

// The fuzzer calls this with each input; text that is not JSON, or JSON that is not an object,
// becomes an empty object, which every reader below must also accept.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonObject json = QJsonDocument::fromJson(Fuzz::bytes(data, size)).object();

    // One object goes to both the playlist reader and the single-video reader, since any input may
    // look like either.
    for (const YouTubeSearchResult& video : YtDlpJson::searchResults(json))
        checkVideo(video);
    if (const auto video = YtDlpJson::videoDetails(json))
        checkVideo(*video);

    // The list is kept because the best pick below is checked against these same streams.
    const QList<YouTubeAudioStream> streams = YtDlpJson::audioStreams(json);
    for (const YouTubeAudioStream& stream : streams) {
        // An empty address passes; any other must be http or https, so no other scheme taken from
        // input is handed on to be fetched.
        Fuzz::check(stream.url.isEmpty() || stream.url.scheme() == QLatin1String("https") ||
                        stream.url.scheme() == QLatin1String("http"),
                    "only web addresses are fetched");
        Fuzz::check(stream.sizeBytes >= 0, "a stream size is not negative");
        Fuzz::check(stream.languagePreference >= -1000 && stream.languagePreference <= 1000,
                    "a language preference stays within its bounds");
        Fuzz::check(!stream.availableAt || stream.availableAt->isValid(),
                    "an availability time is a valid time");
        // Each header goes into a request as "name: value\r\n".
        for (const auto& [name, value] : stream.headers)
            Fuzz::check(isToken(name) && !value.contains('\r') && !value.contains('\n') &&
                            !value.contains('\0'),
                        "a stream header cannot split the request");
    }
    // The pick must exist exactly when the list is non-empty and carry the highest language
    // preference; ties pass, as the check uses <=.
    const Outcome<YouTubeAudioStream> best = bestAudioStream(streams);
    Fuzz::check(best.has_value() == !streams.isEmpty(), "a best stream exists when any does");
    if (best)
        for (const YouTubeAudioStream& stream : streams)
            Fuzz::check(stream.languagePreference <= best->languagePreference,
                        "no stream ranks above the best one by language");

    for (const YouTubeCaptionTrack& track : YtDlpJson::captionTracks(json))
        Fuzz::check(track.format.isEmpty(), "a listed caption track has no format yet");
    // Zero tells the fuzzer the input was handled.
    return 0;
}
