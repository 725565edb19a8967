// Caption files as YouTube serves them (json3, srv3, WebVTT): the first byte picks the format.
#include "fuzz_support.h"

#include "platform/youtube/caption_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const QString formats[] = {QStringLiteral("json3"), QStringLiteral("srv3"),
                                      QStringLiteral("vtt")};
    const QString& format = formats[data[0] % 3];
    const Outcome<QList<YouTubeCaption>> captions =
        CaptionParser::parse(Fuzz::bytes(data + 1, size - 1), format);
    if (!captions) {
        Fuzz::check(!captions.error().message.isEmpty(), "a refusal says why");
        return 0;
    }
    for (const YouTubeCaption& caption : *captions) {
        Fuzz::check(!caption.text.trimmed().isEmpty(), "every caption has visible text");
        // Lyrics are timed by these; a negative time sorts a line before the song starts.
        Fuzz::check(caption.start.count() >= 0 && caption.duration.count() >= 0,
                    "a caption's start and duration are not negative");
        Fuzz::check(!Fuzz::hasControlCharacters(caption.text, true),
                    "a shown caption holds no control characters but line breaks");
    }
    return 0;
}
