/*
 * Tests keeping Drive files for offline play. DriveOfflineCache holds copies in a folder beside an
 * index.json, and DriveOfflineKeeper downloads into it when a followed player plays a track to its
 * end or when a row asks for it. DriveMediaSource resolves tracks to those copies, and
 * GDriveListing lists the cached files when Drive cannot be reached. The first three cases run
 * against the fixture's loopback servers, with a fresh fixture for each case; the last two drive
 * the cache alone in a temporary folder. Helpers build the DriveFile a listing would give and
 * place a finished download at the path the cache admits it from.
 */
#include "drive_fixture.h"

#include "platform/audio_engine/wav_fixture.h"
#include "support/playback/player_stack.h"
#include "zelto_player/features/cloud/data/drive_media_source.h"
#include "zelto_player/features/cloud/data/drive_offline_cache.h"
#include "zelto_player/features/cloud/data/drive_offline_keeper.h"
#include "zelto_player/features/cloud/presentation/g_drive_listing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {
using namespace std::chrono_literals;

const QString downloadPrefix = QStringLiteral("https://drive.google.com/uc?export=download&id=");
const QString placeholderArt = QStringLiteral("qrc:/zelto/assets/default_album_art.svg");

// A file as the listing describes it.
DriveFile listedAs(const QString& id, const QByteArray& content) {
    DriveFile file;
    file.id = id;
    file.name = id + QStringLiteral(".mp3");
    file.mimeType = QStringLiteral("audio/mpeg");
    file.size = content.size();
    // Size and hex MD5 are computed from the bytes themselves, so this description fits exactly
    // this content.
    file.md5Checksum =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    file.appProperties = {{QStringLiteral("durationMs"), QStringLiteral("1000")}};
    return file;
}

// Puts a finished download of `content` into the cache.
Outcome<void> admit(DriveOfflineCache& cache, const QString& id, const QByteArray& content) {
    QFile partial(cache.partialPathOf(id));
    // A short write also counts as a failure, and the platform error makes the caller's QVERIFY on
    // admit fail.
    if (!partial.open(QIODevice::WriteOnly) || partial.write(content) != content.size())
        return platformError(QStringLiteral("The test could not write its download."));
    partial.close();
    // As with a real download, the bytes go to the cache's partial path first, and admit then
    // takes them with the listing's description.
    return cache.admit(listedAs(id, content), partial.fileName());
}

QStringList idsOf(const QList<DriveFile>& files) {
    QStringList ids;
    for (const DriveFile& file : files)
        ids.append(file.id);
    return ids;
}

// Everything in the cache folder but its index.
QStringList filesBesideTheIndex(const QString& folder) {
    // Hidden entries are included, so leftovers whose names start with a dot are also caught.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The index always stays in the folder, so only the copies and any leftovers are compared.
    names.removeAll(QStringLiteral("index.json"));
    return names;
}
} // namespace

class TestDriveOffline : public QObject {
    Q_OBJECT

    DriveFixture m_env;

    std::shared_ptr<GDrive> gateway() const {
        return std::make_shared<GDriveImpl>(m_env.drive->baseUrl(), m_env.context());
    }

    std::shared_ptr<DriveMediaSource> sourceFor(std::shared_ptr<GDrive> drive,
                                                std::shared_ptr<DriveOfflineCache> cache) const {
        // The source shares the keeper's cache, so the copies the keeper stores are the ones this
        // source resolves to.
        return std::make_shared<DriveMediaSource>(std::move(drive), m_env.drive->baseUrl(),
                                                  downloadPrefix, placeholderArt, nullptr,
                                                  std::move(cache));
    }

private Q_SLOTS:
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    void aTrackPlayedToItsEndPlaysAgainWithDriveOutOfReach_data() {
        QTest::addColumn<bool>("tokenExpires");
        QTest::newRow("stored token still valid") << false;
        // Signing in then renews the token at Google's token endpoint, which is out of reach too.
        QTest::newRow("stored token expired") << true;
    }

    // A listed track played to its end is kept; with Drive and Google out of reach, the cloud
    // page lists it and it plays from disk. A Drive that answers with an error is not out of
    // reach: the listing fails as before.
    void aTrackPlayedToItsEndPlaysAgainWithDriveOutOfReach() {
        QFETCH(bool, tokenExpires);
        // A one-second token lifetime makes the stored token expire before Drive is taken away,
        // after the 1100 ms wait below.
        if (tokenExpires)
            m_env.oauth->setAccessTokenLifetimeSeconds(1);
        const QByteArray tone = WavFixture::tone(700ms);
        const QString id = m_env.addToAppFolder(QStringLiteral("tone.wav"), tone);
        QTemporaryDir dir;
        // 10 << 20 bytes is a 10 MiB limit, which is ample for a 700 ms tone.
        const auto cache = std::make_shared<DriveOfflineCache>(dir.path(), 10 << 20);
        const std::shared_ptr<GDrive> drive = gateway();
        const auto source = sourceFor(drive, cache);
        DriveOfflineKeeper keeper(cache, source);
        GDriveListing listing(drive, downloadPrefix, placeholderArt);
        // Linking the listing to the keeper gives rows their offline flag and lets removeOffline
        // reach the cache.
        listing.keepOfflineWith(&keeper);
        listing.reload();
        QTRY_VERIFY(!listing.loading());
        const auto offlineRole = [&listing] {
            return listing.items()->index(0).data(DriveFileModel::OfflineRole).toBool();
        };
        QVERIFY(!offlineRole());

        PlayerStack stack;
        stack.audio.addSource(source);
        // Following the player's audio is what makes a track played to its end get kept.
        keeper.follow(stack.audio);
        QSignalSpy finished(&keeper, &DriveOfflineKeeper::keepFinished);
        stack.player.play(listing.trackFor(0));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        // keepFinished carries the file id and an error text; an empty text means the copy was
        // kept.
        QCOMPARE(finished.first(), (QVariantList{id, QString()}));
        QVERIFY(cache->contains(id));
        QVERIFY(offlineRole());
        QFile copy(QDir(dir.path()).filePath(id));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), tone);

        // A Drive that answers with a 500 error is reachable, so the listing fails instead of
        // showing the offline copies.
        m_env.drive->setListStatus(500);
        listing.reload();
        QTRY_VERIFY(listing.failed());
        QVERIFY(!listing.showingOffline());
        QCOMPARE(listing.items()->rowCount(), 0);

        // Waiting past the one-second lifetime means signing in must renew the token at the
        // now-unreachable token endpoint.
        if (tokenExpires)
            QTest::qWait(1100);
        // Destroying both servers closes their listeners, so Drive and Google are out of reach.
        m_env.drive.reset();
        m_env.oauth.reset();
        listing.reload();
        QTRY_VERIFY(!listing.loading());
        QVERIFY(listing.showingOffline());
        QVERIFY(!listing.failed());
        QCOMPARE(listing.items()->rowCount(), 1);
        QCOMPARE(listing.items()->index(0).data(DriveFileModel::NameRole).toString(),
                 QStringLiteral("tone.wav"));
        QVERIFY(offlineRole());

        const auto resolved =
            awaitTask(source->resolve(listing.trackFor(0).value<ZeltoMusicMetaDataModel>()));
        QVERIFY2(resolved.has_value(), errorText(resolved).constData());
        // The track resolves to the local copy's file URL with no request headers, unlike a Drive
        // download.
        QCOMPARE(resolved->media.url, QUrl::fromLocalFile(copy.fileName()));
        QVERIFY(resolved->media.headers.isEmpty());
        stack.player.play(listing.trackFor(0));
        QTRY_VERIFY_WITH_TIMEOUT(stack.player.isPlaying(), 10000);
        QCOMPARE(stack.player.track().value<ZeltoMusicMetaDataModel>().title(),
                 QStringLiteral("tone.wav"));

        // Removing the copy also takes its row from the offline listing.
        awaitTask(stack.audio.stop());
        // This removes the cache entry, the file on disk and the row of the offline listing
        // together.
        listing.removeOffline(0);
        QVERIFY(!cache->contains(id));
        QVERIFY(!copy.exists());
        QCOMPARE(listing.items()->rowCount(), 0);
    }

    // "keep offline" on a row keeps its file; once the file changes on Drive, the next listing
    // drops the stale copy.
    void aCopyKeptOnRequestIsDroppedWhenItsFileChanges() {
        const QString id = m_env.addToAppFolder(QStringLiteral("song.mp3"), QByteArray(4096, 'a'));
        QTemporaryDir dir;
        // A 1 MiB limit, so the 4096-byte file fits.
        const auto cache = std::make_shared<DriveOfflineCache>(dir.path(), 1 << 20);
        const std::shared_ptr<GDrive> drive = gateway();
        DriveOfflineKeeper keeper(cache, sourceFor(drive, cache));
        GDriveListing listing(drive, downloadPrefix, placeholderArt);
        listing.keepOfflineWith(&keeper);
        listing.reload();
        QTRY_VERIFY(!listing.loading());
        QSignalSpy finished(&keeper, &DriveOfflineKeeper::keepFinished);
        listing.keepOffline(0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first(), (QVariantList{id, QString()}));
        QVERIFY(listing.items()->index(0).data(DriveFileModel::OfflineRole).toBool());

        // Filling with 'b' keeps the size but changes the content, so only the checksum differs
        // from the kept copy's.
        m_env.drive->item(id)->content.fill('b');
        listing.reload();
        QTRY_VERIFY(!listing.loading());
        QVERIFY(!cache->contains(id));
        QVERIFY(!listing.items()->index(0).data(DriveFileModel::OfflineRole).toBool());
        // Dropping the stale copy leaves no file behind beside the index.
        QCOMPARE(filesBesideTheIndex(dir.path()), QStringList());
    }

    void aDownloadThatIsNotTheListedFileKeepsNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("connection cut midway") << QStringLiteral("cut");
        QTest::newRow("content changed since the listing") << QStringLiteral("changed");
        QTest::newRow("file no longer visible to the app") << QStringLiteral("hidden");
        QTest::newRow("larger than the whole cache") << QStringLiteral("large");
    }

    void aDownloadThatIsNotTheListedFileKeepsNothing() {
        QFETCH(QString, fault);
        const QByteArray content(64 * 1024, 'a');
        const QString id = m_env.addToAppFolder(QStringLiteral("song.mp3"), content);
        QTemporaryDir dir;
        // In the "large" case the limit is 1024 bytes, below the 64 KiB file; in every other case
        // it is 1 MiB.
        const auto cache =
            std::make_shared<DriveOfflineCache>(dir.path(), fault == u"large" ? 1024 : 1 << 20);
        DriveOfflineKeeper keeper(cache, sourceFor(gateway(), cache));
        if (fault == u"cut")
            m_env.drive->http().routeRaw(
                "GET", "/drive/v3/files/" + id.toLatin1(),
                [&content](const HttpRequest&, QTcpSocket* socket) {
                    // The response headers promise the whole length, but only half the body is
                    // sent before the connection closes, so the download ends truncated.
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
                        QByteArray::number(content.size()) + "\r\n\r\n" +
                        content.left(content.size() / 2));
                    socket->disconnectFromHost();
                });
        else if (fault == u"changed")
            m_env.drive->item(id)->content.fill('b');
        else if (fault == u"hidden")
            m_env.drive->item(id)->madeByApp = false;

        QSignalSpy finished(&keeper, &DriveOfflineKeeper::keepFinished);
        QSignalSpy told(&keeper, &DriveOfflineKeeper::failed);
        // The keeper is given the listing's description of the original bytes; in the "changed"
        // and "cut" cases, the bytes that arrive no longer match it.
        keeper.keep(listedAs(id, content));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first().at(0).toString(), id);
        // A non-empty error text as the second argument marks the failure, and the failed signal
        // must carry that same text exactly once.
        QVERIFY(!finished.first().at(1).toString().isEmpty());
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first(), finished.first().at(1));
        QVERIFY(!cache->contains(id));
        QCOMPARE(filesBesideTheIndex(dir.path()), QStringList());
        // A cache opened fresh over the folder also lists nothing, which shows the index never
        // named the file.
        QCOMPARE(DriveOfflineCache(dir.path(), 1 << 20).files(), QList<DriveFile>());
    }

    // The least recently played copies make room for a new one; one larger than the limit
    // changes nothing.
    void theLeastRecentlyPlayedCopiesMakeRoom() {
        QTemporaryDir dir;
        // A 2500-byte limit holds two 1000-byte copies but not three.
        DriveOfflineCache cache(dir.path(), 2500);
        QVERIFY(admit(cache, QStringLiteral("a"), QByteArray(1000, 'a')));
        QVERIFY(admit(cache, QStringLiteral("b"), QByteArray(1000, 'b')));
        // Playing a makes it the most recently used copy, which leaves b as the least recently
        // used.
        QVERIFY(cache.playFrom(QStringLiteral("a")));
        // Adding c would make 3000 bytes, which is over 2500, so b alone is evicted, leaving 2000
        // bytes; files() lists the most recent first, giving c and then a.
        QVERIFY(admit(cache, QStringLiteral("c"), QByteArray(1000, 'c')));
        QCOMPARE(idsOf(cache.files()), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
        QCOMPARE(filesBesideTheIndex(dir.path()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("c")}));

        // 2501 bytes exceed the whole limit, so admit refuses without evicting anything.
        QVERIFY(!admit(cache, QStringLiteral("d"), QByteArray(2501, 'd')));
        QCOMPARE(idsOf(cache.files()), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
        QCOMPARE(filesBesideTheIndex(dir.path()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("c")}));

        // A copy deleted from outside is no longer offered.
        QVERIFY(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("a"))));
        // When its file is gone, playFrom returns nothing and the entry leaves files().
        QCOMPARE(cache.playFrom(QStringLiteral("a")), std::nullopt);
        QCOMPARE(idsOf(cache.files()), QStringList{QStringLiteral("c")});
    }

    // The index is read back at the next start; files it does not name, and entries whose
    // file is gone, are cleaned away, as is everything when the index cannot be read.
    void theIndexSurvivesARestart() {
        QTemporaryDir dir;
        QList<DriveFile> kept;
        {
            // The scope destroys this cache before the reopens below, so they must read the index
            // from disk.
            DriveOfflineCache cache(dir.path(), 1 << 20);
            QVERIFY(admit(cache, QStringLiteral("a"), QByteArray(10, 'a')));
            QVERIFY(admit(cache, QStringLiteral("b"), QByteArray(10, 'b')));
            QVERIFY(cache.playFrom(QStringLiteral("a")));
            kept = cache.files();
        }
        // a comes first because it was played after b was admitted.
        QCOMPARE(kept, (QList<DriveFile>{listedAs(QStringLiteral("a"), QByteArray(10, 'a')),
                                         listedAs(QStringLiteral("b"), QByteArray(10, 'b'))}));
        const QDir folder(dir.path());
        // Neither file is named in the index, so reopening the cache must delete both.
        for (const QString& stray : {QStringLiteral("c.download"), QStringLiteral("unknown")}) {
            QFile file(folder.filePath(stray));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(DriveOfflineCache(dir.path(), 1 << 20).files(), kept);
        QCOMPARE(filesBesideTheIndex(dir.path()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("b"))));
        // Opening twice gives the same list: the entry for the deleted b does not come back.
        QCOMPARE(DriveOfflineCache(dir.path(), 1 << 20).files(), kept.first(1));
        QCOMPARE(DriveOfflineCache(dir.path(), 1 << 20).files(), kept.first(1));

        QFile index(folder.filePath(QStringLiteral("index.json")));
        QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncated JSON makes the index unreadable, so the next open discards every copy as well
        // as the index's entries.
        index.write("{\"files\": [{\"id\": \"a\"");
        index.close();
        QCOMPARE(DriveOfflineCache(dir.path(), 1 << 20).files(), QList<DriveFile>());
        QCOMPARE(filesBesideTheIndex(dir.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestDriveOffline)
#include "tst_drive_offline.moc"
