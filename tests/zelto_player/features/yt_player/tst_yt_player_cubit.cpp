/*
 * Tests YtPlayerCubit over the real chain of YtDlpYouTubeClient, YTPlayerImpl, TrackDownloader and
 * YTPlayerUseCaseImpl, with the client running YtDlpStandIn's program as yt-dlp. initTestCase
 * writes a short WebM audio file once and keeps its bytes. init starts a new YtDlpStandIn whose
 * HTTP server returns those bytes at /audio, and setCatalogue decides which searches and videos
 * the program reports. Snackbar notices are collected as "kind message" strings, and
 * QAbstractItemModelTester watches the results and downloads models throughout.
 * theLatestSearchWins alone builds its cubit over FakeYTPlayerUseCase.
 */
#include "zelto_player/features/yt_player/data/yt_dlp_setup_advice.h"
#include "zelto_player/features/yt_player/data/yt_player_impl.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case_impl.h"
#include "zelto_player/features/yt_player/presentation/cubit/yt_player_cubit.h"

#include "platform/transcode/mp3_transcoder.h"
#include "platform/youtube/yt_dlp_youtube_client.h"
#include "support/audio_files/audio_file_writer.h"
#include "support/playback/fake_zelto_playlist.h"
#include "support/qcoro_test.h"
#include "support/settings/fake_settings_usecase.h"
#include "support/youtube/fake_yt_player_use_case.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The one video every downloaded track points to; setCatalogue gives it the audio format at
// /audio.
const QString kId = s("vvvvvvvvvvv");
} // namespace

class TestYtPlayerCubit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_source.isValid());
        const QString path = m_source.filePath(s("source.webm"));
        const QString problem = writeAudioFile(path);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_audio = file.readAll();
    }

    void init() {
        m_standIn = std::make_unique<YtDlpStandIn>();
        QVERIFY(m_standIn->isReady());
        // Fresh downloads and scratch folders for each test, so files left by one test are never
        // counted by the next.
        QVERIFY(m_downloads.emplace().isValid());
        QVERIFY(m_scratch.emplace().isValid());
        m_settings.setDownloadsFolder(m_downloads->path());
        m_playlist = FakeZeltoPlaylist();
        m_snackbar = std::make_unique<ZeltoSnackbar>(1, 1);
        m_notices.clear();
        // Records each notice while it is shown as kind, a space, then message, e.g. "info a|b
        // download started".
        connect(m_snackbar.get(), &ZeltoSnackbar::currentChanged, this, [this] {
            if (m_snackbar->isShowing())
                m_notices << m_snackbar->kind() + u' ' + m_snackbar->message();
        });
        buildWithProgram(YtDlpStandIn::program());
        // Every format in the catalogue points at /audio on this server, which answers with the
        // WebM bytes read in initTestCase.
        m_standIn->server().route("GET", "/audio", [audio = m_audio](const HttpRequest& r) {
            return HttpResponse::bytes(r, audio);
        });
    }
    // Torn down in dependency order: the model testers before the cubit whose models they watch,
    // the cubit before the snackbar and use case it was built on, and YtDlpStandIn only after the
    // client that runs its program.
    void cleanup() {
        m_downloadsTester.reset();
        m_resultsTester.reset();
        m_cubit.reset();
        m_snackbar.reset();
        m_useCase.reset();
        m_downloader.reset();
        m_player.reset();
        m_client.reset();
        m_standIn.reset();
        m_downloads.reset();
        m_scratch.reset();
    }

    void searchPublishesLoadingThenResultsAndQueuesThem() {
        // Three videos of 200, 480 and 30 seconds; the stream size only matters for downloads.
        setCatalogue(QJsonArray{s("aaaaaaaaaaa"), s("bbbbbbbbbbb"), s("ccccccccccc")}, 1500);
        QCOMPARE(m_cubit->stateName(), s("YtPlayerInitial"));
        QStringList states;
        connect(m_cubit.get(), &CubitBase::stateChanged, this,
                [&] { states << m_cubit->stateName(); });

        m_cubit->searchVideo(s("tones"));
        // The loading state is published inside searchVideo() itself, before any result arrives;
        // the success state follows later.
        QCOMPARE(states, QStringList{s("YtPlayerSearchLoadingState")});
        QTRY_COMPARE(states.size(), 2);
        QCOMPARE(states.last(), s("YtPlayerSearchSuccessState"));

        // The 8-minute video is filtered out; the queue gets exactly the published list.
        const auto& success = std::get<YtPlayerSearchSuccessState>(m_cubit->state());
        // A (200 s) and C (30 s) remain; B at 480 s is the one dropped.
        QCOMPARE(success.results.size(), 2);
        // The playlist gets exactly one new list, equal to the published results, and the results
        // model shows the same tracks.
        QCOMPARE(m_playlist.created, QList<ZeltoTrackList>{success.results});
        QCOMPARE(m_cubit->results()->tracks(), success.results);

        // The same outcome again still passes through the loading state.
        QVERIFY(searchAndWait(s("tones")));
        QCOMPARE(states.size(), 4);
        QCOMPARE(states[2], s("YtPlayerSearchLoadingState"));
    }

    void failedSearchesEndInTheFailureState_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QJsonValue>("page");
        QTest::addColumn<QString>("cause"); // what the stream page shows; empty: "search video"
        QTest::newRow("empty page")
            << YtDlpStandIn::program() << QJsonValue(QJsonArray()) << QString();
        // What yt-dlp writes when YouTube cannot be reached: its "ERROR:" line and exit code 1.
        QTest::newRow("yt-dlp error")
            << YtDlpStandIn::program()
            << QJsonValue(QJsonObject{
                   {s("error"), s("Unable to download API page: <urlopen error [Errno -3] "
                                  "Temporary failure in name resolution>")}})
            << s("yt-dlp failed: ERROR: [youtube:search] q: Unable to download API page: "
                 "<urlopen error [Errno -3] Temporary failure in name resolution>");
        // A program path that does not exist: the cause is the setup advice built in
        // buildWithProgram, naming the path and the configuration file.
        QTest::newRow("yt-dlp missing")
            << s("/nonexistent/bin/yt-dlp") << QJsonValue(QJsonArray())
            << s("yt-dlp was not found at /nonexistent/bin/yt-dlp. install a current yt-dlp and "
                 "set [youtube] ytDlpPath in /home/someone/.config/zeltomusic/zeltomusic.conf");
    }
    void failedSearchesEndInTheFailureState() {
        QFETCH(QString, program);
        QFETCH(QJsonValue, page);
        QFETCH(QString, cause);
        // Each row rebuilds the chain, since the program path is fixed when the client is created.
        buildWithProgram(program);
        setCatalogue(page, 1500);
        QVERIFY(searchAndWait(s("q")));
        QCOMPARE(m_cubit->stateName(), s("YtPlayerSearchFailureState"));
        QCOMPARE(std::get<YtPlayerSearchFailureState>(m_cubit->state()).cause, cause);
        // The same cause is readable through the Qt property system, as a view would read it.
        QCOMPARE(m_cubit->property("searchFailureCause").toString(), cause);
        QCOMPARE(m_cubit->results()->rowCount(), 0);
        QVERIFY(m_playlist.created.isEmpty());
    }

    // A failed search leaves nothing behind: the next one runs through loading to its own end.
    void searchAfterAFailureRunsAnew() {
        // Every search fails with "offline" until the catalogue is replaced below.
        setCatalogue(QJsonObject{{s("error"), s("offline")}}, 1500);
        QStringList states;
        connect(m_cubit.get(), &CubitBase::stateChanged, this,
                [&] { states << m_cubit->stateName(); });
        QVERIFY(searchAndWait(s("q")));
        QVERIFY(searchAndWait(s("q")));
        QVERIFY(!m_cubit->searchFailureCause().isEmpty());

        setCatalogue(QJsonArray{s("aaaaaaaaaaa")}, 1500);
        m_cubit->searchVideo(s("q"));
        QTRY_COMPARE(m_cubit->stateName(), s("YtPlayerSearchSuccessState"));
        QCOMPARE(states,
                 QStringList({s("YtPlayerSearchLoadingState"), s("YtPlayerSearchFailureState"),
                              s("YtPlayerSearchLoadingState"), s("YtPlayerSearchFailureState"),
                              s("YtPlayerSearchLoadingState"), s("YtPlayerSearchSuccessState")}));
        // Success clears the cause the failures left, and the results model holds the one video.
        QCOMPARE(m_cubit->searchFailureCause(), QString());
        QCOMPARE(m_cubit->results()->rowCount(), 1);
    }

    // A search that answers after a later one leaves the later one's results on the screen.
    void theLatestSearchWins() {
        FakeYTPlayerUseCase youtube;
        // The title doubles as the playable URL, so the records differ by title alone.
        const auto video = [](const QString& title) {
            return ZeltoMusicMetaDataModel(title, QString(), 0, s(".mp3"),
                                           ZeltoMusicSource::youtube, 60s, title, QString(), 0);
        };
        youtube.searches.insert(s("slow"), {video(s("slow one"))});
        youtube.searches.insert(s("quick"), {video(s("quick one"))});
        YtPlayerCubit cubit(youtube, m_playlist, *m_snackbar);
        // The delay is set before each call: the slow search waits 300 ms, the quick one answers
        // at once.
        youtube.delay = 300ms;
        cubit.searchVideo(s("slow"));
        youtube.delay = 0ms;
        cubit.searchVideo(s("quick"));
        QTRY_COMPARE(cubit.status(), YtPlayerCubit::Status::Found);
        // Waiting 450 ms lets the slow 300 ms answer arrive; it must neither replace the quick
        // results nor create a second playlist.
        QTest::qWait(450);
        QCOMPARE(cubit.results()->tracks(), ZeltoTrackList{video(s("quick one"))});
        QCOMPARE(m_playlist.created, QList<ZeltoTrackList>{{video(s("quick one"))}});
    }

    // Notices open and close a download; while it runs it is a row of the downloads list that
    // goes through both steps, and a failure leaves its cause for the stream page.
    void downloadNoticesAndProgress_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("cause");
        // The title "a|b" is saved as ab.mp3, without the bar; the failing row's zero-length
        // stream gives the cause "The audio stream is not available."
        QTest::newRow("complete") << true << s("success a|b download complete") << QString();
        QTest::newRow("failed") << false << s("failure a|b download failed")
                                << s("a|b: The audio stream is not available.");
    }
    void downloadNoticesAndProgress() {
        QFETCH(bool, succeeds);
        QFETCH(QString, outcome);
        QFETCH(QString, cause);
        // The stream size is the full audio for success and 0 for failure, which the download
        // reports as an unavailable stream.
        setCatalogue(QJsonArray(), succeeds ? int(m_audio.size()) : 0);
        QStringList steps;
        QObject context;
        // Collects each distinct step the download row passes through, in the order first seen;
        // context disconnects the lambda when the test ends.
        connect(m_cubit->downloads(), &QAbstractItemModel::dataChanged, &context,
                [&](const QModelIndex& row) {
                    const QString step = row.data(DownloadListModel::StepRole).toString();
                    if (!steps.contains(step))
                        steps << step;
                });
        m_cubit->downloadMp3(QVariant::fromValue(track(s("a|b"))));
        // The row appears as soon as downloadMp3() returns, titled with the track's title.
        QCOMPARE(m_cubit->downloads()->rowCount(), 1);
        QCOMPARE(m_cubit->downloads()->index(0).data(DownloadListModel::TitleRole).toString(),
                 s("a|b"));
        QTRY_COMPARE(m_notices.size(), 2);
        QCOMPARE(m_notices, QStringList({s("info a|b download started"), outcome}));
        // Once the closing notice is out the row is gone, whether the download worked or not.
        QCOMPARE(m_cubit->downloads()->rowCount(), 0);
        QCOMPARE(m_cubit->downloadFailureCause(), cause);
        if (succeeds)
            QCOMPARE(steps, QStringList({s("downloading"), s("converting")}));
        // A download leaves the search state untouched.
        QCOMPARE(m_cubit->stateName(), s("YtPlayerInitial"));
        QCOMPARE(QDir(m_downloads->path()).entryList(QDir::Files),
                 succeeds ? QStringList{s("ab.mp3")} : QStringList());
        // The finished download's file, as a local track to act on (upload, play).
        QCOMPARE(m_cubit->savedDownloads().size(), succeeds ? 1 : 0);
        if (succeeds) {
            const auto saved = m_cubit->savedDownloads().first().value<ZeltoMusicMetaDataModel>();
            QCOMPARE(saved.playableUrl(), m_downloads->filePath(s("ab.mp3")));
            QCOMPARE(saved.title(), s("a|b"));
            QCOMPARE(toString(saved.source()), toString(ZeltoMusicSource::local));
        }

        // The next download starts with no cause shown.
        m_cubit->downloadMp3(QVariant::fromValue(track(s("a|b"))));
        QCOMPARE(m_cubit->downloadFailureCause(), QString());
        QTRY_COMPARE(m_notices.size(), 4);
    }

    // Downloads still running when the controller goes are called off and write nothing.
    void theControllerGoingCallsOffItsDownloads() {
        setCatalogue(QJsonArray(), int(m_audio.size()));
        m_cubit->downloadMp3(QVariant::fromValue(track(s("gone"))));
        // The testers watch the cubit's models, so they go first; destroying the cubit is what
        // must stop the download.
        m_downloadsTester.reset();
        m_resultsTester.reset();
        m_cubit.reset();
        // Time for the whole download had it gone on (it takes well under a second here).
        QTest::qWait(3000);
        // Hidden files are listed too, so a partly written temporary file in either folder would
        // fail the test.
        QVERIFY(QDir(m_downloads->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QDir(m_scratch->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Only the start notice was shown: a called-off download reports neither completion nor
        // failure.
        QCOMPARE(m_notices, QStringList{s("info gone download started")});
    }

    void downloadOfSomethingElseIsIgnored() {
        // A QVariant holding a string instead of a track record: no notice appears and yt-dlp is
        // never run.
        m_cubit->downloadMp3(QVariant(s("not a track")));
        QTest::qWait(50);
        QVERIFY(m_notices.isEmpty());
        QVERIFY(m_standIn->calls().isEmpty());
    }

private:
    // Returns false if the cubit is still searching after 5 s; otherwise the caller checks which
    // state it ended in.
    bool searchAndWait(const QString& query) {
        m_cubit->searchVideo(query);
        return QTest::qWaitFor(
            [this] { return m_cubit->status() != YtPlayerCubit::Status::Searching; }, 5000);
    }

    // The real chain from the client up, with the client running this program as yt-dlp.
    void buildWithProgram(const QString& program) {
        m_resultsTester.reset();
        m_cubit.reset();
        m_useCase.reset();
        m_player.reset();
        m_client = YtDlpStandIn::client(
            program, ytDlpSetupAdvice(s("/home/someone/.config/zeltomusic/zeltomusic.conf")));
        m_player = std::make_unique<YTPlayerImpl>(*m_client);
        m_downloader =
            std::make_unique<TrackDownloader>(m_transcoder, m_thumbnails, m_scratch->path());
        m_useCase = std::make_unique<YTPlayerUseCaseImpl>(*m_player, m_settings, *m_downloader);
        m_cubit = std::make_unique<YtPlayerCubit>(*m_useCase, m_playlist, *m_snackbar);
        m_resultsTester.emplace(m_cubit->results(),
                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_downloadsTester.emplace(m_cubit->downloads(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // A one-second YouTube record for kId, the only video in the catalogue with an audio format.
    static ZeltoMusicMetaDataModel track(const QString& title) {
        return ZeltoMusicMetaDataModel(title, QString(), 0, s(".mp3"), ZeltoMusicSource::youtube,
                                       1s, s("https://www.youtube.com/watch?v=") + kId, QString(),
                                       0);
    }

    // page answers every search the tests make, under the key "*"; streamSize sets the size given
    // for kId's single bitrate-128 format at /audio.
    void setCatalogue(const QJsonValue& page, int streamSize) {
        const QJsonArray formats{YtDlpStandIn::audioFormat(s("/audio"), 128, streamSize)};
        m_standIn->setCatalogue(
            {{s("searches"), QJsonObject{{s("*"), page}}},
             {s("videos"), QJsonObject{{s("aaaaaaaaaaa"), YtDlpStandIn::video(s("A"), 200)},
                                       {s("bbbbbbbbbbb"), YtDlpStandIn::video(s("B"), 480)},
                                       {s("ccccccccccc"), YtDlpStandIn::video(s("C"), 30)},
                                       {kId, YtDlpStandIn::video(s("V"), 60, formats)}}}});
    }

    QTemporaryDir m_source;
    QByteArray m_audio; // a short WebM/Opus stream
    std::unique_ptr<YtDlpStandIn> m_standIn;
    // Optional so that init can create a new temporary folder in place for each test.
    std::optional<QTemporaryDir> m_downloads;
    std::optional<QTemporaryDir> m_scratch;
    FakeSettingsUsecase m_settings;
    FakeZeltoPlaylist m_playlist;
    std::unique_ptr<YtDlpYouTubeClient> m_client;
    std::unique_ptr<YTPlayerImpl> m_player;
    // Outlives every rebuild of the chain; each new TrackDownloader is given this same transcoder
    // and thumbnail fetcher.
    Mp3Transcoder m_transcoder;
    ThumbnailFetcher m_thumbnails;
    std::unique_ptr<TrackDownloader> m_downloader;
    std::unique_ptr<YTPlayerUseCaseImpl> m_useCase;
    std::unique_ptr<ZeltoSnackbar> m_snackbar;
    std::unique_ptr<YtPlayerCubit> m_cubit;
    // Optional so they can be destroyed before the cubit and attached again to each new one.
    std::optional<QAbstractItemModelTester> m_resultsTester;
    std::optional<QAbstractItemModelTester> m_downloadsTester;
    QStringList m_notices;
};

QTEST_GUILESS_MAIN(TestYtPlayerCubit)
#include "tst_yt_player_cubit.moc"
