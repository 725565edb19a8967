/*
 * Drives YTPlayerUseCaseImpl end to end: YTPlayerImpl over a YtDlpYouTubeClient that talks to a
 * YtDlpStandIn and its loopback HTTP server, and a TrackDownloader that converts with an
 * Mp3Transcoder and fetches covers with a ThumbnailFetcher. Each test changes the catalogue or the
 * HTTP routes, awaits a search or downloadMp3 task, and then checks the result and the files in
 * two temporary folders: the downloads folder and the downloader's private scratch folder. init
 * builds a fresh chain for every test and cleanup tears it down, so no state carries over except
 * the source audio written once in initTestCase.
 */
#include "zelto_player/features/yt_player/data/thumbnail_fetcher.h"
#include "zelto_player/features/yt_player/data/yt_player_impl.h"
#include "zelto_player/features/yt_player/domain/track_downloader.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case_impl.h"

#include "platform/transcode/mp3_transcoder.h"
#include "platform/youtube/yt_dlp_youtube_client.h"
#include "support/audio_files/audio_file_writer.h"
#include "support/audio_files/audio_probe.h"
#include "support/qcoro_test.h"
#include "support/settings/fake_settings_usecase.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Lets QTest data columns and QFETCH carry the step enum.
Q_DECLARE_METATYPE(DownloadProgress::Step)

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// An 11-character video id; the thumbnail route below uses the same id in its path.
const QString kId = s("vvvvvvvvvvv");
const QByteArray kThumbnailPath = "/vi/vvvvvvvvvvv/hqdefault.jpg";

QByteArray fileContent(const QString& path) {
    QFile file(path);
    // A fixed marker instead of an empty array, so a missing file never compares equal to expected
    // empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Hidden and system entries are included so that stray temporary files also count. The names are
// sorted, so expected lists are alphabetical: "song (2).mp3" sorts before "song.mp3" because a
// space sorts before a dot.
QStringList filesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Returns the first stream of that codec_type in an ffprobe-style JSON object, or an empty object,
// whose codec_name then reads as an empty string.
QJsonObject streamOfType(const QJsonObject& probe, const QString& type) {
    for (const QJsonValue& stream : probe.value(s("streams")).toArray())
        if (stream.toObject().value(s("codec_type")).toString() == type)
            return stream.toObject();
    return {};
}

// Empty on success; otherwise it assumes the error holds a YTDownloadFailure, because std::get
// throws if it holds another alternative.
QString failureText(const Result<bool, YTFailures>& done) {
    return done ? QString() : std::get<YTDownloadFailure>(done.error()).message;
}
} // namespace

class TestYTPlayerUseCaseImpl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Writes each source file once for the whole test case and keeps its bytes keyed by suffix
    // ("webm", "m4a"), so later tests can serve real audio.
    void initTestCase() {
        QVERIFY(m_sources.isValid());
        for (const char* name : {"source.webm", "source.m4a"}) {
            const QString path = m_sources.filePath(s(name));
            const QString problem = writeAudioFile(path, {{}, false, 2.0});
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            m_sourceBytes.insert(QFileInfo(path).suffix(), fileContent(path));
        }
    }

    // Per-test setup, in an order that matters: the scratch folder must exist before build() reads
    // its path, and the settings must name the downloads folder before the use case runs. By
    // default the catalogue holds one video, kId, with real WebM audio, and the thumbnail route
    // serves the fixture JPEG.
    void init() {
        m_standIn = std::make_unique<YtDlpStandIn>();
        QVERIFY(m_standIn->isReady());
        // emplace() replaces the previous test's folder, so each test starts with both folders
        // empty.
        QVERIFY(m_downloads.emplace().isValid());
        QVERIFY(m_scratch.emplace().isValid());
        m_settings.setDownloadsFolder(m_downloads->path());
        m_client = YtDlpStandIn::client();
        m_player = std::make_unique<YTPlayerImpl>(*m_client);
        build(s("ffmpeg"));
        serveAudio(m_sourceBytes.value(s("webm")), s("webm"));
        m_standIn->server().route("GET", kThumbnailPath, [](const HttpRequest&) {
            return HttpResponse{200, {{"Content-Type", "image/jpeg"}}, fixtureCoverJpeg()};
        });
    }
    // Destroys objects in the reverse of the order build() and init() create them, so each one
    // goes before the objects it was constructed from.
    void cleanup() {
        m_useCase.reset();
        m_downloader.reset();
        m_transcoder.reset();
        m_player.reset();
        m_client.reset();
        m_standIn.reset();
        m_downloads.reset();
        m_scratch.reset();
    }

    // Traced from the rows: 479 and 479.9 are kept and 480 is dropped, so the upper bound is
    // exclusive. 1 is kept and 0.5 is dropped, so the lower bound is inclusive. A null length is
    // dropped.
    void searchKeepsTracksFromOneSecondToUnderEightMinutes() {
        const QList<std::pair<const char*, QJsonValue>> videos{
            {"7m59s", 479}, {"7m59.9s", 479.9}, {"8m0s", 480},
            {"0.5s", 0.5},  {"1s", 1},          {"no length", QJsonValue::Null},
            {"3m", 180}};
        QJsonArray page;
        QJsonObject catalogue;
        for (const auto& [title, seconds] : videos) {
            // For example, the first row gets "video0", padded with 'x' to the 11 characters of an
            // id: "video0xxxxx".
            const QString id = s("video%1").arg(page.size()).leftJustified(11, u'x');
            page << id;
            catalogue.insert(id, YtDlpStandIn::video(s(title), seconds));
        }
        m_standIn->setCatalogue(
            {{s("searches"), QJsonObject{{s("*"), page}}}, {s("videos"), catalogue}});
        const auto tracks = awaitTask(m_useCase->search(s("q")));
        QVERIFY(tracks);
        QStringList titles;
        for (const ZeltoMusicMetaDataModel& track : *tracks)
            titles << track.title();
        // The expected order matches the catalogue order, so the filter keeps the order of the
        // result page.
        QCOMPARE(titles, QStringList({s("7m59s"), s("7m59.9s"), s("1s"), s("3m")}));
    }

    void searchOutcomes_data() {
        QTest::addColumn<QJsonValue>("page");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("cause"); // of a failure
        // The page lists only a 480-second video, which the length filter drops. Filtering
        // everything away is still a success, while a page that was empty to begin with is a
        // failure.
        QTest::newRow("all too long: empty success")
            << QJsonValue(QJsonArray{s("longlonglon")}) << false << QString();
        QTest::newRow("empty page") << QJsonValue(QJsonArray()) << true << QString();
        // The cause is the message that reaches the use case, prefixed and with the search query
        // in it.
        QTest::newRow("yt-dlp error") << QJsonValue(QJsonObject{{s("error"), s("offline")}}) << true
                                      << s("yt-dlp failed: ERROR: [youtube:search] q: offline");
    }
    void searchOutcomes() {
        QFETCH(QJsonValue, page);
        QFETCH(bool, fails);
        QFETCH(QString, cause);
        m_standIn->setCatalogue(
            {{s("searches"), QJsonObject{{s("*"), page}}},
             {s("videos"), QJsonObject{{s("longlonglon"), YtDlpStandIn::video(s("L"), 480)}}}});
        const auto tracks = awaitTask(m_useCase->search(s("q")));
        QCOMPARE(tracks.has_value(), !fails);
        if (fails)
            QCOMPARE(tracks.error(), Failures(YtSearchFailure{cause}));
        else
            QVERIFY(tracks->isEmpty());
    }

    // The WebM/Opus stream becomes an MP3 named after the title, tagged with the track's own
    // title and artist, with the thumbnail as its cover when one could be had.
    void downloadIsAnMp3WithTagsAndCover_data() {
        QTest::addColumn<int>("thumbnailStatus");
        QTest::addColumn<QByteArray>("thumbnail");
        QTest::addColumn<bool>("hasCover");
        QTest::newRow("thumbnail served") << 200 << fixtureCoverJpeg() << true;
        QTest::newRow("thumbnail missing") << 404 << QByteArray("<html>404</html>") << false;
        QTest::newRow("an error page instead")
            << 200 << QByteArray("<html>try later</html>") << false;
        // The fixture cover followed by kMaxBytes zero bytes is over the limit by the cover's
        // size, so the fetch is refused and the MP3 gets no cover.
        QTest::newRow("thumbnail too large")
            << 200 << fixtureCoverJpeg() + QByteArray(ThumbnailFetcher::kMaxBytes, '\0') << false;
    }
    void downloadIsAnMp3WithTagsAndCover() {
        QFETCH(int, thumbnailStatus);
        QFETCH(QByteArray, thumbnail);
        QFETCH(bool, hasCover);
        // Replaces the route set up in init() for this row only; the lambda captures the status
        // and the body by value.
        m_standIn->server().route("GET", kThumbnailPath, [=](const HttpRequest&) {
            return HttpResponse{thumbnailStatus, {{"Content-Type", "image/jpeg"}}, thumbnail};
        });
        QList<DownloadProgress> progress;
        // The title holds characters that are refused in file names. The progress callback
        // collects every report for the order checks at the end.
        const auto done = awaitTask(m_useCase->downloadMp3(
            youtubeTrack(s("a|b:c/d")), {[&](DownloadProgress p) { progress << p; }, {}}));
        QVERIFY2(done, qPrintable(failureText(done)));

        // The refused characters are dropped from the file name: "a|b:c/d" becomes "abcd.mp3".
        QCOMPARE(filesIn(*m_downloads), QStringList{s("abcd.mp3")});
        const QString file = m_downloads->filePath(s("abcd.mp3"));
        const QJsonObject probe = probeAudioFile(file);
        QCOMPARE(probe.value(s("format")).toObject().value(s("format_name")).toString(), s("mp3"));
        QCOMPARE(streamOfType(probe, s("audio")).value(s("codec_name")).toString(), s("mp3"));
        const QJsonObject tags = probe.value(s("format")).toObject().value(s("tags")).toObject();
        QCOMPARE(tags.value(s("title")).toString(), s("a|b:c/d"));
        QCOMPARE(tags.value(s("artist")).toString(), s("someone"));
        // A cover is an attached picture, which ffprobe lists as a video stream with codec mjpeg.
        // With no cover, streamOfType returns an empty object and the codec name reads as an empty
        // string.
        QCOMPARE(streamOfType(probe, s("video")).value(s("codec_name")).toString(),
                 hasCover ? s("mjpeg") : QString());
        // Written under owner-only temporary names, the finished file is readable as usual,
        // and the private copy of the stream is gone.
        QVERIFY(QFileInfo(file).permissions() & QFile::ReadOther);
        // The scratch folder must be empty once the download finishes.
        QVERIFY(filesIn(*m_scratch).isEmpty());

        // Both steps report, the download before the conversion, which ends whole.
        using Step = DownloadProgress::Step;
        QVERIFY(!progress.isEmpty());
        // The first report is the download at zero and the last is the conversion at one. The
        // contains check requires the download to report one as well.
        QCOMPARE(progress.first(), (DownloadProgress{Step::Downloading, 0}));
        QVERIFY(progress.contains(DownloadProgress{Step::Downloading, 1}));
        QCOMPARE(progress.last(), (DownloadProgress{Step::Converting, 1}));
        // Compares (step, fraction) pairs lexicographically: every Downloading report comes before
        // every Converting one, and within each step the fraction never goes down.
        QVERIFY(std::ranges::is_sorted(
            progress, {}, [](const DownloadProgress& p) { return std::pair(p.step, p.fraction); }));
    }

    // A title no file system takes whole (refused characters, 300 bytes of Japanese) names a
    // file cut on a character, while the MP3's own title keeps it whole.
    void aTitleNoFileSystemTakesIsMadeSafe() {
        // Each of the 100 repeated characters takes 3 bytes in UTF-8, so the title alone is over
        // 300 bytes.
        const QString title = s("Who? *Me* \"<live>\" ") + QString(100, QChar(0x65E5));
        const auto done = awaitTask(m_useCase->downloadMp3(youtubeTrack(title), {}));
        QVERIFY2(done, qPrintable(failureText(done)));
        const QStringList files = filesIn(*m_downloads);
        QCOMPARE(files.size(), 1);
        const QString name = files.first();
        // The refused characters ?, *, quotes and angle brackets are dropped, and the spaces
        // collapse to single spaces.
        QVERIFY2(name.startsWith(s("Who Me live ")) && name.endsWith(s(".mp3")), qPrintable(name));
        // The file name is cut to at most 200 UTF-8 bytes. The cut falls on a character boundary,
        // so the name is still valid text.
        QVERIFY(name.toUtf8().size() <= 200);
        const QJsonObject tags = probeAudioFile(m_downloads->filePath(name))
                                     .value(s("format"))
                                     .toObject()
                                     .value(s("tags"))
                                     .toObject();
        // The tag keeps the full title, refused characters included.
        QCOMPARE(tags.value(s("title")).toString(), title);
    }

    // The stream's own bytes under the extension of its container, nothing converted.
    void keepOriginalAudioSavesTheStreamAsItIs_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("fileName"); // empty: refused
        QTest::newRow("webm") << s("webm") << s("song.webm");
        QTest::newRow("m4a") << s("m4a") << s("song.m4a");
        // This container is refused because it is not a plain extension, and nothing may be
        // written.
        QTest::newRow("not a plain extension") << s("../x") << QString();
    }
    void keepOriginalAudioSavesTheStreamAsItIs() {
        QFETCH(QString, container);
        QFETCH(QString, fileName);
        // "../x" has no source file of its own, so the WebM bytes are served under it.
        const QByteArray bytes = m_sourceBytes.value(container, m_sourceBytes.value(s("webm")));
        serveAudio(bytes, container);
        // Switches the use case to saving the raw stream instead of converting it.
        m_settings.settings->youtubeSettings.keepOriginalAudio = true;
        const auto done = awaitTask(m_useCase->downloadMp3(youtubeTrack(s("song")), {}));
        if (fileName.isEmpty()) {
            QCOMPARE(failureText(done), s("The stream's container is not known."));
            QVERIFY(filesIn(*m_downloads).isEmpty());
            return;
        }
        QVERIFY2(done, qPrintable(failureText(done)));
        QCOMPARE(filesIn(*m_downloads), QStringList{fileName});
        QCOMPARE(fileContent(m_downloads->filePath(fileName)), bytes);
    }

    void withoutFfmpegTheDownloadSaysSoAndWritesNothing() {
        // A program name that is not on the PATH, so the conversion step cannot start.
        build(s("zelto-no-such-ffmpeg"));
        const auto done = awaitTask(m_useCase->downloadMp3(youtubeTrack(s("song")), {}));
        QCOMPARE(failureText(done), s("FFmpeg is not installed: no program named "
                                      "zelto-no-such-ffmpeg is on the PATH."));
        QVERIFY(filesIn(*m_downloads).isEmpty());
        QVERIFY(filesIn(*m_scratch).isEmpty());
    }

    // ffmpeg fails on a stream that is no audio: no partial MP3 is left, and a file of the
    // same name stays as it was.
    void aFailedConversionKeepsTheEarlierFile() {
        QVERIFY(writeFile(m_downloads->filePath(s("song.mp3")), "earlier download"));
        // 3000 bytes that are not audio, served as WebM, so that ffmpeg fails.
        serveAudio(QByteArray(3000, 'x'), s("webm"));
        const auto done = awaitTask(m_useCase->downloadMp3(youtubeTrack(s("song")), {}));
        QVERIFY2(failureText(done).startsWith(s("FFmpeg could not convert the audio: ")),
                 qPrintable(failureText(done)));
        QCOMPARE(filesIn(*m_downloads), QStringList{s("song.mp3")});
        // The earlier file under the same name is left untouched.
        QCOMPARE(fileContent(m_downloads->filePath(s("song.mp3"))), QByteArray("earlier download"));
        QVERIFY(filesIn(*m_scratch).isEmpty());
    }

    // A file of the same name (the user's own, or an earlier download) is never overwritten,
    // even by two downloads of one title that finish together.
    void downloadsNeverReplaceAFile() {
        QVERIFY(writeFile(m_downloads->filePath(s("song.mp3")), "earlier download"));
        // Both tasks are started before either one is awaited, so the two downloads of the same
        // title run at the same time.
        auto first = m_useCase->downloadMp3(youtubeTrack(s("song")), {});
        auto second = m_useCase->downloadMp3(youtubeTrack(s("song")), {});
        QVERIFY(awaitTask(std::move(first)));
        QVERIFY(awaitTask(std::move(second)));
        // song.mp3 already exists, so the two new files are numbered from 2 upward, one number
        // each.
        QCOMPARE(filesIn(*m_downloads),
                 QStringList({s("song (2).mp3"), s("song (3).mp3"), s("song.mp3")}));
        QCOMPARE(fileContent(m_downloads->filePath(s("song.mp3"))), QByteArray("earlier download"));
        for (const char* name : {"song (2).mp3", "song (3).mp3"})
            QCOMPARE(probeAudioFile(m_downloads->filePath(s(name)))
                         .value(s("format"))
                         .toObject()
                         .value(s("format_name"))
                         .toString(),
                     s("mp3"));
    }

    void brokenDownloadLeavesNoTruncatedFile() {
        QVERIFY(writeFile(m_downloads->filePath(s("song.mp3")), "earlier download"));
        const QByteArray audio = m_sourceBytes.value(s("webm"));
        // The first request, whose range starts at byte 0, gets the real response. Any later range
        // request gets a 206 header that promises 1000 bytes, and then the connection closes with
        // no body.
        m_standIn->server().routeRaw(
            "GET", "/audio", [audio](const HttpRequest& request, QTcpSocket* socket) {
                if (request.header("range").startsWith("bytes=0-")) {
                    LoopbackHttpServer::writeResponse(socket, HttpResponse::bytes(request, audio));
                    return;
                }
                socket->write("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-1999/" +
                              QByteArray::number(audio.size()) +
                              "\r\nContent-Length: 1000\r\n\r\n");
                socket->flush();
                socket->disconnectFromHost();
            });
        const auto done = awaitTask(m_useCase->downloadMp3(youtubeTrack(s("song")), {}));
        // The cut-off stream must be a failure, not a short file.
        QVERIFY(!done);
        QCOMPARE(fileContent(m_downloads->filePath(s("song.mp3"))), QByteArray("earlier download"));
        QCOMPARE(filesIn(*m_downloads), QStringList{s("song.mp3")});
        QVERIFY(filesIn(*m_scratch).isEmpty());
    }

    // Called off at either step: nothing is left, neither in the downloads folder nor in the
    // private one.
    void aDownloadCalledOffLeavesNothing_data() {
        QTest::addColumn<DownloadProgress::Step>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("downloading")
            << DownloadProgress::Step::Downloading << s("The download was called off.");
        QTest::newRow("converting")
            << DownloadProgress::Step::Converting << s("The conversion was called off.");
    }
    void aDownloadCalledOffLeavesNothing() {
        QFETCH(DownloadProgress::Step, step);
        QFETCH(QString, message);
        // The stop is requested from the progress callback on the first report of the chosen step,
        // so the run is cancelled while it is inside that step.
        std::stop_source stop;
        const auto done =
            awaitTask(m_useCase->downloadMp3(youtubeTrack(s("song")), {[&](DownloadProgress p) {
                                                                           if (p.step == step)
                                                                               stop.request_stop();
                                                                       },
                                                                       stop.get_token()}));
        QCOMPARE(failureText(done), message);
        QVERIFY(filesIn(*m_downloads).isEmpty());
        QVERIFY(filesIn(*m_scratch).isEmpty());
    }

    // By the size yt-dlp announces, and by the bytes that arrive when it announced less.
    void anOversizedStreamIsRefused_data() {
        QTest::addColumn<QJsonValue>("announcedSize");
        // An announced size over the 10'000-byte limit set by build() is refused up front.
        QTest::newRow("announced") << QJsonValue(15'000);
        // The size announced is under the limit, but 15'000 bytes arrive, so the download must be
        // stopped by the byte count.
        QTest::newRow("announced less") << QJsonValue(5'000);
    }
    void anOversizedStreamIsRefused() {
        QFETCH(QJsonValue, announcedSize);
        // Lowers the source limit to 10'000 bytes for this test only.
        build(s("ffmpeg"), 10'000);
        serveAudio(QByteArray(15'000, 'x'), s("webm"), announcedSize);
        const auto done = awaitTask(m_useCase->downloadMp3(youtubeTrack(s("song")), {}));
        QCOMPARE(failureText(done), s("The audio stream is larger than 10 KiB."));
        QVERIFY(filesIn(*m_downloads).isEmpty());
        QVERIFY(filesIn(*m_scratch).isEmpty());
    }

    void downloadFailures_data() {
        QTest::addColumn<int>("streamSize");
        QTest::addColumn<QString>("folder"); // "<unset>" for no folder in the settings
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        const QString watch = s("https://www.youtube.com/watch?v=") + kId;
        const QString noStream = s("The audio stream is not available.");
        // The format announces a size of 0 while the real bytes are still served.
        QTest::newRow("size 0 stream") << 0 << QString() << watch << noStream;
        QTest::newRow("no folder set")
            << 2500 << s("<unset>") << watch << s("No downloads folder is set.");
        QTest::newRow("folder missing")
            << 2500 << s("missing/sub") << watch << s("The downloads folder does not exist: ");
        // An address that is not a watch URL gives the same failure as a missing stream.
        QTest::newRow("local file") << 2500 << QString() << s("/home/user/song.mp3") << noStream;
    }
    void downloadFailures() {
        QFETCH(int, streamSize);
        QFETCH(QString, folder);
        QFETCH(QString, address);
        QFETCH(QString, message);
        serveAudio(m_sourceBytes.value(s("webm")), s("webm"), streamSize);
        // "<unset>" clears the folder and a name points into a path that does not exist. An empty
        // name keeps the folder init() set.
        if (folder == s("<unset>"))
            m_settings.setDownloadsFolder(std::nullopt);
        else if (!folder.isEmpty())
            m_settings.setDownloadsFolder(m_downloads->filePath(folder));
        const ZeltoMusicMetaDataModel track(s("song"), QString(), 0, s(".mp3"),
                                            ZeltoMusicSource::youtube, 60s, address, QString(), 0);
        const auto done = awaitTask(m_useCase->downloadMp3(track, {}));
        QVERIFY(failureText(done).startsWith(message));
        QVERIFY(filesIn(*m_downloads).isEmpty());
        // A failed download must not create the missing folder.
        QVERIFY(!QFileInfo::exists(m_downloads->filePath(s("missing"))));
    }

private:
    // The download chain over the stand-in, converting with this ffmpeg.
    void build(const QString& ffmpeg, qint64 maxSourceBytes = TrackDownloader::kMaxSourceBytes) {
        // The use case and downloader are reset before the transcoder is replaced, so neither
        // outlives the transcoder it was given.
        m_useCase.reset();
        m_downloader.reset();
        m_transcoder = std::make_unique<Mp3Transcoder>(ffmpeg);
        m_downloader = std::make_unique<TrackDownloader>(*m_transcoder, m_thumbnails,
                                                         m_scratch->path(), maxSourceBytes);
        m_useCase = std::make_unique<YTPlayerUseCaseImpl>(*m_player, m_settings, *m_downloader);
    }

    // The video's one audio format, as yt-dlp lists it, with these bytes behind it. As
    // YouTube's media servers do, the bytes need the headers the format was listed with.
    void serveAudio(const QByteArray& bytes, const QString& container,
                    const QJsonValue& announcedSize = QJsonValue(QJsonValue::Undefined)) {
        // The announced size defaults to the real byte count; a caller can pass a different value,
        // or 0.
        QJsonObject format = YtDlpStandIn::audioFormat(
            s("/audio"), 128,
            announcedSize.isUndefined() ? QJsonValue(bytes.size()) : announcedSize);
        format.insert(s("ext"), container);
        m_standIn->setCatalogue(
            {{s("videos"), QJsonObject{{kId, YtDlpStandIn::video(s("V"), 2, {format})}}}});
        m_standIn->server().route("GET", "/audio", [bytes](const HttpRequest& request) {
            // Requests without the listed user agent get 403, so a download passes only if it
            // sends the headers the format was listed with.
            if (request.header("user-agent") != "Mozilla/5.0")
                return HttpResponse::text("forbidden", 403);
            return HttpResponse::bytes(request, bytes, "audio/webm");
        });
    }

    // A track as the gateway makes it, its thumbnail on the loopback server.
    ZeltoMusicMetaDataModel youtubeTrack(const QString& title) const {
        // The video id in the URL is kId, and the thumbnail URL points at kThumbnailPath on the
        // loopback server, the path that init() routes.
        return ZeltoMusicMetaDataModel(
            title, s("someone"), 0, s(".mp3"), ZeltoMusicSource::youtube, 2s,
            s("https://www.youtube.com/watch?v=") + kId,
            m_standIn->server().url(QString::fromLatin1(kThumbnailPath)).toString(), 0);
    }

    // Holds the source audio for the whole test case; it is written once in initTestCase and never
    // reset.
    QTemporaryDir m_sources;
    QHash<QString, QByteArray> m_sourceBytes; // by extension
    std::unique_ptr<YtDlpStandIn> m_standIn;
    // Held in optionals so init() can make a fresh folder for each test and cleanup() can delete
    // it.
    std::optional<QTemporaryDir> m_downloads;
    std::optional<QTemporaryDir> m_scratch;
    FakeSettingsUsecase m_settings;
    std::unique_ptr<YtDlpYouTubeClient> m_client;
    std::unique_ptr<YTPlayerImpl> m_player;
    // A plain member that lives across tests, since it is built from nothing that changes between
    // them.
    ThumbnailFetcher m_thumbnails;
    std::unique_ptr<Mp3Transcoder> m_transcoder;
    std::unique_ptr<TrackDownloader> m_downloader;
    std::unique_ptr<YTPlayerUseCaseImpl> m_useCase;
};

QTEST_GUILESS_MAIN(TestYTPlayerUseCaseImpl)
#include "tst_yt_player_use_case_impl.moc"
