#include "drive_fixture.h"

#include "support/settings/fake_folder_picker.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/pending_uploads.h"
#include "zelto_player/features/library/presentation/upload_center.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase_impl.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace std::chrono_literals;

// The upload queue as the app drives it: the user's menu, automatic sync of new files, start-up
// with a queue left over, and a failed pass tried again by itself.
class TestUploadCenter : public QObject {
    Q_OBJECT

    DriveFixture m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LibraryDatabase> m_database;
    std::unique_ptr<PendingUploads> m_queue;
    std::unique_ptr<GDriveImpl> m_drive;
    FakeFolderPicker m_picker;
    std::unique_ptr<ZeltoMusicSettingsUsecaseImpl> m_settings;
    std::unique_ptr<ZeltoSnackbar> m_notices;
    QStringList m_shown;

    PendingUpload localFile(const QString& name, qsizetype bytes) const {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(bytes, 'z')) != bytes)
            return {};
        return pendingUploadOf(path, name.section(u'.', 0, 0), QStringLiteral("Band"), 42'000);
    }

    std::unique_ptr<UploadCenter> center() {
        UploadCenter::Timing timing;
        timing.firstRetry = 50ms;
        timing.longestRetry = 200ms;
        timing.resumeDelay = 10ms;
        return std::make_unique<UploadCenter>(*m_queue, *m_drive, *m_settings, *m_notices, timing);
    }

    void setAutoSync(bool on) {
        QVERIFY(awaitTask(m_settings->init()).has_value());
        QVERIFY(awaitTask(m_settings->autoSyncMusicToCloud(on)).has_value());
    }

    QStringList driveNames() const {
        QStringList names;
        const QList<DriveFile> files = awaitTask(m_drive->retrieveAllAudioFiles()).value();
        for (const DriveFile& file : files)
            names << file.name.value_or(QString());
        names.sort();
        return names;
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(m_env.start());
        auto database = LibraryDatabase::open(m_dir->filePath(QStringLiteral("library.sqlite")));
        QVERIFY(database.has_value());
        m_database = std::move(*database);
        m_queue = std::make_unique<PendingUploads>(*m_database);
        m_drive = std::make_unique<GDriveImpl>(m_env.drive->baseUrl(), m_env.context());
        m_drive->setUploadOptions({256 * 1024, 5ms, 20ms, 1, 1});
        m_settings = std::make_unique<ZeltoMusicSettingsUsecaseImpl>(
            *m_env.storage, *m_drive, m_picker, SettingsPlaces{m_dir->path(), m_dir->path(), {}});
        m_notices = std::make_unique<ZeltoSnackbar>(1, 1);
        m_shown.clear();
        connect(m_notices.get(), &ZeltoSnackbar::currentChanged, this, [this] {
            if (m_notices->isShowing())
                m_shown << m_notices->message();
        });
    }
    void cleanup() {
        m_notices.reset();
        m_settings.reset();
        m_drive.reset();
        m_queue.reset();
        m_database.reset();
        awaitTask(m_env.storage->remove(QStringLiteral("zeltomusicSettings")));
        m_env.stop();
    }

    // New files go to Drive only with automatic sync on, and only once Drive is connected:
    // nothing opens a consent page by itself. The user's own upload connects, and sends what
    // waited as well.
    void newFilesWaitForSyncAndAConnectedDrive() {
        auto uploads = center();
        QSignalSpy passes(uploads.get(), &UploadCenter::passEnded);
        setAutoSync(false);
        uploads->offerNewFiles({localFile(QStringLiteral("ignored.mp3"), 1000)});
        QTest::qWait(100);
        QCOMPARE(uploads->waiting(), 0);

        setAutoSync(true);
        uploads->offerNewFiles({localFile(QStringLiteral("first.mp3"), 300 * 1024),
                                localFile(QStringLiteral("second.webm"), 2000)});
        QTRY_COMPARE(uploads->waiting(), 2);
        QTest::qWait(100);
        QVERIFY(m_env.browser->opened().isEmpty());
        QCOMPARE(passes.size(), 0);

        uploads->uploadFile(localFile(QStringLiteral("asked.flac"), 3000));
        QTRY_COMPARE(passes.size(), 1);
        QCOMPARE(passes.first().first().toInt(), 3);
        QCOMPARE(m_env.browser->opened().size(), 1);
        QCOMPARE(uploads->waiting(), 0);
        QVERIFY(!uploads->active());
        QTRY_VERIFY(m_shown.contains(QStringLiteral("3 tracks uploaded to google drive")));
        QCOMPARE(driveNames(),
                 (QStringList{QStringLiteral("asked.flac"), QStringLiteral("first.mp3"),
                              QStringLiteral("second.webm")}));

        // Connected now: a new file goes by itself, and a copy already there is not sent again.
        uploads->offerNewFiles({localFile(QStringLiteral("later.mp3"), 500)});
        QTRY_COMPARE(passes.size(), 2);
        QCOMPARE(passes.last().first().toInt(), 1);
        uploads->uploadFile(localFile(QStringLiteral("later.mp3"), 500));
        QTRY_COMPARE(passes.size(), 3);
        QTRY_VERIFY(m_shown.contains(QStringLiteral("later is already in google drive")));
        QCOMPARE(driveNames().size(), 4);
    }

    // A failed pass says why once, keeps the file, and tries again by itself until Drive
    // answers; a queue left from an earlier run goes out after start-up.
    void aFailedPassIsTriedAgainAndTheQueueResumes() {
        {
            auto uploads = center();
            QSignalSpy passes(uploads.get(), &UploadCenter::passEnded);
            m_env.drive->setListStatus(503);
            uploads->uploadFile(localFile(QStringLiteral("song.mp3"), 1000));
            QTRY_COMPARE(passes.size(), 1);
            QCOMPARE(uploads->waiting(), 1);
            QTRY_COMPARE(passes.size(), 3);
            const QStringList failures = m_shown.filter(QStringLiteral("could not be uploaded"));
            QCOMPARE(failures.size(), 1);
            QVERIFY2(failures.first().startsWith(QStringLiteral("song could not be uploaded. ")),
                     qPrintable(failures.first()));
            // The lasting problem stays in the uploads list, after the notice has gone.
            QCOMPARE(uploads->problem(), failures.first());
            QCOMPARE(uploads->failedUploads().size(), 1);
        }
        m_env.drive->setListStatus(0);
        auto uploads = center();
        QSignalSpy passes(uploads.get(), &UploadCenter::passEnded);
        QCOMPARE(uploads->waiting(), 1);
        // A new run still lists the file that failed, with what went wrong and how often.
        const QVariantMap failed = uploads->failedUploads().value(0).toMap();
        QCOMPARE(failed.value(QStringLiteral("title")).toString(), QStringLiteral("song"));
        QVERIFY(!failed.value(QStringLiteral("error")).toString().isEmpty());
        QVERIFY(failed.value(QStringLiteral("attempts")).toInt() >= 3);
        uploads->resume();
        QTRY_COMPARE(passes.size(), 1);
        QCOMPARE(passes.first().first().toInt(), 1);
        QCOMPARE(driveNames(), QStringList{QStringLiteral("song.mp3")});
        QVERIFY(uploads->failedUploads().isEmpty());
        QVERIFY(uploads->problem().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUploadCenter)
#include "tst_upload_center.moc"
