/*
 * Tests YTPlayerImpl directly over YtDlpYouTubeClient, with YtDlpStandIn's program answering as
 * yt-dlp. Each test sets a catalogue of searches and videos, and routes on YtDlpStandIn's HTTP
 * server supply the stream, caption and download bodies those videos point to. It covers how
 * search pages become track records, which format becomes the stream link or request, and the
 * timestamp prefix LyricText writes. It also covers which caption track becomes lyrics and how
 * downloads hand over an unread stream. init builds a new YtDlpStandIn, client and player for each
 * test, and cleanup destroys them in reverse order.
 */
#include "zelto_player/features/yt_player/data/lyric_text.h"
#include "zelto_player/features/yt_player/data/yt_player_impl.h"

#include "platform/youtube/yt_dlp_youtube_client.h"
#include "support/qcoro_test.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"

#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;

using CaptionEvents = QList<std::pair<int, QString>>;

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

const QString kId = s("vvvvvvvvvvv");
// The watch address of kId, the one video each catalogue here holds.
const QString kWatch = s("https://www.youtube.com/watch?v=vvvvvvvvvvv");

// Returns a copy of video with tracks under key; the tests use "subtitles" for hand-made tracks
// and "automatic_captions" for generated ones.
QJsonObject withCaptions(QJsonObject video, const char* key, const QJsonObject& tracks) {
    video.insert(QLatin1String(key), tracks);
    return video;
}

// Serves caption events in the json3 layout: an events array whose entries carry a start in
// milliseconds, a fixed 1000 ms duration and one utf8 segment.
HttpResponse json3(const CaptionEvents& events) {
    QJsonArray array;
    for (const auto& [start, text] : events)
        array << QJsonObject{{s("tStartMs"), start},
                             {s("dDurationMs"), 1000},
                             {s("segs"), QJsonArray{QJsonObject{{s("utf8"), text}}}}};
    return HttpResponse::json(QJsonDocument(QJsonObject{{s("events"), array}}).toJson());
}
} // namespace

class TestYTPlayerImpl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_standIn = std::make_unique<YtDlpStandIn>();
        QVERIFY(m_standIn->isReady());
        m_client = YtDlpStandIn::client();
        m_player = std::make_unique<YTPlayerImpl>(*m_client);
    }
    void cleanup() {
        m_player.reset();
        m_client.reset();
        m_standIn.reset();
    }

    void searchBuildsTrackRecords_data() {
        QTest::addColumn<QJsonValue>("page");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("cause"); // of a failure
        // The live video l sits between A and B and is left out, keeping the order of the rest.
        QTest::newRow("mixed page")
            << QJsonValue(QJsonArray{s("aaaaaaaaaaa"), s("lllllllllll"), s("bbbbbbbbbbb")}) << false
            << QStringList{s("A"), s("B")} << QString();
        QTest::newRow("live videos only")
            << QJsonValue(QJsonArray{s("lllllllllll")}) << false << QStringList() << QString();
        // An empty page is a failure with an empty cause, while a page of live videos only is an
        // empty success.
        QTest::newRow("no results")
            << QJsonValue(QJsonArray()) << true << QStringList() << QString();
        QTest::newRow("client error")
            << QJsonValue(QJsonObject{{s("error"), s("Unable to download API page")}}) << true
            << QStringList()
            << s("yt-dlp failed: ERROR: [youtube:search]   query as typed : Unable to download "
                 "API page");
    }
    void searchBuildsTrackRecords() {
        QFETCH(QJsonValue, page);
        QFETCH(bool, fails);
        QFETCH(QStringList, titles);
        QFETCH(QString, cause);
        // A has no duration, B lasts 215.5 s, and L is marked live by the fourth argument.
        m_standIn->setCatalogue(
            {{s("searches"), QJsonObject{{s("*"), page}}},
             {s("videos"),
              QJsonObject{
                  {s("aaaaaaaaaaa"), YtDlpStandIn::video(s("A"), QJsonValue::Null)},
                  {s("bbbbbbbbbbb"), YtDlpStandIn::video(s("B"), 215.5)},
                  {s("lllllllllll"), YtDlpStandIn::video(s("L"), QJsonValue::Null, {}, true)}}}});
        const auto tracks = awaitTask(m_player->search(s("  query as typed ")));
        // The query reaches yt-dlp untrimmed, as the last argument of its first call, behind the
        // ytsearch20: prefix.
        QCOMPARE(m_standIn->calls().value(0).last(), s("ytsearch20:  query as typed "));
        if (fails) {
            QVERIFY(!tracks);
            QCOMPARE(tracks.error(), Failures(YtSearchFailure{cause}));
            return;
        }
        QVERIFY(tracks);
        QStringList got;
        for (const ZeltoMusicMetaDataModel& track : *tracks)
            got << track.title();
        QCOMPARE(got, titles);
        if (titles.isEmpty())
            return;
        // A result without a duration gets a zero duration.
        QCOMPARE(tracks->at(0),
                 ZeltoMusicMetaDataModel(s("A"), s("Channel of A"), 0, s(".mp3"),
                                         ZeltoMusicSource::youtube, 0us,
                                         s("https://www.youtube.com/watch?v=aaaaaaaaaaa"),
                                         s("https://i.ytimg.com/vi/aaaaaaaaaaa/hqdefault.jpg"), 0));
        // Fractional seconds are kept: 215.5 s becomes 215,500,000 µs.
        QCOMPARE(tracks->at(1).duration(), 215'500'000us);
    }

    void streamLinkIsTheBestAudioOnlyStream_data() {
        QTest::addColumn<QJsonArray>("formats");
        QTest::addColumn<QString>("link");   // empty: YTStreamLinkLoadFailure
        QTest::addColumn<QString>("reason"); // of the failure
        QJsonObject muxed = YtDlpStandIn::audioFormat(s("/muxed"), 900, 1);
        // A video codec makes this a muxed format, so its bitrate of 900 does not count among
        // audio-only streams.
        muxed.insert(s("vcodec"), s("avc1"));
        QJsonObject emptyUrl = YtDlpStandIn::audioFormat(QString(), 300, 1);
        emptyUrl.remove(s("path"));
        // An audio-only format with an empty url and no path.
        emptyUrl.insert(s("url"), QString());
        QTest::newRow("highest bitrate")
            << QJsonArray{YtDlpStandIn::audioFormat(s("/low"), 50, 1), muxed,
                          YtDlpStandIn::audioFormat(s("/high"), 160, 1),
                          YtDlpStandIn::audioFormat(s("/mid"), 130, 1)}
            << s("/high") << QString();
        QTest::newRow("best has no address")
            << QJsonArray{YtDlpStandIn::audioFormat(s("/low"), 50, 1), emptyUrl} << QString()
            << s("unable to play audio");
        QTest::newRow("no audio-only stream")
            << QJsonArray{muxed} << QString() << s("The video has no audio-only stream.");
    }
    void streamLinkIsTheBestAudioOnlyStream() {
        QFETCH(QJsonArray, formats);
        QFETCH(QString, link);
        QFETCH(QString, reason);
        m_standIn->setCatalogue(
            {{s("videos"), QJsonObject{{kId, YtDlpStandIn::video(s("V"), 60, formats)}}}});
        const auto result = awaitTask(m_player->getStreamableLink(kWatch));
        if (link.isEmpty()) {
            QVERIFY(!result);
            QCOMPARE(result.error(), Failures(YTStreamLinkLoadFailure{reason}));
        } else {
            QVERIFY(result);
            // The path in the format is resolved against YtDlpStandIn's server address.
            QCOMPARE(*result, m_standIn->server().url(link).toString());
        }
    }

    // The engine gets the stream with the headers its format was listed with, and not before
    // the time the address becomes available.
    void aStreamRequestCarriesItsHeadersOnceAvailable() {
        QJsonObject format = YtDlpStandIn::audioFormat(s("/audio"), 130, 1);
        format.insert(s("http_headers"), QJsonObject{{s("User-Agent"), s("Mozilla/5.0 (test)")}});
        // The address becomes available 1.5 s from now, given in whole seconds since the epoch.
        const QDateTime availableAt = QDateTime::currentDateTimeUtc().addMSecs(1500);
        format.insert(s("available_at"), double(availableAt.toSecsSinceEpoch()));
        m_standIn->setCatalogue(
            {{s("videos"),
              QJsonObject{{kId, YtDlpStandIn::video(s("V"), 60, QJsonArray{format})}}}});
        const auto request = awaitTask(m_player->getStreamRequest(kWatch));
        QVERIFY(request);
        // Compared at whole-second precision, the same precision the format carried.
        QVERIFY2(QDateTime::currentDateTimeUtc() >=
                     QDateTime::fromSecsSinceEpoch(availableAt.toSecsSinceEpoch(), Qt::UTC),
                 "the address was handed over before it was available");
        QCOMPARE(request->url, m_standIn->server().url(s("/audio")));
        // The format's http_headers reach the request unchanged.
        QCOMPARE(request->headers, (HttpHeaders{{"User-Agent", "Mozilla/5.0 (test)"}}));
    }

    void lyricPrefixes_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("zero") << qint64(0) << s("[00:00.00]");
        // Hundredths are cut, not rounded: 59,999 ms stays in minute 0 as 59.99 rather than
        // becoming 01:00.00.
        QTest::newRow("last hundredth of a minute") << qint64(59'999) << s("[00:59.99]");
        // 83,456 ms is 1 min 23 s and 456 ms, written with 45 hundredths.
        QTest::newRow("example") << qint64(83'456) << s("[01:23.45]");
        // Minutes grow past two digits: 6,000,000 ms is 100 minutes.
        QTest::newRow("100 minutes") << qint64(6'000'000) << s("[100:00.00]");
    }
    void lyricPrefixes() {
        QFETCH(qint64, ms);
        QFETCH(QString, prefix);
        QCOMPARE(LyricText::prefix(ms), prefix);
    }

    void lyricsFromEnglishCaptions_data() {
        QTest::addColumn<QJsonObject>("video");
        QTest::addColumn<QString>("address");
        QTest::addColumn<CaptionEvents>("captions");
        QTest::addColumn<QString>("lyrics"); // null: YoutubeClosedCaptionLoadFailure
        const QJsonObject base = YtDlpStandIn::video(s("V"), 60);
        // German is listed too, but only the English track's address, /en, is served.
        const QJsonObject english{{s("de"), YtDlpStandIn::captionTrack(s("German"), s("/de"))},
                                  {s("en"), YtDlpStandIn::captionTrack(s("English"), s("/en"))}};
        const QJsonObject handMade = withCaptions(base, "subtitles", english);
        // Lines keep the track's order rather than time order; the later event at 83,456 ms
        // replaces the first one in its place.
        QTest::newRow("lines in track order, same millisecond replaced")
            << handMade << kWatch
            << CaptionEvents{{83'456, s("hello\nworld")},
                             {1'000, s("earlier")},
                             {83'456, s("again")},
                             {6'000'000, s("late")}}
            << s("[01:23.45]again\n[00:01.00]earlier\n[100:00.00]late");
        // CR, CRLF, LF, U+2028 and U+0085 each become one space, spaces around a break collapse,
        // NUL and tab join into one space, and a trailing vertical tab is dropped.
        QTest::newRow("a line break is a space")
            << handMade << kWatch
            << CaptionEvents{{0, s("hello\nworld")},
                             {1'000, s("one \r\n two")},
                             {2'000, s("three\rfour\u2028five\u0085six")},
                             {3'000, QStringLiteral("seven") + QChar(0) + s("\teight\x0b")}}
            << s("[00:00.00]hello world\n[00:01.00]one two\n[00:02.00]three four five "
                 "six\n[00:03.00]seven eight");
        // So that the lyrics can come from elsewhere.
        QTest::newRow("an empty track is no lyrics")
            << handMade << kWatch << CaptionEvents() << QString();
        // With only generated captions, the generated English track is used.
        QTest::newRow("generated English when nothing else")
            << withCaptions(base, "automatic_captions", english) << kWatch
            << CaptionEvents{{0, s("x")}} << s("[00:00.00]x");
        // A hand-made en-GB track wins over a generated en one; choosing /other would give the
        // wrong text.
        QTest::newRow("hand-made regional English before generated en")
            << withCaptions(withCaptions(base, "automatic_captions",
                                         QJsonObject{{s("en"), YtDlpStandIn::captionTrack(
                                                                   s("English"), s("/other"))}}),
                            "subtitles",
                            QJsonObject{{s("en-GB"), YtDlpStandIn::captionTrack(
                                                         s("English (United Kingdom)"), s("/en"))}})
            << kWatch << CaptionEvents{{0, s("x")}} << s("[00:00.00]x");
        // A plain en track wins over en-US among hand-made tracks.
        QTest::newRow("en before en-US")
            << withCaptions(
                   base, "subtitles",
                   QJsonObject{
                       {s("en-US"), YtDlpStandIn::captionTrack(s("English (US)"), s("/other"))},
                       {s("en"), YtDlpStandIn::captionTrack(s("English"), s("/en"))}})
            << kWatch << CaptionEvents{{0, s("x")}} << s("[00:00.00]x");
        // Only German, even though its address is /en: the track is chosen by language, not by
        // where it is served.
        QTest::newRow("no English")
            << withCaptions(
                   base, "subtitles",
                   QJsonObject{{s("de"), YtDlpStandIn::captionTrack(s("German"), s("/en"))}})
            << kWatch << CaptionEvents{{0, s("x")}} << QString();
        // An en-GB track whose name is "EN" in capitals still counts as English.
        QTest::newRow("named en in another case")
            << withCaptions(
                   base, "subtitles",
                   QJsonObject{{s("en-GB"), YtDlpStandIn::captionTrack(s("EN"), s("/en"))}})
            << kWatch << CaptionEvents{{0, s("x")}} << s("[00:00.00]x");
        // A local file path gets no lyrics.
        QTest::newRow("local file") << handMade << s("/home/user/Music/song.mp3")
                                    << CaptionEvents{{0, s("x")}} << QString();
        QTest::newRow("unavailable video") << QJsonObject{{s("error"), s("Video unavailable")}}
                                           << kWatch << CaptionEvents{{0, s("x")}} << QString();
    }
    void lyricsFromEnglishCaptions() {
        QFETCH(QJsonObject, video);
        QFETCH(QString, address);
        QFETCH(CaptionEvents, captions);
        QFETCH(QString, lyrics);
        m_standIn->setCatalogue({{s("videos"), QJsonObject{{kId, video}}}});
        // /en serves the row's captions, /other a line that would show a wrong track was chosen.
        m_standIn->server().route("GET", "/en",
                                  [captions](const HttpRequest&) { return json3(captions); });
        m_standIn->server().route("GET", "/other", [](const HttpRequest&) {
            return json3({{0, s("the track that should not be chosen")}});
        });
        const auto result = awaitTask(m_player->getLyrics(address));
        // A null lyrics column marks the rows expected to fail; the empty-track row is one of
        // them.
        if (lyrics.isNull()) {
            QVERIFY(!result);
            QCOMPARE(result.error(), Failures(YoutubeClosedCaptionLoadFailure{}));
        } else {
            QVERIFY(result);
            QCOMPARE(*result, lyrics);
        }
    }

    void captionFetchErrorIsACaptionFailure() {
        // The English track points at /missing, which no route serves, so fetching it fails.
        m_standIn->setCatalogue(
            {{s("videos"),
              QJsonObject{
                  {kId, withCaptions(YtDlpStandIn::video(s("V"), 60), "subtitles",
                                     QJsonObject{{s("en"), YtDlpStandIn::captionTrack(
                                                               s("English"), s("/missing"))}})}}}});
        const auto result = awaitTask(m_player->getLyrics(kWatch));
        QVERIFY(!result);
        QCOMPARE(result.error(), Failures(YoutubeClosedCaptionLoadFailure{}));
    }

    void downloadHandsOverTheBestStreamUnread_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QJsonValue>("size");
        QTest::addColumn<bool>("fails");
        QTest::newRow("sized stream") << kWatch << QJsonValue(3000) << false;
        // A size of 0, or no size, fails the download rather than falling back to /worse, which
        // has a size.
        QTest::newRow("size 0") << kWatch << QJsonValue(0) << true;
        QTest::newRow("size unknown") << kWatch << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("local file") << s("/tmp/song.mp3") << QJsonValue(3000) << true;
    }
    void downloadHandsOverTheBestStreamUnread() {
        QFETCH(QString, address);
        QFETCH(QJsonValue, size);
        QFETCH(bool, fails);
        const QByteArray data(3000, 'z');
        m_standIn->server().route(
            "GET", "/best", [data](const HttpRequest& r) { return HttpResponse::bytes(r, data); });
        // /best at bitrate 20 outranks /worse at 10, so the size under test is that of the chosen
        // format.
        m_standIn->setCatalogue(
            {{s("videos"),
              QJsonObject{
                  {kId, YtDlpStandIn::video(s("V"), 60,
                                            {YtDlpStandIn::audioFormat(s("/worse"), 10, 5),
                                             YtDlpStandIn::audioFormat(s("/best"), 20, size)})}}}});
        auto result = awaitTask(m_player->downloadMp3(address));
        if (fails) {
            QVERIFY(!result);
            QCOMPARE(result.error(), Failures(YtMp3DownloadFailure{}));
            return;
        }
        QVERIFY(result);
        // No request has reached the server yet: the body is fetched only when the stream is read.
        QCOMPARE(m_standIn->server().requests().size(), 0); // handed over unread
        QByteArray bytes;
        // Reads chunks until an end chunk or a failed read and joins them; the result must be the
        // 3000 bytes served.
        for (auto chunk = awaitTask(result->stream->next()); chunk && !chunk->isEnd();
             chunk = awaitTask(result->stream->next()))
            bytes += chunk->bytes;
        QCOMPARE(bytes, data);
    }

private:
    std::unique_ptr<YtDlpStandIn> m_standIn;
    std::unique_ptr<YtDlpYouTubeClient> m_client;
    std::unique_ptr<YTPlayerImpl> m_player;
};

QTEST_GUILESS_MAIN(TestYTPlayerImpl)
#include "tst_yt_player_impl.moc"
