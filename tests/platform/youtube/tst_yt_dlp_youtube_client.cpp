#include "platform/youtube/caption_parser.h"
#include "platform/youtube/yt_dlp_json.h"
#include "platform/youtube/yt_dlp_youtube_client.h"

#include "support/qcoro_test.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The client turns every accepted address into this prefix plus the id; videoAddressForms checks
// the last argument against it.
const QString kWatch = QStringLiteral("https://www.youtube.com/watch?v=");

// Pulls chunks until the end or an error. On an error it stores the message and returns the bytes
// that arrived before it, so a test can check partial data.
QByteArray readAll(YouTubeByteStream& stream, QString* error) {
    QByteArray bytes;
    for (;;) {
        const Outcome<YouTubeChunk> chunk = awaitTask(stream.next());
        if (!chunk) {
            *error = chunk.error().message;
            return bytes;
        }
        if (chunk->isEnd())
            return bytes;
        bytes += chunk->bytes;
    }
}

QByteArray patternBytes(int size) {
    QByteArray data(size, Qt::Uninitialized);
    // i*7 mod 251 gives 0, 7, 14, 21, and so on. The period of 251 is not a divisor of the
    // 1000-byte ranges, so a range placed at the wrong offset would not compare equal.
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 7 % 251);
    return data;
}
} // namespace

class TestYtDlpYouTubeClient : public QObject {
    Q_OBJECT

    // The audio streams the client finds in a video of these formats.
    Outcome<QList<YouTubeAudioStream>> streamsOfAVideoWith(const QJsonArray& formats) {
        // One 60-second video with the given formats, under the single id the manifest is asked
        // for.
        m_standIn->setCatalogue(
            {{QStringLiteral("videos"),
              QJsonObject{{QStringLiteral("vvvvvvvvvvv"),
                           YtDlpStandIn::video(QStringLiteral("V"), 60, formats)}}}});
        return awaitTask(m_client->streamManifest(kWatch + QStringLiteral("vvvvvvvvvvv")));
    }

private Q_SLOTS:
    void init() {
        m_standIn = std::make_unique<YtDlpStandIn>();
        QVERIFY(m_standIn->isReady());
        m_client = YtDlpStandIn::client();
    }
    void cleanup() {
        m_client.reset();
        m_standIn.reset();
    }

    void searchReadsFlatEntriesInOrder() {
        // Search "-x" lists three ids. B has a null duration, and C is built with the fourth
        // argument true, which the test expects to read as live.
        m_standIn->setCatalogue(
            {{QStringLiteral("searches"),
              QJsonObject{{QStringLiteral("-x"),
                           QJsonArray{QStringLiteral("aaaaaaaaaaa"), QStringLiteral("bbbbbbbbbbb"),
                                      QStringLiteral("ccccccccccc")}}}},
             {QStringLiteral("videos"),
              QJsonObject{
                  {QStringLiteral("aaaaaaaaaaa"), YtDlpStandIn::video(QStringLiteral("A"), 479.9)},
                  {QStringLiteral("bbbbbbbbbbb"),
                   YtDlpStandIn::video(QStringLiteral("B"), QJsonValue::Null)},
                  {QStringLiteral("ccccccccccc"),
                   YtDlpStandIn::video(QStringLiteral("C"), QJsonValue::Null, {}, true)}}}});

        const auto results = awaitTask(m_client->search(QStringLiteral("-x")));
        QVERIFY2(results, errorText(results).constData());
        QCOMPARE(results->size(), 3);
        const YouTubeSearchResult& a = results->at(0);
        QCOMPARE(a.id, QStringLiteral("aaaaaaaaaaa"));
        QCOMPARE(a.title, QStringLiteral("A"));
        QCOMPARE(a.author, QStringLiteral("Channel of A"));
        // 479.9 s becomes 479,900,000 µs exactly.
        QCOMPARE(a.duration, std::optional(std::chrono::microseconds(479'900'000)));
        QCOMPARE(a.thumbnails.videoId, QStringLiteral("aaaaaaaaaaa"));
        QVERIFY(!a.thumbnails.urls.isEmpty());
        QVERIFY(!a.isLive);
        QCOMPARE(results->at(1).duration, std::nullopt);
        QVERIFY(results->at(2).isLive);

        // A query that begins with "-" reaches yt-dlp as the search text, behind "--".
        const QList<QStringList> calls = m_standIn->calls();
        QCOMPARE(calls.size(), 1);
        // ytsearch20 asks yt-dlp for up to 20 results. Placing it after "--" keeps a query
        // starting with "-" from being read as an option.
        QCOMPARE(calls[0].mid(calls[0].indexOf(QStringLiteral("--"))),
                 QStringList({QStringLiteral("--"), QStringLiteral("ytsearch20:-x")}));
    }

    // A user's own yt-dlp configuration (here an option yt-dlp does not know) changes nothing:
    // every call asks yt-dlp to leave it out.
    void aUsersYtDlpConfigurationIsLeftOut() {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("yt-dlp")));
        QFile config(home.filePath(QStringLiteral("yt-dlp/config")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("# the user's own\n--option-the-app-never-asked-for\n");
        config.close();
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        // The environment is changed only around the two calls and restored before any check. A
        // failing QVERIFY returns at once and would otherwise leave it changed.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        const auto results = awaitTask(m_client->search(QStringLiteral("anything")));
        const auto video = awaitTask(m_client->streamManifest(QStringLiteral("zeltoTone01")));
        qputenv("XDG_CONFIG_HOME", before);
        QVERIFY2(results, errorText(results).constData());
        QVERIFY2(video, errorText(video).constData());
        for (const QStringList& call : m_standIn->calls())
            QVERIFY(call.contains(QStringLiteral("--ignore-config")));
    }

    // The catalogue the application test plays from.
    void builtInCatalogueServesAPlayableStream() {
        // "RIFF" plus 3000 bytes gives 3004 bytes, which the best stream's size must equal.
        const QByteArray wav = "RIFF" + patternBytes(3000);
        m_standIn->serveBuiltInCatalogue(wav,
                                         R"({"events":[{"tStartMs":0,"segs":[{"utf8":"la"}]}]})");
        const auto results = awaitTask(m_client->search(QStringLiteral("anything")));
        QVERIFY2(results, errorText(results).constData());
        QCOMPARE(results->size(), 3);
        const auto streams = awaitTask(m_client->streamManifest(results->at(0).id));
        QVERIFY2(streams, errorText(streams).constData());
        // The bytes read from the stream chosen here must equal the served data exactly.
        const auto best = bestAudioStream(*streams);
        QVERIFY(best);
        QCOMPARE(best->sizeBytes, wav.size());
        auto bytes = m_client->streamBytes(*best);
        QString error;
        QCOMPARE(readAll(*bytes, &error), wav);
        const auto captions = awaitTask(m_client->englishCaptions(results->at(0).id));
        QVERIFY2(captions && !captions->isEmpty(), errorText(captions).constData());
        // The caption JSON given to serveBuiltInCatalogue comes back as the first caption's text.
        QCOMPARE(captions->at(0).captions.value(0).text, QStringLiteral("la"));
    }

    void streamManifestKeepsAudioOnlyFormats() {
        // Has a video codec, so it is muxed and must be dropped.
        QJsonObject muxed = YtDlpStandIn::audioFormat(QStringLiteral("/muxed"), 500, 10);
        muxed.insert(QStringLiteral("vcodec"), QStringLiteral("avc1.4d401e"));
        QJsonObject storyboard = YtDlpStandIn::audioFormat(QStringLiteral("/sb"), 0, 10);
        // acodec "none" means no audio, so it is dropped.
        storyboard.insert(QStringLiteral("acodec"), QStringLiteral("none"));
        QJsonObject approx =
            YtDlpStandIn::audioFormat(QStringLiteral("/approx"), 70.5, QJsonValue::Null);
        // filesize is null, so the size must come from filesize_approx: 4321.
        approx.insert(QStringLiteral("filesize_approx"), 4321);
        QJsonObject noAbr = YtDlpStandIn::audioFormat(QStringLiteral("/tbr"), 0, QJsonValue::Null);
        // With abr removed, the expected entry has a bitrate of 1.0 and a size of 0.
        noAbr.remove(QStringLiteral("abr"));
        const QJsonArray formats{muxed, storyboard,
                                 YtDlpStandIn::audioFormat(QStringLiteral("/exact"), 130.2, 1234),
                                 approx, noAbr};
        const auto streams = streamsOfAVideoWith(formats);
        QVERIFY2(streams, errorText(streams).constData());
        const QUrl base = m_standIn->server().url();
        // The stand-in's formats carry a browser's headers, as yt-dlp's do.
        const HttpHeaders browser{{"Accept", "*/*"},
                                  {"Accept-Language", "en-us,en;q=0.5"},
                                  {"Sec-Fetch-Mode", "navigate"},
                                  {"User-Agent", "Mozilla/5.0"}};
        const QString webm = QStringLiteral("webm");
        // Only the three audio-only formats remain, in their catalogue order, each with the
        // browser headers.
        QCOMPARE(*streams,
                 (QList<YouTubeAudioStream>{{base.resolved(QUrl(QStringLiteral("/exact"))), 1234,
                                             130.2, -1, browser, std::nullopt, webm},
                                            {base.resolved(QUrl(QStringLiteral("/approx"))), 4321,
                                             70.5, -1, browser, std::nullopt, webm},
                                            {base.resolved(QUrl(QStringLiteral("/tbr"))), 0, 1.0,
                                             -1, browser, std::nullopt, webm}}));
        // /exact wins with the highest bitrate, 130.2.
        QCOMPARE(bestAudioStream(*streams)->sizeBytes, 1234);
        // An empty list has no best stream.
        QVERIFY(!bestAudioStream({}));
    }

    // A length or size that is negative or beyond 64 bits (converting it would be undefined
    // behaviour) counts as unknown.
    void numbersThatAreNoLengthOrSizeAreUnknown_data() {
        QTest::addColumn<QJsonValue>("number");
        QTest::addColumn<qint64>("durationUs"); // -1: unknown
        QTest::addColumn<qint64>("size");       // 0: unknown
        // 212.5 s gives 212,500,000 µs and a size of 213.
        QTest::newRow("plain") << QJsonValue(212.5) << qint64(212'500'000) << qint64(213);
        QTest::newRow("negative") << QJsonValue(-5) << qint64(-1) << qint64(0);
        QTest::newRow("beyond 64 bits") << QJsonValue(1e300) << qint64(-1) << qint64(0);
        // 1e16 fits a qint64 as bytes, but 1e16 s is 1e22 µs, which does not fit. So the size is
        // kept while the length is unknown.
        QTest::newRow("beyond 64 bits in microseconds only")
            << QJsonValue(1e16) << qint64(-1) << qint64(10'000'000'000'000'000);
        // A number given as text counts as neither a length nor a size.
        QTest::newRow("text") << QJsonValue(QStringLiteral("212")) << qint64(-1) << qint64(0);
    }
    void numbersThatAreNoLengthOrSizeAreUnknown() {
        QFETCH(QJsonValue, number);
        QFETCH(qint64, durationUs);
        QFETCH(qint64, size);
        QJsonObject video = YtDlpStandIn::video(QStringLiteral("V"), 60);
        video.insert(QStringLiteral("id"), QStringLiteral("vvvvvvvvvvv"));
        video.insert(QStringLiteral("duration"), number);
        // The same value is used as both the video's duration and the format's filesize.
        QJsonObject format = YtDlpStandIn::audioFormat(QStringLiteral("/a"), 130.2, number);
        format.insert(QStringLiteral("url"), QStringLiteral("https://127.0.0.1/a"));
        video.insert(QStringLiteral("formats"), QJsonArray{format});
        // Parsed straight from JSON, with no process and no server.
        const auto details = YtDlpJson::videoDetails(video);
        QVERIFY(details);
        QCOMPARE(details->duration.value_or(-1us).count(), durationUs);
        QCOMPARE(YtDlpJson::audioStreams(video).value(0).sizeBytes, size);
    }

    // A title becomes a file name, a tag and a line on screen: a NUL would cut the file name
    // before its extension, a line break split the line.
    void namesAreOneLineOfText() {
        QJsonObject video = YtDlpStandIn::video(QStringLiteral("V"), 60);
        video.insert(QStringLiteral("id"), QStringLiteral("vvvvvvvvvvv"));
        const QString title =
            QStringLiteral("Song") + QChar(0) + QStringLiteral(" part\r\ntwo\u2028end");
        video.insert(QStringLiteral("title"), title);
        video.insert(QStringLiteral("channel"), QStringLiteral("\tSinger\x1b[31m"));
        const auto details = YtDlpJson::videoDetails(video);
        QVERIFY(details);
        // The NUL and the line breaks become single spaces. In the channel the leading tab is
        // trimmed and the escape character becomes a space, leaving "[31m" as text.
        QCOMPARE(details->title, QStringLiteral("Song part two end"));
        QCOMPARE(details->author, QStringLiteral("Singer [31m"));
    }

    void theVideosOwnLanguageWinsOverABetterDub_data() {
        QTest::addColumn<QJsonValue>("dubPreference");
        QTest::addColumn<QJsonValue>("originalPreference");
        // Row one ranks the dub at -1 and the original at 10. Row two has no ranking, and the
        // note's "original" must decide.
        QTest::newRow("yt-dlp's ranking") << QJsonValue(-1) << QJsonValue(10);
        QTest::newRow("no ranking, the note says original") << QJsonValue() << QJsonValue();
    }
    // A dubbed track at a higher bitrate loses to the original language; among the original's
    // formats the bitrate decides.
    void theVideosOwnLanguageWinsOverABetterDub() {
        QFETCH(QJsonValue, dubPreference);
        QFETCH(QJsonValue, originalPreference);
        const auto format = [](const char* path, double abr, const char* language,
                               const QJsonValue& preference, const char* note) {
            QJsonObject entry = YtDlpStandIn::audioFormat(QString::fromLatin1(path), abr, 100);
            entry.insert(QStringLiteral("language"), QString::fromLatin1(language));
            entry.insert(QStringLiteral("language_preference"), preference);
            entry.insert(QStringLiteral("note"), QString::fromLatin1(note));
            return entry;
        };
        // The dub at 160 has the highest bitrate but must lose. Of the two originals, 130 beats
        // 50.
        const QJsonArray formats{
            format("/dub", 160, "es", dubPreference, "Spanish, medium"),
            format("/original-low", 50, "en", originalPreference, "English original, low"),
            format("/original", 130, "en", originalPreference, "English original, medium")};
        const auto streams = streamsOfAVideoWith(formats);
        QVERIFY2(streams, errorText(streams).constData());
        QCOMPARE(bestAudioStream(*streams)->url.path(), QStringLiteral("/original"));
    }

    // A format's own headers go with every range request of its bytes (the server refuses the
    // bytes without them); a header that could split a request is left out; the time the
    // address becomes available is read.
    void aStreamIsFetchedWithItsFormatsHeaders() {
        const QByteArray data = patternBytes(2500);
        // Without both headers the route answers 403, so success proves they were sent on every
        // range.
        m_standIn->server().route("GET", "/guarded", [data](const HttpRequest& request) {
            if (request.header("user-agent") != "Mozilla/5.0 (zelto test)" ||
                request.header("x-client-name") != "web")
                return HttpResponse::text("forbidden", 403);
            return HttpResponse::bytes(request, data);
        });
        QJsonObject guarded = YtDlpStandIn::audioFormat(QStringLiteral("/guarded"), 130, 2500);
        // The value with CR LF and the name with a space are left out of the stream's headers; the
        // other two are kept.
        guarded.insert(
            QStringLiteral("http_headers"),
            QJsonObject{{QStringLiteral("User-Agent"), QStringLiteral("Mozilla/5.0 (zelto test)")},
                        {QStringLiteral("X-Client-Name"), QStringLiteral("web")},
                        {QStringLiteral("X-Split"), QStringLiteral("a\r\nHost: evil")},
                        {QStringLiteral("Bad Name"), QStringLiteral("x")}});
        // available_at is in epoch seconds and is read as a UTC QDateTime.
        const qint64 soon = QDateTime::currentSecsSinceEpoch() + 30;
        guarded.insert(QStringLiteral("available_at"), soon);
        const auto streams = streamsOfAVideoWith({guarded});
        QVERIFY2(streams && streams->size() == 1, errorText(streams).constData());
        const YouTubeAudioStream& stream = streams->first();
        QCOMPARE(stream.headers, (HttpHeaders{{"User-Agent", "Mozilla/5.0 (zelto test)"},
                                              {"X-Client-Name", "web"}}));
        QCOMPARE(stream.availableAt, std::optional(QDateTime::fromSecsSinceEpoch(soon, Qt::UTC)));
        // The same URL with no headers must fail with the 403 in its message.
        auto bytes = m_client->streamBytes({stream.url, 2500, 130, -1, {}});
        QString error;
        readAll(*bytes, &error);
        QVERIFY2(error.contains(QStringLiteral("403")), qPrintable(error));
        bytes = m_client->streamBytes(stream);
        error.clear();
        // With the format's own headers, the whole body arrives and there is no error.
        QCOMPARE(readAll(*bytes, &error), data);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void addressesThatAreNotVideosStartNoProcess_data() {
        QTest::addColumn<QString>("address");
        // A local path, other hosts, an option-like string, an empty string, and ids with a
        // trailing line break: none of them reaches yt-dlp.
        QTest::newRow("local file") << QStringLiteral("/home/user/Music/song.mp3");
        QTest::newRow("drive") << QStringLiteral(
            "https://drive.google.com/uc?export=download&id=abc");
        QTest::newRow("other site") << QStringLiteral("https://example.com/watch?v=vvvvvvvvvvv");
        QTest::newRow("option-like") << QStringLiteral("--exec=rm");
        QTest::newRow("empty") << QString();
        // Without the line break this 11-character id is accepted, as videoAddressForms shows.
        QTest::newRow("id with a line break") << QStringLiteral("-vvvvvvvvvv\n");
        QTest::newRow("watch id with a line break")
            << QStringLiteral("https://www.youtube.com/watch?v=-vvvvvvvvvv%0A");
    }
    void addressesThatAreNotVideosStartNoProcess() {
        QFETCH(QString, address);
        QVERIFY(!awaitTask(m_client->streamManifest(address)));
        QVERIFY(!awaitTask(m_client->englishCaptions(address)));
        QCOMPARE(m_standIn->calls().size(), 0);
    }

    void videoAddressForms_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("bare id") << QStringLiteral("-vvvvvvvvvv");
        // The &t=5 is dropped; only the id reaches the watch URL.
        QTest::newRow("watch") << QStringLiteral("https://www.youtube.com/watch?v=-vvvvvvvvvv&t=5");
        QTest::newRow("short") << QStringLiteral("https://youtu.be/-vvvvvvvvvv");
    }
    void videoAddressForms() {
        QFETCH(QString, address);
        m_standIn->setCatalogue({{QStringLiteral("videos"),
                                  QJsonObject{{QStringLiteral("-vvvvvvvvvv"),
                                               YtDlpStandIn::video(QStringLiteral("V"), 60)}}}});
        const auto streams = awaitTask(m_client->streamManifest(address));
        QVERIFY2(streams, errorText(streams).constData());
        // An id starting with "-" is passed inside a watch URL, so it can never be read as an
        // option.
        QCOMPARE(m_standIn->calls().value(0).last(), kWatch + QStringLiteral("-vvvvvvvvvv"));
    }

    void ytDlpFailuresAreClearErrors_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QJsonObject>("video");
        QTest::addColumn<QString>("expected");
        // Only a missing program is followed by the advice on how to provide one.
        QTest::newRow("missing program")
            << QStringLiteral("/nonexistent/yt-dlp") << QJsonObject()
            << QStringLiteral("yt-dlp was not found at /nonexistent/yt-dlp. set it up");
        QTest::newRow("bare name not on PATH")
            << QStringLiteral("zelto-no-such-yt-dlp") << QJsonObject()
            << QStringLiteral("yt-dlp was not found: no program named zelto-no-such-yt-dlp is on "
                              "the PATH. set it up");
        QTest::newRow("no program set")
            << QString() << QJsonObject() << QStringLiteral("no yt-dlp program is set. set it up");
        QTest::newRow("error exit")
            << YtDlpStandIn::program()
            << QJsonObject{{QStringLiteral("error"), QStringLiteral("Unable to extract yt "
                                                                    "initial data")}}
            << QStringLiteral("yt-dlp failed: ERROR: [youtube] vvvvvvvvvvv: Unable to extract yt "
                              "initial data");
        // YouTube's refusals, in yt-dlp's words, each get a sentence of their own.
        const auto refusal = [](const char* name, const char* said, const char* sentence) {
            QTest::newRow(name) << YtDlpStandIn::program()
                                << QJsonObject{{QStringLiteral("error"), QString::fromUtf8(said)}}
                                << QString::fromUtf8(sentence);
        };
        refusal("bot check",
                "Sign in to confirm you\u2019re not a bot. Use --cookies-from-browser or --cookies "
                "for the authentication.",
                "YouTube asked to sign in to confirm this is not a bot. Try again later.");
        refusal("age-restricted",
                "Sign in to confirm your age. This video may be inappropriate for some users.",
                "This video is age-restricted: YouTube plays it only to signed-in adults.");
        refusal("removed", "Video unavailable. This video has been removed by the uploader",
                "This video is no longer available on YouTube.");
        refusal("private", "Private video. Sign in if you've been granted access to this video",
                "This video is private.");
        refusal("blocked here", "The uploader has not made this video available in your country",
                "This video is not available in this country.");
        QJsonParseError parseError;
        // The expected text is built from Qt's own parse error for the same output, so it does not
        // depend on Qt's wording.
        QJsonDocument::fromJson("[download] 5%", &parseError);
        const QString notJson = QStringLiteral("yt-dlp printed something that is not its JSON "
                                               "output (") +
                                parseError.errorString() + QStringLiteral(").");
        QTest::newRow("not json") << YtDlpStandIn::program()
                                  << QJsonObject{{QStringLiteral("print"),
                                                  QStringLiteral("[download] 5%")}}
                                  << notJson;
        // Its output is held until it ends: one that prints without end is stopped.
        QTest::newRow("endless output")
            << YtDlpStandIn::program()
            << QJsonObject{{QStringLiteral("print"), QString(33 * 1024 * 1024, u' ')}}
            << QStringLiteral("yt-dlp printed more than 32 MiB of JSON.");
    }
    void ytDlpFailuresAreClearErrors() {
        QFETCH(QString, program);
        QFETCH(QJsonObject, video);
        QFETCH(QString, expected);
        m_standIn->setCatalogue(
            {{QStringLiteral("videos"), QJsonObject{{QStringLiteral("vvvvvvvvvvv"), video}}}});
        // Every one of these is known within moments, long before the process time limit.
        YtDlpYouTubeClient client(program, QStringLiteral("set it up"), 60s);
        QElapsedTimer clock;
        clock.start();
        const auto streams = awaitTask(client.streamManifest(QStringLiteral("vvvvvvvvvvv")));
        QVERIFY(!streams);
        QCOMPARE(streams.error().message, expected);
        QVERIFY2(clock.elapsed() < 10'000, qPrintable(QString::number(clock.elapsed())));
    }

    // A file that is there but cannot run is not "not found": the system's reason is named.
    void programThatCannotRunIsNamedWithItsReason() {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("yt-dlp"));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0);
        file.close();
        // Owner read and write only, with no execute bit, so the file exists but cannot start.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        YtDlpYouTubeClient client(program, QStringLiteral("set it up"), 60s);
        QElapsedTimer clock;
        clock.start();
        const auto results = awaitTask(client.search(QStringLiteral("q")));
        QVERIFY2(clock.elapsed() < 10'000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!results);
        const QString message = results.error().message;
        QVERIFY2(message.startsWith(QStringLiteral("yt-dlp could not be started (") + program +
                                    QStringLiteral("): ")),
                 qPrintable(message));
        // The setup hint is added only when the program is missing.
        QVERIFY2(!message.contains(QStringLiteral("set it up")), qPrintable(message));
    }

    void searchErrorIsAnError() {
        // The "*" entry answers every search with an error.
        m_standIn->setCatalogue(
            {{QStringLiteral("searches"),
              QJsonObject{{QStringLiteral("*"),
                           QJsonObject{{QStringLiteral("error"),
                                        QStringLiteral("Unable to download API page")}}}}}});
        const auto results = awaitTask(m_client->search(QStringLiteral("q")));
        QVERIFY(!results);
        QVERIFY2(results.error().message.contains(QStringLiteral("Unable to download API page")),
                 errorText(results).constData());
    }

    // yt-dlp writes the English tracks (a hand-made one wins over an automatic one of the same
    // language) and the client reads each file in the format it was written in.
    void englishCaptionsAreTheFilesYtDlpWrote() {
        const auto track = [](const char* name, const char* path, QStringList exts) {
            return YtDlpStandIn::captionTrack(QString::fromUtf8(name), QString::fromUtf8(path),
                                              exts);
        };
        // json3 and srv3 are offered, and json3 is expected to be the format read.
        const QStringList json3{QStringLiteral("json3"), QStringLiteral("srv3")};
        QJsonObject video = YtDlpStandIn::video(QStringLiteral("V"), 60);
        // Hand-made tracks are en, de and en-GB (vtt and ttml only); automatic tracks are en,
        // en-US and eng-x.
        video.insert(QStringLiteral("subtitles"),
                     QJsonObject{{QStringLiteral("en"), track("English", "/c/en", json3)},
                                 {QStringLiteral("de"), track("German", "/c/de", json3)},
                                 {QStringLiteral("en-GB"),
                                  track("English (United Kingdom)", "/c/vtt",
                                        {QStringLiteral("vtt"), QStringLiteral("ttml")})}});
        video.insert(QStringLiteral("automatic_captions"),
                     QJsonObject{{QStringLiteral("en"), track("English", "/a/en", json3)},
                                 {QStringLiteral("en-US"), track("English (US)", "/a/us", json3)},
                                 {QStringLiteral("eng-x"), track("Other", "/a/x", json3)}});
        m_standIn->setCatalogue(
            {{QStringLiteral("videos"), QJsonObject{{QStringLiteral("vvvvvvvvvvv"), video}}}});
        // Each JSON track's caption text is the path it was served from, so the result shows which
        // file was read.
        const auto events = [](const char* text) -> QByteArray {
            return "{\"events\":[{\"tStartMs\":1200,\"dDurationMs\":800,\"segs\":[{\"utf8\":\"" +
                   QByteArray(text) + "\"}]}]}";
        };
        QStringList userAgents;
        for (const char* path : {"/c/en", "/c/de", "/a/en", "/a/us", "/a/x"})
            m_standIn->server().route("GET", path, [&, path](const HttpRequest& request) {
                userAgents << QString::fromLatin1(request.header("user-agent"));
                return HttpResponse::json(events(path));
            });
        m_standIn->server().route("GET", "/c/vtt", [](const HttpRequest&) {
            return HttpResponse::text("WEBVTT\n\n00:01.000 --> 00:02.500\nfrom vtt\n");
        });

        const auto texts = awaitTask(m_client->englishCaptions(QStringLiteral("vvvvvvvvvvv")));
        QVERIFY2(texts, errorText(texts).constData());
        // Expected are hand-made en, hand-made en-GB read as vtt, and automatic en-US. The
        // automatic en loses to the hand-made en, and de and eng-x are not English. The cue at
        // 1.000–2.500 gives a start of 1000 ms and a length of 1500 ms.
        QCOMPARE(
            *texts,
            (QList<YouTubeCaptionText>{
                {{QStringLiteral("en"), QStringLiteral("English"), false, QStringLiteral("json3")},
                 {{QStringLiteral("/c/en"), 1200ms, 800ms}}},
                {{QStringLiteral("en-GB"), QStringLiteral("English (United Kingdom)"), false,
                  QStringLiteral("vtt")},
                 {{QStringLiteral("from vtt"), 1000ms, 1500ms}}},
                {{QStringLiteral("en-US"), QStringLiteral("English (US)"), true,
                  QStringLiteral("json3")},
                 {{QStringLiteral("/a/us"), 1200ms, 800ms}}}}));
        // Fetched by yt-dlp with the video's browser headers, never the German or the automatic
        // en track (the hand-made one wins).
        QCOMPARE(userAgents, QStringList(2, QStringLiteral("Mozilla/5.0")));
        QCOMPARE(m_standIn->server().requestsTo("/a/en").size(), 0);
        QCOMPARE(m_standIn->server().requestsTo("/c/de").size(), 0);
    }

    // YouTube refusing a caption fetch (as it does clients that are not a browser) fails the
    // call with yt-dlp's own line.
    void aRefusedCaptionFetchIsAnError() {
        QJsonObject video = YtDlpStandIn::video(QStringLiteral("V"), 60);
        video.insert(QStringLiteral("subtitles"),
                     QJsonObject{{QStringLiteral("en"),
                                  YtDlpStandIn::captionTrack(QStringLiteral("English"),
                                                             QStringLiteral("/captions"))}});
        m_standIn->setCatalogue(
            {{QStringLiteral("videos"), QJsonObject{{QStringLiteral("vvvvvvvvvvv"), video}}}});
        m_standIn->server().route("GET", "/captions", [](const HttpRequest&) {
            return HttpResponse::text("Too Many Requests", 429);
        });
        const auto texts = awaitTask(m_client->englishCaptions(QStringLiteral("vvvvvvvvvvv")));
        QVERIFY(!texts);
        // The 429 status from the server must show up in the error.
        QVERIFY2(texts.error().message.contains(QStringLiteral("429")),
                 qPrintable(texts.error().message));
    }

    void captionFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<YouTubeCaption>>("captions");
        // Both the json3 and srv3 rows expect these two captions. Events without segments or with
        // only a line break are dropped, segments are joined, and a leading space is kept.
        const QList<YouTubeCaption> helloWorld{{QStringLiteral("hello\nworld"), 1200ms, 2000ms},
                                               {QStringLiteral(" \u266a"), 4000ms, 1500ms}};
        QTest::newRow("json3") << QStringLiteral("json3")
                               << QByteArray(R"({"wireMagic":"pb3","events":[
            {"tStartMs":0,"dDurationMs":500000,"id":1,"wpWinPosId":1,"wsWinStyleId":1},
            {"tStartMs":1200,"dDurationMs":2000,"wWinId":1,"segs":[{"utf8":"hello"},{"utf8":"\nworld"}]},
            {"tStartMs":3200,"dDurationMs":10,"wWinId":1,"aAppend":1,"segs":[{"utf8":"\n"}]},
            {"tStartMs":4000,"dDurationMs":1500,"segs":[{"utf8":" "},{"utf8":"\u266a"}]}]})")
                               << helloWorld;
        QTest::newRow("srv3")
            << QStringLiteral("srv3")
            << QByteArray(R"(<?xml version="1.0" encoding="utf-8" ?><timedtext format="3">
            <head><ws id="1"/></head><body>
            <p t="1200" d="2000"><s>hello</s>
world</p><p t="3200" d="10">
</p><p t="4000" d="1500"> &#9834;</p></body></timedtext>)")
            << helloWorld;
        // A BOM, CR LF line ends, header lines, a NOTE block, a cue id, cue settings, voice and
        // italic tags, a blank-only cue and entities are all handled. The hour form 01:00:04.000
        // gives 3,604,000 ms.
        QTest::newRow("vtt, hand-made")
            << QStringLiteral("vtt")
            << QByteArray("\xef\xbb\xbfWEBVTT\r\nKind: captions\r\nLanguage: en\r\n\r\n"
                          "NOTE a comment\r\nover two lines\r\n\r\n"
                          "1\r\n00:00:01.200 --> 00:00:03.200 align:start position:0%\r\n"
                          "<v Singer>hello</v>\r\n<i>world</i>\r\n\r\n"
                          "00:03.200 --> 00:03.210\r\n \r\n\r\n"
                          "01:00:04.000 --> 01:00:05.500\r\nR&amp;B &lt;3\r\n")
            << QList<YouTubeCaption>{{QStringLiteral("hello\nworld"), 1200ms, 2000ms},
                                     {QStringLiteral("R&B <3"), 3'604'000ms, 1500ms}};
        // YouTube's automatic tracks repeat the previous line in every cue.
        QTest::newRow("vtt, rolling automatic")
            << QStringLiteral("vtt")
            << QByteArray(
                   "WEBVTT\nKind: captions\nLanguage: en\n\n"
                   "00:00:00.000 --> 00:00:02.310 align:start position:0%\n \n"
                   "hello<00:00:00.480><c> world</c>\n\n"
                   "00:00:02.310 --> 00:00:02.320 align:start position:0%\nhello world\n \n\n"
                   "00:00:02.320 --> 00:00:05.000 align:start position:0%\nhello world\n"
                   "next<00:00:02.800><c> line</c>\n")
            << QList<YouTubeCaption>{{QStringLiteral("hello world"), 0ms, 2310ms},
                                     {QStringLiteral("next line"), 2320ms, 2680ms}};
        // A negative or unreadable start is no place in the track: the caption is dropped. A
        // negative length counts as none.
        const QList<YouTubeCaption> kept{{QStringLiteral("kept"), 1000ms, 0ms}};
        // The start -1500 is negative and 1e300 cannot be read, so both are dropped. The length -5
        // becomes 0.
        QTest::newRow("json3, times that are none")
            << QStringLiteral("json3") << QByteArray(R"({"events":[
            {"tStartMs":-1500,"dDurationMs":100,"segs":[{"utf8":"negative"}]},
            {"tStartMs":1e300,"dDurationMs":100,"segs":[{"utf8":"huge"}]},
            {"tStartMs":1000,"dDurationMs":-5,"segs":[{"utf8":"kept"}]}]})")
            << kept;
        // A 20-digit start does not fit in 64 bits, and a <p> without t has no start; both are
        // dropped.
        QTest::newRow("srv3, times that are none")
            << QStringLiteral("srv3")
            << QByteArray(R"(<timedtext format="3"><body><p t="-1500" d="100">negative</p>)"
                          R"(<p t="99999999999999999999" d="1">huge</p><p d="1">none</p>)"
                          R"(<p t="1000" d="-5">kept</p></body></timedtext>)")
            << kept;
        // Negative, huge-hour and signed "+1" times are dropped. An end before its start, 1000 to
        // 500, gives a length of 0.
        QTest::newRow("vtt, times that are none")
            << QStringLiteral("vtt")
            << QByteArray("WEBVTT\n\n-00:01.000 --> 00:02.000\nnegative\n\n"
                          "9999999999999999:00.000 --> 9999999999999999:01.000\nhuge\n\n"
                          "00:+1.000 --> 00:02.000\nsigned\n\n00:01.000 --> 00:00.500\nkept\n")
            << kept;
    }
    void captionFormats() {
        QFETCH(QString, format);
        QFETCH(QByteArray, body);
        QFETCH(QList<YouTubeCaption>, captions);
        const auto parsed = CaptionParser::parse(body, format);
        QVERIFY2(parsed, errorText(parsed).constData());
        QCOMPARE(*parsed, captions);
    }

    void unreadableCaptionsAreErrors_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not json3") << QStringLiteral("json3") << QByteArray("<html>");
        QTest::newRow("not vtt") << QStringLiteral("vtt") << QByteArray("<html>");
        // ttml is not a format the parser reads, so even well-formed XML is an error.
        QTest::newRow("unknown format") << QStringLiteral("ttml") << QByteArray("<tt/>");
    }
    void unreadableCaptionsAreErrors() {
        QFETCH(QString, format);
        QFETCH(QByteArray, body);
        QVERIFY(!CaptionParser::parse(body, format));
    }

    void streamBytesComeInRanges() {
        const QByteArray data = patternBytes(2500);
        m_standIn->server().route("GET", "/audio", [data](const HttpRequest& request) {
            return HttpResponse::bytes(request, data);
        });
        auto stream =
            m_client->streamBytes({m_standIn->server().url(QStringLiteral("/audio")), 2500, 128});
        QString error;
        QCOMPARE(readAll(*stream, &error), data);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList ranges;
        for (const HttpRequest& request : m_standIn->server().requestsTo("/audio"))
            ranges << QString::fromLatin1(request.header("range"));
        // The bytes are asked for in 1000-byte ranges. The last one runs past the 2500 bytes, and
        // the server answers with the 500 that remain.
        QCOMPARE(ranges,
                 QStringList({QStringLiteral("bytes=0-999"), QStringLiteral("bytes=1000-1999"),
                              QStringLiteral("bytes=2000-2999")}));
        // After the end, next() keeps reporting the end.
        QVERIFY(awaitTask(stream->next())->isEnd());
    }

    void streamBytesFromServerWithoutRanges() {
        const QByteArray data = patternBytes(2500);
        m_standIn->server().route("GET", "/audio", [data](const HttpRequest&) {
            // The response ignores Range and returns all 2500 bytes with status 200.
            return HttpResponse{200, {}, data};
        });
        auto stream =
            m_client->streamBytes({m_standIn->server().url(QStringLiteral("/audio")), 2500, 128});
        QString error;
        QCOMPARE(readAll(*stream, &error), data);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A whole answer is taken as the entire stream, so no second request is made.
        QCOMPARE(m_standIn->server().requestsTo("/audio").size(), 1);
    }

    // Answers the range from 0 whole and hangs up on every other range after its headers.
    void routeCutStream(const QByteArray& data) {
        m_standIn->server().routeRaw(
            "GET", "/audio", [=](const HttpRequest& request, QTcpSocket* socket) {
                const HttpResponse response = HttpResponse::bytes(request, data);
                // The first range is answered whole. Any other range gets headers promising its
                // body, taking the Content-Range from the last header of the ranged response, and
                // then the connection closes with no body.
                if (request.header("range").startsWith("bytes=0-")) {
                    LoopbackHttpServer::writeResponse(socket, response);
                    return;
                }
                // Promise the whole part and hang up.
                socket->write("HTTP/1.1 206 Partial Content\r\nContent-Range: " +
                              response.headers.last().second + "\r\nContent-Length: " +
                              QByteArray::number(response.body.size()) + "\r\n\r\n");
                socket->flush();
                socket->disconnectFromHost();
            });
    }

    void brokenStreamIsAnError_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("server stops sending") << 206;
        QTest::newRow("forbidden") << 403;
    }
    void brokenStreamIsAnError() {
        QFETCH(int, status);
        const QByteArray data = patternBytes(2500);
        if (status == 206)
            routeCutStream(data);
        else
            m_standIn->server().route("GET", "/audio", [status](const HttpRequest&) {
                return HttpResponse::text("no", status);
            });
        auto stream =
            m_client->streamBytes({m_standIn->server().url(QStringLiteral("/audio")), 2500, 128});
        QString error;
        const QByteArray received = readAll(*stream, &error);
        QVERIFY(!error.isEmpty());
        // With the cut route, the first 1000-byte range arrives and the second fails. With 403, no
        // bytes arrive at all.
        QCOMPARE(received, data.left(status == 206 ? 1000 : 0));
        // The error sticks: asked again, the stream does not pretend to have ended.
        QVERIFY(!awaitTask(stream->next()));
    }

private:
    // Recreated for each test by init and released by cleanup.
    std::unique_ptr<YtDlpStandIn> m_standIn;
    std::unique_ptr<YtDlpYouTubeClient> m_client;
};

QTEST_GUILESS_MAIN(TestYtDlpYouTubeClient)
#include "tst_yt_dlp_youtube_client.moc"
