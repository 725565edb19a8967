/*
 * Tests three parsers of release-related text. The first reads the yt-dlp digest from a
 * sha256sum-style checksum list. The second dearmors the publisher key embedded as a Qt resource,
 * and gpg confirms that key's fingerprint. The third decides whether an error line from yt-dlp
 * points to an outdated extractor. Each is driven by data rows and compared with a fixed answer.
 */
#include "platform/extractor/armored_key.h"
#include "platform/extractor/outdated_extractor_signs.h"
#include "platform/extractor/sha256_sums.h"

#include "support/qcoro_test.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {
// Two different 64-digit lowercase hex digests. kOther sits on the neighbouring lines so that a
// wrong line would give a wrong answer.
const QByteArray kDigest = QByteArray(32, '\xab').toHex();
const QByteArray kOther = QByteArray(32, '\x01').toHex();
} // namespace

class TestReleaseTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A valid entry must name exactly yt-dlp. The rows accept text and binary ('*') markers, CRLF
    // line ends and an uppercase digest, and they reject 62 digits, non-hex text and empty input.
    void checksumLines_data() {
        QTest::addColumn<QByteArray>("sums");
        QTest::addColumn<QByteArray>("expected"); // empty: no entry

        QTest::newRow("sha256sum text mode, among other files")
            << QByteArray(kOther + "  yt-dlp.exe\n" + kDigest + "  yt-dlp\n" + kOther +
                          "  yt-dlp_linux\n")
            << kDigest;
        QTest::newRow("binary mode and CRLF")
            << QByteArray(kDigest.toUpper() + " *yt-dlp\r\n") << kDigest;
        QTest::newRow("only longer names")
            << QByteArray(kDigest + "  yt-dlp.tar.gz\n") << QByteArray();
        QTest::newRow("short digest")
            << QByteArray(kDigest.left(62) + "  yt-dlp\n") << QByteArray();
        QTest::newRow("not hex") << QByteArray(QByteArray(64, 'z') + "  yt-dlp\n") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void checksumLines() {
        QFETCH(QByteArray, sums);
        QFETCH(QByteArray, expected);
        // Every case without a valid entry fails with the same message, which names the file.
        const Outcome<Sha256Digest> digest = Sha256Sums::digestFor(sums, QStringLiteral("yt-dlp"));
        if (expected.isEmpty()) {
            QVERIFY(!digest);
            QCOMPARE(digest.error().message,
                     QStringLiteral("the release's checksum list has no valid entry for yt-dlp."));
        } else {
            QVERIFY2(digest, errorText(digest).constData());
            QCOMPARE(digest->hex, expected);
        }
    }

    // The key that ships in the library is the publisher's, whole.
    void embeddedKeyIsThePublishers() {
        // The key is read from the same Qt resource path the library embeds.
        QFile resource(QStringLiteral(":/platform/extractor/yt-dlp-release-signing.asc"));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        const QByteArray armored = resource.readAll();
        const Outcome<QByteArray> packets = ArmoredKey::dearmor(armored);
        QVERIFY2(packets, errorText(packets).constData());
        QProcess gpg;
        // With --with-colons, gpg --show-keys prints an "fpr" record for the packets it reads on
        // standard input. The fingerprint is that record's tenth field, which the test looks for.
        gpg.start(QStringLiteral("gpg"),
                  {QStringLiteral("--batch"), QStringLiteral("--with-colons"),
                   QStringLiteral("--show-keys")});
        gpg.write(*packets);
        gpg.closeWriteChannel();
        QVERIFY(gpg.waitForFinished(30000));
        QVERIFY2(gpg.readAllStandardOutput().contains(
                     "fpr:::::::::AC0CBBE6848D6A873464AF4E57CF65933B5A7581:"),
                 gpg.readAllStandardError().constData());

        // A changed character fails the armor's checksum.
        QByteArray damaged = armored;
        // Ten bytes past the blank line that ends the armor headers falls inside the base64 body.
        // Swapping between 'A' and 'B' keeps the text valid base64, so only the armor's checksum
        // can reject it.
        const qsizetype body = damaged.indexOf("\n\n") + 10;
        damaged[body] = damaged[body] == 'A' ? 'B' : 'A';
        const Outcome<QByteArray> refused = ArmoredKey::dearmor(damaged);
        QVERIFY(!refused);
        QVERIFY2(refused.error().message.contains(QStringLiteral("checksum")),
                 errorText(refused).constData());
    }

    // Separates errors that point to an outdated extractor from those that do not. The outdated
    // ones are the bug-report hint, a failed extraction pattern, and both the older and newer
    // n-signature wording. The others are a private video, a bot check and no network.
    void outdatedExtractorSigns_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("outdated");
        // Unexpected extractor errors end with yt-dlp's bug report hint (two spaces before -U).
        QTest::newRow("bug report hint")
            << QStringLiteral("ERROR: [youtube] dQw4w9WgXcQ: Failed to extract any player "
                              "response; please report this issue on  "
                              "https://github.com/yt-dlp/yt-dlp/issues?q= , filling out the "
                              "appropriate issue template. Confirm you are on the latest version "
                              "using  yt-dlp -U")
            << true;
        QTest::newRow("regex no longer matches")
            << QStringLiteral("ERROR: [youtube:search] lofi: Unable to extract yt initial data")
            << true;
        QTest::newRow("old nsig wording")
            << QStringLiteral("WARNING: [youtube] abc: nsig extraction failed: You may experience "
                              "throttling for some formats")
            << true;
        QTest::newRow("challenge solving")
            << QStringLiteral("WARNING: [youtube] abc: n challenge solving failed: Some formats "
                              "may be missing.")
            << true;
        QTest::newRow("private video")
            << QStringLiteral("ERROR: [youtube] abc: Private video. Sign in if you've been "
                              "granted access to this video")
            << false;
        QTest::newRow("bot check")
            << QStringLiteral("ERROR: [youtube] abc: Sign in to confirm you're not a bot. Use "
                              "--cookies-from-browser or --cookies for the authentication.")
            << false;
        QTest::newRow("offline")
            << QStringLiteral("ERROR: [youtube] abc: Unable to download API page: <urlopen "
                              "error [Errno -3] Temporary failure in name resolution>")
            << false;
    }

    void outdatedExtractorSigns() {
        QFETCH(QString, error);
        QFETCH(bool, outdated);
        // matches takes one error line and returns whether it looks like an outdated extractor.
        QCOMPARE(OutdatedExtractorSigns::matches(error), outdated);
    }
};

QTEST_GUILESS_MAIN(TestReleaseTexts)
#include "tst_release_texts.moc"
