#include "drive_fixture.h"

#include "platform/google_oauth/authenticated_http_client.h"
#include "zelto_player/features/cloud/data/drive_answer.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {
// 262144 bytes. A 2 * chunk + 131195 = 655483-byte file therefore splits into two full chunks and
// a 131195-byte tail.
constexpr qint64 chunk = 256 * 1024;
const QByteArray uploadPath = "/upload/drive/v3/files";
const QString audioType = QStringLiteral("audio/mpeg");

// A fixed seed always gives the same bytes, so the tests reuse a seed where they need identical
// content and change it where content must differ.
QByteArray noise(qsizetype size, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The chunk PUTs and status queries, in order, by their Content-Range; a request the HTTP stack
// sent again on its own counts once.
QList<QByteArray> contentRanges(const LoopbackHttpServer& http) {
    QList<QByteArray> ranges;
    // Only PUTs are kept, and a range equal to the one just before it is dropped so that a request
    // the stack sent again counts once.
    for (const HttpRequest& request : http.requestsTo(uploadPath))
        if (request.method == "PUT" &&
            (ranges.isEmpty() || ranges.last() != request.header("content-range")))
            ranges << request.header("content-range");
    return ranges;
}

// The kinds of failure the resume test injects into the second chunk.
enum class Trouble { Cut, Unavailable, RateLimited, SessionLost };
} // namespace

class TestDriveUpload : public QObject {
    Q_OBJECT

    DriveFixture m_env;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Sets the chunk size and two very short waits; maxFailures defaults to 4, and the cut test
    // passes 0.
    GDriveImpl gateway(int maxFailures = 4) const {
        GDriveImpl drive(m_env.drive->baseUrl(), m_env.context());
        drive.setUploadOptions({chunk, 5ms, 40ms, maxFailures, 3});
        return drive;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        // Returns an empty path if the write fails. WriteOnly truncates, so the growing-file test
        // can rewrite the same path.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // The listing later reads the 183.5 s length and the artist back from the file's
    // appProperties.
    static DriveUploadRequest request(const QString& path, const QString& name) {
        return {
            path,     name, audioType, QStringLiteral("Night Drive"), QStringLiteral("The Loops"),
            183'500ms};
    }

    // Uses its own gateway and returns an empty list when the listing fails.
    QList<DriveFile> listing() const {
        GDriveImpl drive = gateway();
        const auto files = awaitTask(drive.retrieveAllAudioFiles());
        return files.value_or(QList<DriveFile>{});
    }

private Q_SLOTS:
    void init() {
        // A new directory per test, so files from an earlier test are gone.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(m_env.start());
    }
    void cleanup() { m_env.stop(); }

    void anUploadedFileIsListedWithItsProperties() {
        const QByteArray source = noise(2 * chunk + 131'195, 1);
        const QString path = writeFile(QStringLiteral("night.mp3"), source);
        QList<qint64> progress;
        GDriveImpl drive = gateway();
        const auto uploaded =
            awaitTask(drive.uploadAudioFile(request(path, QStringLiteral("Night Drive.mp3")),
                                            [&progress](qint64 sent, qint64 total) {
                                                // Every callback reports the whole size, 655483, as
                                                // the total.
                                                QCOMPARE(total, qint64(2 * chunk + 131'195));
                                                progress << sent;
                                            }));
        QVERIFY2(uploaded.has_value(), errorText(uploaded).constData());
        QVERIFY(!uploaded->alreadyThere);
        QCOMPARE(uploaded->file.size, source.size());
        QCOMPARE(
            uploaded->file.md5Checksum,
            QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Md5).toHex()));
        // Progress is reported after each acknowledged chunk: 262144, 524288, and finally 655483.
        QCOMPARE(progress, (QList<qint64>{chunk, 2 * chunk, source.size()}));
        QCOMPARE(m_env.drive->item(uploaded->file.id)->content, source);
        // Ranges are inclusive, so the last one ends at 655482, one less than the total.
        QCOMPARE(contentRanges(m_env.drive->http()),
                 (QList<QByteArray>{"bytes 0-262143/655483", "bytes 262144-524287/655483",
                                    "bytes 524288-655482/655483"}));
        // The first request to the upload path is the POST that opens the session and declares the
        // length and type.
        const HttpRequest opening = m_env.drive->http().requestsTo(uploadPath).first();
        QCOMPARE(opening.method, QByteArray("POST"));
        QCOMPARE(opening.header("x-upload-content-length"), QByteArray("655483"));
        QCOMPARE(opening.header("x-upload-content-type"), QByteArray("audio/mpeg"));

        const QList<DriveFile> files = listing();
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().id, uploaded->file.id);
        QCOMPARE(files.first().name, QStringLiteral("Night Drive.mp3"));
        QCOMPARE(durationFromAppProperties(files.first()), std::optional(183'500ms));
        QCOMPARE(files.first().appProperties.value(QStringLiteral("artist")),
                 QStringLiteral("The Loops"));
    }

    // Trouble strikes the second chunk; the upload goes on where Drive says it stands.
    void anInterruptedUploadResumes_data() {
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<QList<QByteArray>>("ranges");
        // A PUT with this range sends no bytes and only asks where the upload stands.
        const QByteArray ask = "bytes */655483";
        const QByteArray first = "bytes 0-262143/655483";
        const QByteArray second = "bytes 262144-524287/655483";
        const QByteArray last = "bytes 524288-655482/655483";
        // Drive kept 100000 bytes of the cut chunk: the next one starts right after them.
        QTest::newRow("connection cut midway")
            << Trouble::Cut << 1
            << QList<QByteArray>{first, second, ask, "bytes 362144-624287/655483",
                                 "bytes 624288-655482/655483"};
        // After a 503, the status query shows the second chunk was not kept, so it is sent whole
        // again in the same session.
        QTest::newRow("503 once") << Trouble::Unavailable << 1
                                  << QList<QByteArray>{first, second, ask, second, last};
        QTest::newRow("429 once") << Trouble::RateLimited << 1
                                  << QList<QByteArray>{first, second, ask, second, last};
        // With the session forgotten, a second session is opened and the upload restarts from byte
        // 0.
        QTest::newRow("session expired")
            << Trouble::SessionLost << 2 << QList<QByteArray>{first, second, first, second, last};
    }
    void anInterruptedUploadResumes() {
        QFETCH(Trouble, trouble);
        QFETCH(int, sessions);
        QFETCH(QList<QByteArray>, ranges);
        const QByteArray source = noise(2 * chunk + 131'195, 2);
        QElapsedTimer clock;
        clock.start();
        const QString path = writeFile(QStringLiteral("loop.mp3"), source);
        DriveTestUploads& uploads = m_env.drive->uploads();
        // std::exchange returns the old value, so the trouble is armed only on the first callback
        // that reports one chunk sent.
        bool armed = false;
        GDriveImpl drive = gateway();
        const auto uploaded = awaitTask(drive.uploadAudioFile(
            request(path, QStringLiteral("loop.mp3")), [&](qint64 sent, qint64) {
                // The callback fires once the first chunk is acknowledged, so the trouble hits the
                // PUT of the second chunk.
                if (sent != chunk || std::exchange(armed, true))
                    return;
                switch (trouble) {
                case Trouble::Cut:
                    // The fake keeps 100000 bytes and cuts the connection. The next PUT starts at
                    // 262144 + 100000 = 362144 and runs a full chunk to 624287.
                    uploads.cutNextChunk(100'000);
                    break;
                case Trouble::Unavailable:
                    uploads.failNextRequest(503);
                    break;
                case Trouble::RateLimited:
                    uploads.failNextRequest(429);
                    break;
                case Trouble::SessionLost:
                    uploads.forgetSessions();
                    break;
                }
            }));
        QVERIFY2(uploaded.has_value(), errorText(uploaded).constData());
        // The rate limit's Retry-After is waited out, though the backoff would be far shorter.
        if (trouble == Trouble::RateLimited)
            QVERIFY(clock.elapsed() >= 1000);
        QCOMPARE(contentRanges(m_env.drive->http()), ranges);
        QCOMPARE(uploads.sessionsOpened(), sessions);
        QCOMPARE(m_env.drive->item(uploaded->file.id)->content, source);
        // Resuming or restarting still leaves exactly one file with the name.
        QCOMPARE(m_env.drive->itemsNamed(QStringLiteral("loop.mp3")).size(), 1);
    }

    void aFileTheFolderHoldsIsNotSentAgain_data() {
        QTest::addColumn<QString>("presentName");
        QTest::addColumn<QByteArray>("presentContent");
        QTest::addColumn<bool>("skipped");
        const QByteArray source = noise(chunk + 10, 3);
        // A different seed gives other bytes, yet a matching name and size are enough for the
        // upload to be skipped.
        QTest::newRow("same name and size")
            << QStringLiteral("song.mp3") << noise(chunk + 10, 4) << true;
        // Seed 3 and size chunk + 10 repeat the local file's bytes, so the checksum matches
        // despite the other name.
        QTest::newRow("same content, other name") << QStringLiteral("old.mp3") << source << true;
        // Seed 3 with size chunk gives a different size, so the name alone does not cause a skip.
        QTest::newRow("same name, other size")
            << QStringLiteral("song.mp3") << noise(chunk, 3) << false;
        // The checksum decides between files of one size.
        QTest::newRow("same size, other content")
            << QStringLiteral("old.mp3") << noise(chunk + 10, 5) << false;
    }
    void aFileTheFolderHoldsIsNotSentAgain() {
        QFETCH(QString, presentName);
        QFETCH(QByteArray, presentContent);
        QFETCH(bool, skipped);
        // The folder is created directly here, with the name the app's folder carries.
        const QString folder = m_env.drive->addItem(
            QStringLiteral("zelto-music"), QStringLiteral("application/vnd.google-apps.folder"));
        const QString present =
            m_env.drive->addItem(presentName, audioType, folder, presentContent);
        const QString path = writeFile(QStringLiteral("song.mp3"), noise(chunk + 10, 3));

        GDriveImpl drive = gateway();
        const auto uploaded =
            awaitTask(drive.uploadAudioFile(request(path, QStringLiteral("song.mp3"))));
        QVERIFY2(uploaded.has_value(), errorText(uploaded).constData());
        QCOMPARE(uploaded->alreadyThere, skipped);
        QCOMPARE(uploaded->file.id == present, skipped);
        // A skipped file opens no upload session at all.
        QCOMPARE(m_env.drive->uploads().sessionsOpened(), skipped ? 0 : 1);
        QCOMPARE(listing().size(), skipped ? 1 : 2);
    }

    // A file that grows after its first chunk went is sent anew, whole, in a new session.
    void aFileChangedDuringTheUploadIsSentAgain() {
        const QByteArray before = noise(2 * chunk + 5, 5);
        // The new content is one chunk longer than the old, so the size seen at the start no
        // longer holds.
        const QByteArray after = before + noise(chunk, 6);
        const QString path = writeFile(QStringLiteral("growing.mp3"), before);
        bool changed = false;
        GDriveImpl drive = gateway();
        const auto uploaded = awaitTask(drive.uploadAudioFile(
            request(path, QStringLiteral("growing.mp3")), [&](qint64 sent, qint64) {
                // The file is rewritten after the first chunk has been acknowledged, while the
                // upload is still under way.
                if (sent == chunk && !std::exchange(changed, true))
                    QCOMPARE(writeFile(QStringLiteral("growing.mp3"), after), path);
            }));
        QVERIFY2(uploaded.has_value(), errorText(uploaded).constData());
        QVERIFY(changed);
        QCOMPARE(uploaded->file.size, after.size());
        QCOMPARE(m_env.drive->item(uploaded->file.id)->content, after);
        // The change forces a second session that sends the new content whole, and only one file
        // results.
        QCOMPARE(m_env.drive->uploads().sessionsOpened(), 2);
        QCOMPARE(listing().size(), 1);
    }

    // An upload that gives up after a cut leaves nothing in the folder; a later one succeeds.
    void aCutUploadLeavesNoFile() {
        const QByteArray source = noise(2 * chunk, 7);
        const QString path = writeFile(QStringLiteral("cut.mp3"), source);
        // The cut is armed before the upload and keeps half a chunk, 131072 bytes, of the next
        // chunk.
        m_env.drive->uploads().cutNextChunk(chunk / 2);
        // With zero allowed failures, the first cut ends the upload with an error.
        GDriveImpl impatient = gateway(0);
        const auto failed =
            awaitTask(impatient.uploadAudioFile(request(path, QStringLiteral("cut.mp3"))));
        QVERIFY(!failed.has_value());
        QVERIFY(listing().isEmpty());
        // The abandoned upload leaves no partial file under its name.
        QVERIFY(m_env.drive->itemsNamed(QStringLiteral("cut.mp3")).isEmpty());

        // The cut was spent by the failed attempt, so a gateway with the default retry count
        // uploads the file intact.
        GDriveImpl drive = gateway();
        const auto uploaded =
            awaitTask(drive.uploadAudioFile(request(path, QStringLiteral("cut.mp3"))));
        QVERIFY2(uploaded.has_value(), errorText(uploaded).constData());
        QCOMPARE(m_env.drive->item(uploaded->file.id)->content, source);
        QCOMPARE(listing().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDriveUpload)
#include "tst_drive_upload.moc"
