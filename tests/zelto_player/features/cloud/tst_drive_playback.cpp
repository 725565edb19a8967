#include "drive_fixture.h"

#include "platform/audio_engine/wav_fixture.h"
#include "support/playback/player_stack.h"
#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/features/cloud/data/drive_durations.h"
#include "zelto_player/features/cloud/data/drive_media_source.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"
#include "zelto_player/features/cloud/presentation/g_drive_listing.h"

#include <QAbstractItemModelTester>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// An address is accepted only when it is this prefix followed by a bare file id; the refusal rows
// below show which variants fail.
const QString downloadPrefix = QStringLiteral("https://drive.google.com/uc?export=download&id=");
// The cover that resolve and trackFor put on every Drive track, replacing any art the caller
// listed.
const QString placeholderArt = QStringLiteral("qrc:/zelto/assets/default_album_art.svg");

// What the audio engine would do with the request: fetch it with its headers.
std::pair<int, QByteArray> fetch(const MediaRequest& media, bool withHeaders) {
    // The reply is declared after the manager, so the unique_ptr deletes it before the manager is
    // destroyed.
    QNetworkAccessManager network;
    QNetworkRequest request(media.url);
    if (withHeaders)
        for (const auto& [name, value] : media.headers)
            request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A timeout returns status 0 and an empty body, so the caller's comparison fails instead of
    // hanging.
    if (!finished.wait(5000))
        return {0, {}};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}
} // namespace

class TestDrivePlayback : public QObject {
    Q_OBJECT

    DriveFixture m_env;

    // Builds a new gateway on the fake server on each call; the seek test keeps one instance so
    // the listing and the source share it.
    std::shared_ptr<GDrive> gateway() const {
        return std::make_shared<GDriveImpl>(m_env.drive->baseUrl(), m_env.context());
    }

private Q_SLOTS:
    // QVERIFY here skips the test function when the fixture cannot start.
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    void aDriveTrackIsFetchedWithTheBearerHeaderOnly() {
        // The body is the ID3 marker plus 4096 filler bytes, 4099 bytes in all, and the fetch must
        // return it byte for byte.
        const QByteArray audio = QByteArray("ID3") + QByteArray(4096, '\x5a');
        const QString id = m_env.addToAppFolder(QStringLiteral("song.mp3"), audio);
        DriveMediaSource source(gateway(), m_env.drive->baseUrl(), downloadPrefix, placeholderArt);

        const auto media = awaitTask(source.mediaRequestFor(downloadPrefix + id));
        QVERIFY2(media.has_value(), errorText(media).constData());
        // The media URL is the files endpoint with alt=media, resolved against the fake server's
        // base URL, not the public download address.
        QCOMPARE(media->url, m_env.drive->baseUrl().resolved(
                                 QUrl(QStringLiteral("drive/v3/files/%1?alt=media").arg(id))));
        QCOMPARE(media->headers.size(), 1);
        QCOMPARE(media->headers.first().first, QByteArray("Authorization"));
        const QByteArray token = media->headers.first().second.mid(7);
        QVERIFY(m_env.oauth->acceptsAccessToken(token));
        // The token travels only in the header and never appears in the URL.
        QVERIFY(!media->url.toEncoded().contains(token));

        // With the header the fake answers 200 with the stored bytes; without it, 401, so the
        // header alone carries the authorization.
        QCOMPARE(fetch(*media, true), std::pair(200, audio));
        QCOMPARE(fetch(*media, false).first, 401);
    }

    // The player opens the authorized download and announces the file under its title, with
    // the placeholder cover and the length the engine will find.
    void aDriveTrackResolvesToTheAuthorizedDownload() {
        const QString id = m_env.addToAppFolder(QStringLiteral("song.mp3"), QByteArray("ID3"));
        DriveMediaSource source(gateway(), m_env.drive->baseUrl(), downloadPrefix, placeholderArt);
        // Every field except the title, source and address is set to something resolve is expected
        // to replace.
        const ZeltoMusicMetaDataModel listed(QStringLiteral("song.mp3"), QStringLiteral("someone"),
                                             3, QStringLiteral(".flac"), ZeltoMusicSource::gDrive,
                                             std::chrono::seconds(1), downloadPrefix + id,
                                             QStringLiteral("https://img.example/x.jpg"), 4);

        const auto resolved = awaitTask(source.resolve(listed));
        QVERIFY2(resolved.has_value(), errorText(resolved).constData());
        QCOMPARE(resolved->media.url, m_env.drive->baseUrl().resolved(QUrl(
                                          QStringLiteral("drive/v3/files/%1?alt=media").arg(id))));
        QCOMPARE(resolved->media.headers.size(), 1);
        QVERIFY(resolved->lengthFromEngine);
        // The announced track keeps the title, takes ".mp3" from the file name, and has "unknown"
        // artist, zero numbers, no length and the placeholder cover.
        QCOMPARE(resolved->announced,
                 ZeltoMusicMetaDataModel(QStringLiteral("song.mp3"), QStringLiteral("unknown"), 0,
                                         QStringLiteral(".mp3"), ZeltoMusicSource::gDrive, {},
                                         downloadPrefix + id, placeholderArt, 0));

        // A track marked gDrive whose address is not a Drive download must still be refused.
        const auto refused = awaitTask(source.resolve(ZeltoMusicMetaDataModel(
            QStringLiteral("elsewhere"), {}, 0, {}, ZeltoMusicSource::gDrive, {},
            QStringLiteral("https://example.com/a.mp3"), {}, 0)));
        QVERIFY(!refused);
    }

    // Each row fails the prefix-plus-plain-id rule in a different way.
    void addressesThatAreNotDriveFilesAreRefused_data() {
        QTest::addColumn<QString>("playableUrl");
        QTest::newRow("other site") << QStringLiteral("https://example.com/uc?id=abc");
        QTest::newRow("no id") << downloadPrefix;
        // The id would climb out of the files path once resolved against the base URL.
        QTest::newRow("path escape") << downloadPrefix + QStringLiteral("../../about");
        // The extra parameter would change what the endpoint returns if it were passed through.
        QTest::newRow("extra query") << downloadPrefix + QStringLiteral("abc&alt=json");
        QTest::newRow("trailing line break") << downloadPrefix + QStringLiteral("abc\n");
    }

    void addressesThatAreNotDriveFilesAreRefused() {
        QFETCH(QString, playableUrl);
        DriveMediaSource source(gateway(), m_env.drive->baseUrl(), downloadPrefix, placeholderArt);
        const auto media = awaitTask(source.mediaRequestFor(playableUrl));
        QVERIFY(!media);
        // A refused address opens nothing in the fixture's browser.
        QVERIFY(m_env.browser->opened().isEmpty());
    }

    void theListingIsEmptyWhileLoadingThenShowsTheItems() {
        const QString id = m_env.addToAppFolder(QStringLiteral("song.mp3"));
        // A second audio item with an empty name goes into the same folder that addToAppFolder
        // created.
        m_env.drive->addItem(QString(), QStringLiteral("audio/mpeg"),
                             m_env.drive->itemsNamed(QStringLiteral("zelto-music")).first().id);
        GDriveListing listing(gateway(), downloadPrefix, placeholderArt);
        // The tester checks the model's invariants on every change made during the reload.
        QAbstractItemModelTester tester(listing.items(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&listing, &GDriveListing::changed);
        listing.reload();
        // reload sets loading at once, and the model stays empty until the reply arrives.
        QVERIFY(listing.loading());
        QCOMPARE(listing.items()->rowCount(), 0);
        QTRY_VERIFY(!listing.loading());
        QVERIFY(!listing.failed());

        DriveFileModel& items = *listing.items();
        QCOMPARE(items.rowCount(), 2);
        const auto first = [&items](DriveFileModel::Role role) {
            return items.index(0).data(role).toString();
        };
        QCOMPARE(items.roleNames().value(DriveFileModel::ThumbnailLinkRole), "thumbnailLink");
        QCOMPARE(first(DriveFileModel::IdRole), id);
        QCOMPARE(first(DriveFileModel::NameRole), QStringLiteral("song.mp3"));
        QCOMPARE(first(DriveFileModel::MimeTypeRole), QStringLiteral("audio/mpeg"));
        QCOMPARE(items.index(1).data(DriveFileModel::NameRole).toString(), QString());

        // With no stored length, trackFor gives the track one second, while the model's row
        // reports zero.
        const QVariant track = listing.trackFor(0);
        QVERIFY(track.canConvert<ZeltoMusicMetaDataModel>());
        QCOMPARE(track.value<ZeltoMusicMetaDataModel>(),
                 ZeltoMusicMetaDataModel(QStringLiteral("song.mp3"), QStringLiteral("unknown"), 0,
                                         QStringLiteral(".mp3"), ZeltoMusicSource::gDrive,
                                         std::chrono::seconds(1), downloadPrefix + id,
                                         placeholderArt, 0));
        QCOMPARE(listing.trackFor(1).value<ZeltoMusicMetaDataModel>().title(), QString());
        // An index past the end or below zero yields an invalid QVariant instead of a track.
        QVERIFY(!listing.trackFor(2).isValid());
        QVERIFY(!listing.trackFor(-1).isValid());
    }

    // The listing knows no length for a file uploaded without one: the bars get the engine's
    // once it plays, so the track can be sought past its first second, and the length is
    // kept for the file's row; a length the app wrote into appProperties is taken as is.
    void aDriveTrackIsSoughtPastTheFirstSecondAndItsLengthKept() {
        using namespace std::chrono_literals;
        const QString id =
            m_env.addToAppFolder(QStringLiteral("tone.wav"), WavFixture::tone(3000ms));
        const QString folder = m_env.drive->itemsNamed(QStringLiteral("zelto-music")).first().id;
        DriveTestItem described;
        described.name = QStringLiteral("described.wav");
        described.mimeType = QStringLiteral("audio/wav");
        described.parents = {folder};
        // The app's stored length of 183500 ms, written as a string, is what the row and the track
        // report.
        described.appProperties = {{QStringLiteral("durationMs"), QStringLiteral("183500")}};
        m_env.drive->insert(described);
        QTemporaryDir dir;
        const QString lengthsFile = dir.filePath(QStringLiteral("drive_durations.json"));
        // One store is shared by the listing and the source, so a length measured during playback
        // reaches the listing.
        const auto durations = std::make_shared<DriveDurations>(lengthsFile);
        const std::shared_ptr<GDrive> drive = gateway();
        GDriveListing listing(drive, downloadPrefix, placeholderArt, durations);
        listing.reload();
        QTRY_VERIFY(!listing.loading());
        // The 3000 ms tone was uploaded without a length, so its row shows 0 until it has been
        // played.
        QCOMPARE(listing.items()->index(0).data(DriveFileModel::DurationMsRole).toLongLong(), 0);
        QCOMPARE(listing.items()->index(1).data(DriveFileModel::DurationMsRole).toLongLong(),
                 183500);
        QCOMPARE(listing.trackFor(1).value<ZeltoMusicMetaDataModel>().durationMs(), 183500);

        PlayerStack stack;
        stack.audio.addSource(std::make_shared<DriveMediaSource>(
            drive, m_env.drive->baseUrl(), downloadPrefix, placeholderArt, durations));
        stack.player.play(listing.trackFor(0));
        QTRY_VERIFY_WITH_TIMEOUT(stack.player.isPlaying(), 10000);
        const qint64 shownMs = stack.player.track().value<ZeltoMusicMetaDataModel>().durationMs();
        // The shown length comes from the engine, close to 3000 ms, and no longer from the one
        // second trackFor gave.
        QVERIFY2(qAbs(shownMs - 3000) < 100, qPrintable(QString::number(shownMs)));
        // 2000 ms lies past the first second, so this seek would not be possible if the listing's
        // one-second length were kept.
        stack.player.seekTo(2000);
        QTRY_VERIFY_WITH_TIMEOUT(stack.audio.positionMs() >= 2000, 5000);

        QVERIFY(durations->find(id).has_value());
        // Reopening the same file gives the same entry, showing the length was written to disk.
        DriveDurations reopened(lengthsFile);
        QCOMPARE(reopened.find(id), durations->find(id));
        listing.reload();
        QTRY_VERIFY(!listing.loading());
        // After a new reload, the row carries the stored length in milliseconds.
        QCOMPARE(listing.items()->index(0).data(DriveFileModel::DurationMsRole).toLongLong(),
                 durations->find(id)->count());
    }

    void aFailedListingShowsNoItems() {
        // The fake's list endpoint answers 500.
        m_env.drive->setListStatus(500);
        GDriveListing listing(gateway(), downloadPrefix, placeholderArt);
        listing.reload();
        QTRY_VERIFY(listing.failed());
        QVERIFY(!listing.loading());
        // A server error sets only the failed flag, not notConfigured or cancelled, and leaves no
        // rows.
        QVERIFY(!listing.notConfigured() && !listing.cancelled());
        QCOMPARE(listing.items()->rowCount(), 0);
        QVERIFY(!listing.trackFor(0).isValid());
    }
};

QTEST_GUILESS_MAIN(TestDrivePlayback)
#include "tst_drive_playback.moc"
