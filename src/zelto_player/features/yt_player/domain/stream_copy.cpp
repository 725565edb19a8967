/*
 * Copies a byte stream into a device chunk by chunk. It checks the stop token before each read,
 * counts bytes against a cap and reports a clamped progress fraction.
 */
#include "stream_copy.h"

#include <QLocale>

#include <algorithm>

QCoro::Task<Outcome<void>> copyStream(YouTubeByteStream& stream, QIODevice& file,
                                      qint64 expectedBytes, qint64 maxBytes,
                                      const DownloadControl& control) {
    const auto tooLarge = [maxBytes] {
        return platformError(QStringLiteral("The audio stream is larger than %1.")
                                 .arg(QLocale::c().formattedDataSize(maxBytes, 0)));
    };
    // With 4 MB expected and 1 MB written the fraction is 0.25. Past the expected size it stays at
    // 1, and with no expected size it is -1.
    const auto report = [&](qint64 written) {
        control.report(
            {DownloadProgress::Step::Downloading,
             expectedBytes > 0 ? std::min(1.0, double(written) / double(expectedBytes)) : -1.0});
    };
    // A declared size over the cap fails before any byte is read.
    if (expectedBytes > maxBytes)
        co_return tooLarge();
    report(0);
    qint64 written = 0;
    for (;;) {
        if (control.stop.stop_requested())
            co_return platformError(QStringLiteral("The download was called off."));
        const Outcome<YouTubeChunk> chunk = co_await stream.next();
        if (!chunk)
            co_return std::unexpected(chunk.error());
        // The end chunk means success even when fewer bytes came than expected.
        if (chunk->isEnd())
            co_return Outcome<void>();
        written += chunk->bytes.size();
        // The count is checked before writing, so the chunk that crosses the cap never reaches the
        // file.
        if (written > maxBytes)
            co_return tooLarge();
        if (file.write(chunk->bytes) != chunk->bytes.size())
            co_return platformError(QStringLiteral("The file could not be written: ") +
                                    file.errorString());
        report(written);
    }
}
