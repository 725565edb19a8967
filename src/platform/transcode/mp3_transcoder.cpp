/*
 * Runs ffmpeg as a child process to turn one audio file into a tagged MP3, and reduces any failure
 * to one sentence. arguments() builds the command line. transcode() starts the process, feeds its
 * standard output into an FfmpegProgress to report the share done, and watches for a stop request
 * or for silence. startFailure() and the helpers in the anonymous namespace shape the failure
 * text. The channels stay separate, so standard output carries only progress blocks and standard
 * error only ffmpeg's error lines.
 */
#include "mp3_transcoder.h"

#include "ffmpeg_progress.h"

#include "common/printable_text.h"
#include "common/program_lookup.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QProcess>

namespace {
// ffmpeg reads a name with a colon as a protocol ("a:b.webm"); "file:" names a file whatever
// it is called.
QString fileUrl(const QString& path) {
    // For example, "a:b.webm" becomes "file:a:b.webm", which ffmpeg opens as a file and not
    // through a protocol named "a".
    return QStringLiteral("file:") + path;
}

// With "-v error" ffmpeg writes only its errors; the last one says what went wrong.
QString lastLine(const QByteArray& text) {
    // When no printable line comes back, the result is empty, and transcode() then reports the
    // exit code instead.
    const QStringList lines = printableLines(text);
    return lines.isEmpty() ? QString() : lines.last();
}

// The cases are tried in order: an empty setting, a path (any slash, e.g. "/opt/ff/ffmpeg" gives
// "there is no program at /opt/ff/ffmpeg."), and otherwise a bare name looked up on the PATH.
QString notFoundSentence(const QString& program) {
    if (program.isEmpty())
        return QStringLiteral("FFmpeg is not installed: no ffmpeg program is set.");
    if (program.contains(QLatin1Char('/')))
        return QStringLiteral("FFmpeg is not installed: there is no program at ") + program +
               QLatin1Char('.');
    return QStringLiteral("FFmpeg is not installed: no program named ") + program +
           QStringLiteral(" is on the PATH.");
}
} // namespace

Mp3Transcoder::Mp3Transcoder(QString ffmpegPath, int vbrQuality,
                             std::chrono::milliseconds silenceLimit)
    : m_ffmpegPath(std::move(ffmpegPath))
    , m_vbrQuality(vbrQuality)
    , m_silenceLimit(silenceLimit) {}

QStringList Mp3Transcoder::arguments(const Mp3Job& job) const {
    QStringList arguments{QStringLiteral("-nostdin"),  QStringLiteral("-hide_banner"),
                          QStringLiteral("-y"),        QStringLiteral("-v"),
                          QStringLiteral("error"),     QStringLiteral("-nostats"),
                          QStringLiteral("-progress"), QStringLiteral("pipe:1"),
                          QStringLiteral("-i"),        fileUrl(job.sourcePath)};
    // The cover is added as the second input, after the source, so that it has input index 1,
    // which "-map 1:v:0" below refers to.
    if (!job.coverPath.isEmpty())
        arguments << QStringLiteral("-i") << fileUrl(job.coverPath);
    // Only the first audio stream of the source (input 0) is encoded.
    arguments << QStringLiteral("-map") << QStringLiteral("0:a:0");
    if (!job.coverPath.isEmpty())
        // The picture is copied as it is: an ID3 picture frame holds a JPEG or PNG file.
        arguments << QStringLiteral("-map") << QStringLiteral("1:v:0") << QStringLiteral("-c:v")
                  << QStringLiteral("copy") << QStringLiteral("-disposition:v:0")
                  << QStringLiteral("attached_pic") << QStringLiteral("-metadata:s:v:0")
                  << QStringLiteral("title=Album cover") << QStringLiteral("-metadata:s:v:0")
                  << QStringLiteral("comment=Cover (front)");
    // The source's own tags (the encoder of the stream, a language) stay out of the MP3.
    arguments << QStringLiteral("-map_metadata") << QStringLiteral("-1") << QStringLiteral("-c:a")
              << QStringLiteral("libmp3lame") << QStringLiteral("-q:a")
              << QString::number(m_vbrQuality) << QStringLiteral("-id3v2_version")
              << QStringLiteral("3") << QStringLiteral("-metadata")
              << QStringLiteral("title=") + job.title << QStringLiteral("-metadata")
              << QStringLiteral("artist=") + job.artist << QStringLiteral("-f")
              << QStringLiteral("mp3") << fileUrl(job.targetPath);
    return arguments;
}

// The program's existence is checked first, so that a missing ffmpeg is named plainly rather than
// through Qt's generic start error.
QString Mp3Transcoder::startFailure(const QString& reason) const {
    if (!programExists(m_ffmpegPath))
        return notFoundSentence(m_ffmpegPath);
    return QStringLiteral("FFmpeg could not be started (") + m_ffmpegPath + QStringLiteral("): ") +
           reason;
}

QCoro::Task<Outcome<void>>
Mp3Transcoder::transcode(Mp3Job job, std::function<void(double)> onProgress, std::stop_token stop) {
    const auto calledOff = [] {
        return platformError(QStringLiteral("The conversion was called off."));
    };
    if (stop.stop_requested())
        co_return calledOff();

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    FfmpegProgress progress;
    // reported starts at -1, so the first fraction, even 0, is passed on, while repeats of the
    // same value are not.
    int reports = 0; // reads of ffmpeg's progress; a wait that sees none is silence
    double reported = -1;
    const auto report = [&](double fraction) {
        if (onProgress && fraction != reported)
            onProgress(fraction);
        reported = fraction;
    };
    // Connected before start() so that no output is missed. Every read counts as a sign of life,
    // even when fractionOf() gives nothing because job.duration is 0.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        ++reports;
        progress.feed(process.readAllStandardOutput());
        if (const std::optional<double> fraction = progress.fractionOf(job.duration))
            report(*fraction);
    });

    process.start(m_ffmpegPath, arguments(job), QIODevice::ReadOnly);
    // QCoro's waits hear only "started" and "finished": the first state change tells running
    // from failed for a program that cannot start.
    if (process.state() == QProcess::Starting)
        co_await qCoro(&process, &QProcess::stateChanged, m_silenceLimit);
    if (process.error() == QProcess::FailedToStart)
        co_return platformError(startFailure(process.errorString()));

    // Registered only after a successful start. If a stop was already requested,
    // std::stop_callback runs the kill at once.
    const std::stop_callback killOnStop(stop, [&process] { process.kill(); });
    while (process.state() != QProcess::NotRunning) {
        // With the default limit of 60 s, each pass waits up to 60 s. If any progress arrived
        // meanwhile, the loop waits again; only a full limit with no read at all counts as stuck.
        const int reportsBefore = reports;
        if (co_await qCoro(process).waitForFinished(m_silenceLimit))
            break;
        if (reports == reportsBefore && process.state() != QProcess::NotRunning) {
            process.kill();
            // The kill is given up to 5 s to take effect before the QProcess is destroyed on
            // return.
            co_await qCoro(process).waitForFinished(std::chrono::seconds(5));
            co_return platformError(QStringLiteral("FFmpeg stopped answering while converting "
                                                   "the audio."));
        }
    }
    // Checked before the exit status, because a kill from the stop callback ends ffmpeg abnormally
    // and would otherwise be reported as a crash.
    if (stop.stop_requested())
        co_return calledOff();
    if (process.exitStatus() != QProcess::NormalExit)
        co_return platformError(QStringLiteral("FFmpeg stopped before the audio was converted."));
    if (process.exitCode() != 0) {
        const QString line = lastLine(process.readAllStandardError());
        co_return platformError(
            line.isEmpty() ? QStringLiteral("FFmpeg could not convert the audio (exit code %1).")
                                 .arg(process.exitCode())
                           : QStringLiteral("FFmpeg could not convert the audio: ") + line);
    }
    // This ensures onProgress hears 1 even when the duration was unknown. It is skipped when the
    // last report was already 1.
    report(1.0);
    co_return Outcome<void>();
}
