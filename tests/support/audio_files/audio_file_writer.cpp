/*
 * Builds test audio by running ffmpeg on a generated 440 Hz sine tone, with the codec chosen from
 * the target's extension, plus tags and an optional cover. The cover is one solid 32×32 image
 * encoded as PNG or JPEG; writeAudioFile writes the PNG to a temporary folder and passes it to
 * ffmpeg as a second input.
 */
#include "audio_file_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Takes the lowercased extension; any extension not listed, such as wav, falls back to 16-bit
// little-endian PCM, and MP3 asks for ID3v2.3 tags.
QStringList codecFor(const QString& suffix) {
    if (suffix == QLatin1String("mp3"))
        return {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                QStringLiteral("-id3v2_version"), QStringLiteral("3")};
    if (suffix == QLatin1String("flac"))
        return {QStringLiteral("-c:a"), QStringLiteral("flac")};
    if (suffix == QLatin1String("ogg"))
        return {QStringLiteral("-c:a"), QStringLiteral("libvorbis")};
    if (suffix == QLatin1String("opus") || suffix == QLatin1String("webm"))
        return {QStringLiteral("-c:a"), QStringLiteral("libopus")};
    if (suffix == QLatin1String("m4a"))
        return {QStringLiteral("-c:a"), QStringLiteral("aac")};
    return {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
}

} // namespace

namespace {
QByteArray fixtureCover(const char* format) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
} // namespace

QByteArray fixtureCoverPng() {
    return fixtureCover("PNG");
}

QByteArray fixtureCoverJpeg() {
    return fixtureCover("JPG");
}

QString writeAudioFile(const QString& path, const AudioFileContent& content) {
    const QFileInfo target(path);
    QDir().mkpath(target.absolutePath());
    // The scratch folder and the cover in it are removed when this function returns, after ffmpeg
    // has finished reading them.
    QTemporaryDir scratch;
    const QString cover = scratch.filePath(QStringLiteral("cover.png"));
    QStringList arguments{QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-y"),
                          QStringLiteral("-f"),
                          QStringLiteral("lavfi"),
                          QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:duration=%1").arg(content.seconds)};
    if (content.withCover) {
        QFile file(cover);
        if (!file.open(QIODevice::WriteOnly) || file.write(fixtureCoverPng()) <= 0)
            return QStringLiteral("could not write the cover image");
        file.close();
        // Input 0 is the tone and input 1 the picture; the picture stream is copied without
        // re-encoding and marked as the attached picture so containers store it as cover art.
        arguments << QStringLiteral("-i") << cover << QStringLiteral("-map")
                  << QStringLiteral("0:a") << QStringLiteral("-map") << QStringLiteral("1:v")
                  << QStringLiteral("-c:v") << QStringLiteral("copy")
                  << QStringLiteral("-disposition:v:0") << QStringLiteral("attached_pic")
                  << QStringLiteral("-metadata:s:v") << QStringLiteral("comment=Cover (front)");
    }
    arguments << codecFor(target.suffix().toLower());
    for (const auto& [key, value] : content.tags)
        arguments << QStringLiteral("-metadata") << key + u'=' + value;
    arguments << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    // Waits at most 30 seconds; a timeout, crash or nonzero exit returns the path with ffmpeg's
    // stderr.
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed for %1: %2")
            .arg(path, QString::fromUtf8(ffmpeg.readAllStandardError()));
    return {};
}
