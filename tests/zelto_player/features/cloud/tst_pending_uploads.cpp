/*
 * Tests the upload queue PendingUploads, kept in a LibraryDatabase file inside a temporary
 * directory, and PendingUploadRunner, which sends queued files through a GDriveImpl to the fake
 * Drive server of DriveFixture. waiting writes a track to disk and builds its queue entry, and
 * gateway sets fixed upload options on each new gateway. The tests check the queue's order and
 * duplicates. They also check that a failed pass keeps every entry with its failure, and that a
 * pass after reopening the database sends them.
 */
#include "drive_fixture.h"

#include "platform/google_oauth/authenticated_http_client.h"
#include "zelto_player/features/cloud/data/drive_answer.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/pending_uploads.h"
#include "zelto_player/features/library/domain/pending_upload_runner.h"

#include <QFile>
#include <QTemporaryDir>

using namespace std::chrono_literals;

class TestPendingUploads : public QObject {
    Q_OBJECT

    DriveFixture m_env;
    // Remade in init, so each test writes into a new, empty directory.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString databasePath() const { return m_dir->filePath(QStringLiteral("library.sqlite")); }

    PendingUpload waiting(const QString& name, const QByteArray& content) const {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        // Null content writes no file, giving an entry whose path does not exist; a failed write
        // returns an empty entry.
        if (!content.isNull() && (!file.open(QIODevice::WriteOnly) || file.write(content) < 0))
            return {};
        // The last value, 61'000, comes back from Drive as the 61 s duration of each sent file.
        return {path, name, QStringLiteral("audio/mpeg"), name, QStringLiteral("Band"), 61'000};
    }

    GDriveImpl gateway() const {
        GDriveImpl drive(m_env.drive->baseUrl(), m_env.context());
        drive.setUploadOptions({256 * 1024, 5ms, 20ms, 1, 1});
        return drive;
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(m_env.start());
    }
    void cleanup() { m_env.stop(); }

    // Many new files go in together, in their order; one already waiting keeps its place.
    void manyFilesAreQueuedAtOnce() {
        auto database = LibraryDatabase::open(databasePath());
        QVERIFY(database.has_value());
        PendingUploads queue(**database);
        const PendingUpload first = waiting(QStringLiteral("one.mp3"), QByteArray(10, 'a'));
        const PendingUpload second = waiting(QStringLiteral("two.mp3"), QByteArray(20, 'b'));
        const PendingUpload third = waiting(QStringLiteral("three.mp3"), QByteArray(30, 'c'));
        // second is queued first, so addAll must keep it at the front, skip it as a duplicate, and
        // append the others in their order.
        QVERIFY(queue.add(second).has_value());
        QVERIFY(queue.addAll({first, second, third}).has_value());
        QCOMPARE(queue.all().value(), (QList<PendingUpload>{second, first, third}));
        QCOMPARE(queue.count().value(), 3);
    }

    // The queue outlives the program; a failed pass keeps every file waiting, with its failure,
    // and a later pass sends them, dropping a file that is gone from the disk.
    void waitingFilesAreSentOnceDriveAnswers() {
        const PendingUpload first = waiting(QStringLiteral("one.mp3"), QByteArray(1000, 'a'));
        const PendingUpload gone = waiting(QStringLiteral("gone.mp3"), QByteArray());
        const PendingUpload second = waiting(QStringLiteral("two.mp3"), QByteArray(2000, 'b'));
        {
            auto database = LibraryDatabase::open(databasePath());
            QVERIFY2(database.has_value(), errorText(database).constData());
            PendingUploads queue(**database);
            // first is added twice but kept once.
            for (const PendingUpload& upload : {first, gone, second, first})
                QVERIFY(queue.add(upload).has_value());
            QCOMPARE(queue.all().value(), (QList<PendingUpload>{first, gone, second}));

            // With the server answering 503 the pass fails, and runOnce returns an error.
            m_env.drive->setListStatus(503);
            GDriveImpl drive = gateway();
            PendingUploadRunner runner(queue, drive);
            QVERIFY(!awaitTask(runner.runOnce()).has_value());
        }
        auto database = LibraryDatabase::open(databasePath());
        QVERIFY(database.has_value());
        PendingUploads queue(**database);
        // The pass stopped at the failed file, which now waits behind those not tried yet.
        const QList<PendingUpload> kept = queue.all().value();
        QCOMPARE(kept.size(), 3);
        QCOMPARE(kept.at(0), gone);
        QCOMPARE(kept.at(1), second);
        // Only the path is compared, since the entry now carries one attempt and a recorded error.
        QCOMPARE(kept.at(2).path, first.path);
        QCOMPARE(kept.at(2).attempts, 1);
        QVERIFY(!kept.at(2).lastError.isEmpty());

        // 0 restores the server's normal answers.
        m_env.drive->setListStatus(0);
        GDriveImpl drive = gateway();
        PendingUploadRunner runner(queue, drive);
        // Two files are sent; the entry whose file is gone is dropped without being counted,
        // leaving the queue empty.
        QCOMPARE(awaitTask(runner.runOnce()).value(), 2);
        QVERIFY(queue.all().value().isEmpty());
        // Both files on Drive carry the duration given in waiting.
        const QList<DriveFile> files = awaitTask(drive.retrieveAllAudioFiles()).value();
        QCOMPARE(files.size(), 2);
        for (const DriveFile& file : files)
            QCOMPARE(durationFromAppProperties(file), std::optional(61'000ms));
    }
};

QTEST_GUILESS_MAIN(TestPendingUploads)
#include "tst_pending_uploads.moc"
