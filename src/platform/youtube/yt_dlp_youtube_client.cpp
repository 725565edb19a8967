/*
 * Runs the yt-dlp program as a child process for each request and turns its printed JSON into
 * YouTube records. Every public call builds an argument list and goes through runJson. runJson
 * gets the command from the shared YtDlpProgram and runs it once more when the first run fails and
 * the program reports that it was renewed. runJsonOnce starts the process, applies the timeout and
 * the output cap, and turns any failure into a PlatformError. Video calls first reduce the address
 * to an id, so yt-dlp only sees a canonical watch page. Stream bytes bypass yt-dlp and go over
 * HTTP.
 */
#include "yt_dlp_youtube_client.h"

#include "caption_files.h"
#include "http_range_byte_stream.h"
#include "youtube_video_address.h"
#include "yt_dlp_json.h"
#include "yt_dlp_refusal.h"

#include "common/logging.h"
#include "common/printable_text.h"
#include "common/program_lookup.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// yt-dlp's JSON of a video or a page of results is a few MiB at most.
constexpr qint64 kMaxJsonOutputBytes = 32 * 1024 * 1024;

// yt-dlp's own error line ("ERROR: ..."), else the last line it wrote.
QString errorLine(const QByteArray& stderrText) {
    // Searching from the end picks the last ERROR line when yt-dlp wrote several. With no lines at
    // all the result is empty, and the caller then says only that yt-dlp failed.
    const QStringList lines = printableLines(stderrText);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (it->startsWith(QLatin1String("ERROR:")))
            return *it;
    return lines.isEmpty() ? QString() : lines.last();
}

// Every call: a user's own yt-dlp configuration never changes what the app asks for.
QStringList commonArguments() {
    // --no-warnings keeps warning lines out of the stderr text that errorLine scans.
    return {QStringLiteral("--ignore-config"), QStringLiteral("--no-warnings")};
}

// The query always follows "--", so a query such as "-x" is never read as an option.
QStringList searchArguments(const QString& query) {
    return commonArguments()
           << QStringLiteral("-J") << QStringLiteral("--flat-playlist") << QStringLiteral("--")
           << QStringLiteral("ytsearch%1:").arg(YtDlpYouTubeClient::kSearchCount) + query;
}

QStringList videoArguments(const QString& videoId, const QStringList& extra = {}) {
    // Extra arguments go before "--" so that they are read as options; --no-playlist keeps a watch
    // address that carries a list from being expanded.
    return commonArguments() << QStringLiteral("-J") << QStringLiteral("--no-playlist") << extra
                             << QStringLiteral("--") << YouTubeVideoAddress::watchUrl(videoId);
}

// yt-dlp fetches the English captions (YouTube refuses plain requests for them) into the
// folder, hand-made ones before automatic ones of the same language, and still prints the
// video's JSON, which tells the two apart.
QStringList captionArguments(const QString& videoId, const QString& folder) {
    // -J alone only simulates, so --no-simulate is needed for the caption files, while
    // --skip-download keeps the media out. The pattern takes "en", "en-GB" and names that begin
    // "en."; formats are tried left to right, so json3 wins when offered.
    return videoArguments(videoId,
                          {QStringLiteral("--no-simulate"), QStringLiteral("--skip-download"),
                           QStringLiteral("--write-subs"), QStringLiteral("--write-auto-subs"),
                           QStringLiteral("--sub-langs"), QStringLiteral(R"(en,en-.*,en\..*)"),
                           QStringLiteral("--sub-format"), QStringLiteral("json3/srv3/vtt"),
                           QStringLiteral("-P"), folder, QStringLiteral("-o"),
                           CaptionFiles::kStem + QStringLiteral(".%(ext)s")});
}

QString notFoundSentence(const QString& program) {
    // An empty program, a path with a slash and a bare name each get their own sentence.
    // "/opt/yt-dlp" reads as not found at that path, and "yt-dlp" reads as missing from the PATH.
    if (program.isEmpty())
        return QStringLiteral("no yt-dlp program is set.");
    if (program.contains(QLatin1Char('/')))
        return QStringLiteral("yt-dlp was not found at ") + program + QLatin1Char('.');
    return QStringLiteral("yt-dlp was not found: no program named ") + program +
           QStringLiteral(" is on the PATH.");
}

// Logs the message before wrapping it, so each failure built with this shows in the log; refusals
// skip it and log the raw line instead.
std::unexpected<PlatformError> ytDlpError(QString message) {
    qCWarning(lcYouTube).noquote() << message;
    return platformError(std::move(message));
}
} // namespace

YtDlpYouTubeClient::YtDlpYouTubeClient(std::shared_ptr<YtDlpProgram> program,
                                       std::chrono::milliseconds processTimeout, qint64 rangeBytes)
    : m_program(std::move(program))
    , m_processTimeout(processTimeout)
    , m_rangeBytes(rangeBytes) {}

// Delegates to the main constructor with a FixedYtDlpProgram, whose renewedAfter is always false,
// so runJson never retries.
YtDlpYouTubeClient::YtDlpYouTubeClient(QString ytDlpPath, QString missingProgramAdvice,
                                       std::chrono::milliseconds processTimeout, qint64 rangeBytes)
    : YtDlpYouTubeClient(std::make_shared<FixedYtDlpProgram>(std::move(ytDlpPath),
                                                             std::move(missingProgramAdvice)),
                         processTimeout, rangeBytes) {}

QCoro::Task<Outcome<QJsonObject>> YtDlpYouTubeClient::runJson(QStringList arguments) {
    // command() may install the program first; its failure message is passed on and logged.
    const Outcome<YtDlpProgram::Command> command = co_await m_program->command();
    if (!command)
        co_return ytDlpError(command.error().message);
    Outcome<QJsonObject> answer = co_await runJsonOnce(*command, arguments);
    // renewedAfter is asked only when the first run failed, with that run's message, and its
    // answer decides whether the single retry happens.
    if (answer || !co_await m_program->renewedAfter(answer.error().message))
        co_return answer;
    qCInfo(lcYouTube) << "yt-dlp was renewed after its failure; asking once more";
    const Outcome<YtDlpProgram::Command> renewed = co_await m_program->command();
    // If the renewed program yields no command, the first failure is reported rather than the new
    // one.
    if (!renewed)
        co_return answer;
    co_return co_await runJsonOnce(*renewed, std::move(arguments));
}

QCoro::Task<Outcome<QJsonObject>> YtDlpYouTubeClient::runJsonOnce(YtDlpProgram::Command command,
                                                                  QStringList arguments) {
    // The process lives in this coroutine's frame, so each call has its own and it is destroyed
    // when the call returns.
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The output is held in memory until yt-dlp ends: a program that prints without end is
    // stopped once it passes the cap.
    bool tooLarge = false;
    // Output is never read here, so bytesAvailable counts everything printed so far. The lambda
    // captures by reference, which holds because the process is its context and disconnects it on
    // destruction.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        if (!tooLarge && process.bytesAvailable() > kMaxJsonOutputBytes) {
            tooLarge = true;
            process.kill();
        }
    });
    // Opened read-only, so nothing is written to yt-dlp's input; the command's own arguments come
    // before this call's.
    process.start(command.program, command.arguments + arguments, QIODevice::ReadOnly);
    // QCoro's waitForStarted and waitForFinished hear only "started" and "finished", so a
    // program that cannot start would hold the caller for the whole timeout: the first state
    // change tells running from failed.
    if (process.state() == QProcess::Starting)
        co_await qCoro(&process, &QProcess::stateChanged, m_processTimeout);
    // After a failed start the first state change lands in NotRunning with this error.
    // startFailure then tells a missing program from one that exists but would not start.
    if (process.error() == QProcess::FailedToStart)
        co_return ytDlpError(startFailure(command.program, process.errorString()));
    // A program that has already exited skips the wait; otherwise waitForFinished returns false
    // once the timeout passes.
    const bool finished = process.state() == QProcess::NotRunning ||
                          co_await qCoro(process).waitForFinished(m_processTimeout);
    if (!finished) {
        process.kill();
        // The short wait after the kill lets the process end before the QProcess is destroyed.
        co_await qCoro(process).waitForFinished(std::chrono::seconds(5));
        co_return ytDlpError(QStringLiteral("yt-dlp did not answer in time."));
    }
    // The kill from the cap ends the process and passes the finished test, so the flag is checked
    // here; the 32 MiB cap prints as "32 MiB".
    if (tooLarge)
        co_return ytDlpError(QStringLiteral("yt-dlp printed more than %1 MiB of JSON.")
                                 .arg(kMaxJsonOutputBytes / (1024 * 1024)));
    const QByteArray output = process.readAllStandardOutput();
    // A crash or a nonzero exit code counts as a failure even if the output holds JSON.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString line = errorLine(process.readAllStandardError());
        // A recognised refusal replaces yt-dlp's text with the plain sentence; the raw line goes
        // only to the log.
        if (const std::optional<QString> refusal = ytDlpRefusalSentence(line)) {
            qCWarning(lcYouTube).noquote() << "yt-dlp:" << line;
            co_return platformError(*refusal);
        }
        co_return ytDlpError(QStringLiteral("yt-dlp failed") +
                             (line.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + line));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(output, &parseError);
    // Empty output, a top-level array and broken JSON all land here; for an array the parser
    // reports no error, so the parentheses say that.
    if (!document.isObject())
        co_return ytDlpError(QStringLiteral("yt-dlp printed something that is not its JSON "
                                            "output (") +
                             parseError.errorString() + QStringLiteral(")."));
    co_return document.object();
}

QString YtDlpYouTubeClient::startFailure(const QString& program, const QString& reason) const {
    // A program that exists but would not start is reported with the system's reason; otherwise
    // the not-found sentence is used, followed by any advice.
    if (programExists(program))
        return QStringLiteral("yt-dlp could not be started (") + program + QStringLiteral("): ") +
               reason;
    const QString notFound = notFoundSentence(program);
    const QString advice = m_program->missingProgramAdvice();
    return advice.isEmpty() ? notFound : notFound + QLatin1Char(' ') + advice;
}

// Text that is not a video address is refused before any process starts.
QCoro::Task<Outcome<QJsonObject>> YtDlpYouTubeClient::videoInfo(QString address) {
    const std::optional<QString> id = YouTubeVideoAddress::videoId(address);
    if (!id)
        co_return platformError(QStringLiteral("This is not the address of a YouTube video."));
    co_return co_await runJson(videoArguments(*id));
}

QCoro::Task<Outcome<QList<YouTubeSearchResult>>> YtDlpYouTubeClient::search(QString query) {
    // Errors pass through unchanged; a page with no usable entries gives an empty list rather than
    // an error.
    const Outcome<QJsonObject> page = co_await runJson(searchArguments(query));
    if (!page)
        co_return std::unexpected(page.error());
    co_return YtDlpJson::searchResults(*page);
}

QCoro::Task<Outcome<QList<YouTubeAudioStream>>>
YtDlpYouTubeClient::streamManifest(QString address) {
    const Outcome<QJsonObject> video = co_await videoInfo(std::move(address));
    if (!video)
        co_return std::unexpected(video.error());
    co_return YtDlpJson::audioStreams(*video);
}

QCoro::Task<Outcome<YouTubeSearchResult>> YtDlpYouTubeClient::videoDetails(QString address) {
    const Outcome<QJsonObject> video = co_await videoInfo(std::move(address));
    if (!video)
        co_return std::unexpected(video.error());
    // An object without an id is an error here, while search drops such entries silently.
    std::optional<YouTubeSearchResult> details = YtDlpJson::videoDetails(*video);
    if (!details)
        co_return platformError(QStringLiteral("yt-dlp described no video at this address."));
    co_return std::move(*details);
}

QCoro::Task<Outcome<QList<YouTubeCaptionText>>>
YtDlpYouTubeClient::englishCaptions(QString address) {
    const std::optional<QString> id = YouTubeVideoAddress::videoId(address);
    if (!id)
        co_return platformError(QStringLiteral("This is not the address of a YouTube video."));
    // The folder object stays alive across the co_await, so it is there while yt-dlp writes into
    // it and while the files are read.
    const QTemporaryDir folder; // private to the user, removed with the files
    if (!folder.isValid())
        co_return ytDlpError(QStringLiteral("No folder for the captions could be made: ") +
                             folder.errorString());
    const Outcome<QJsonObject> video = co_await runJson(captionArguments(*id, folder.path()));
    if (!video)
        co_return std::unexpected(video.error());
    // Reads the files that yt-dlp wrote under the fixed stem, guided by the track list from the
    // same run.
    co_return CaptionFiles::read(folder.path(), YtDlpJson::captionTracks(*video));
}

// No yt-dlp run is involved: the manifest's address and headers are used as they are, with the
// client's single network manager.
std::unique_ptr<YouTubeByteStream> YtDlpYouTubeClient::streamBytes(YouTubeAudioStream stream) {
    return std::make_unique<HttpRangeByteStream>(m_network, std::move(stream.url), m_rangeBytes,
                                                 std::move(stream.headers));
}
