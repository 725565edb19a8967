/*
 * Tests AppConfig::fromFile, which reads an INI-style configuration file into typed fields, keeps
 * a field's default when its value is absent or unusable, and logs a warning when it rejects a
 * value or the file. The helper configFrom writes the given bytes to a temporary file, routes Qt
 * warning messages into a list while fromFile runs, and returns the config with those warnings.
 * The slots check a full well-formed file, one bad value per row, serialized values, and an
 * oversized or absent file, comparing fields against a default-constructed AppConfig.
 */
#include "zelto_player/core/config/app_config.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Filled by captureWarning; configFrom clears it before each read and copies it into its result.
QStringList capturedWarnings;

// Only warnings are kept, so other output from fromFile does not change the counts the tests
// check; messages of other types are dropped.
void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        capturedWarnings << message;
}

// The configuration read from a file with this text, and the warnings reading it gave.
std::pair<AppConfig, QStringList> configFrom(const QByteArray& text) {
    // The directory and the file are removed when configFrom returns, after fromFile has read
    // them.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("zeltomusic.conf")));
    // A failed or short write would test a different text than given, so the test stops instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write the configuration file");
    file.close();
    capturedWarnings.clear();
    // The handler is installed only around fromFile, and restoring the previous one sends later
    // messages where they went before.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    AppConfig config = AppConfig::fromFile(file.fileName());
    qInstallMessageHandler(previous);
    return {std::move(config), capturedWarnings};
}
} // namespace

class TestAppConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The form the README shows, with quotes and comments as QSettings wrote and read them.
    void theFileUsersWriteIsRead() {
        // Expects no warnings and these values: surrounding quotes removed with \" decoded and a
        // quoted ';' kept, the ';' comment after 120 ignored, spaces around '=' accepted, lines
        // starting with ';' or '#' skipped, and probeAddresses split at the comma with spaces
        // trimmed.
        const auto [config, warnings] = configFrom("\xef\xbb\xbf"
                                                   R"([firebase]
apiKey=AIza-key
projectId = "demo-zelto"
; identityToolkitBase=https://identitytoolkit.googleapis.com
firestoreBase=http://127.0.0.1:8080

[google]
clientId=123.apps.googleusercontent.com
clientSecret="se;cret \"quoted\""
consentTimeoutSeconds=120 ; two minutes

[drive]
offlineCacheMB=0

[desktop]
trackNotifications=false

[youtube]
# a comment of the other kind
ytDlpPath=/usr/local/bin/yt-dlp
watchPrefix=https://www.youtube.com/watch?v=

[network]
probeAddresses=127.0.0.1:53, [::1]:853
probeIntervalMs=2500
)");
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        QCOMPARE(config.firebaseApiKey, QStringLiteral("AIza-key"));
        QCOMPARE(config.firebaseProjectId, QStringLiteral("demo-zelto"));
        // Its line is commented out, so this holds only if the value without that line equals this
        // URL.
        QCOMPARE(config.identityToolkitBase,
                 QUrl(QStringLiteral("https://identitytoolkit.googleapis.com")));
        QCOMPARE(config.firestoreBase, QUrl(QStringLiteral("http://127.0.0.1:8080")));
        QCOMPARE(config.googleClientSecret, QStringLiteral("se;cret \"quoted\""));
        QCOMPARE(config.consentTimeoutSeconds, 120);
        QCOMPARE(config.driveOfflineCacheMB, 0);
        QCOMPARE(config.trackNotifications, false);
        QCOMPARE(config.ytDlpPath, QStringLiteral("/usr/local/bin/yt-dlp"));
        QCOMPARE(config.probeAddresses,
                 (QStringList{QStringLiteral("127.0.0.1:53"), QStringLiteral("[::1]:853")}));
        QCOMPARE(config.probeIntervalMs, 2500);
        // No probeTimeoutMs line is given, so the field keeps the default-constructed value.
        QCOMPARE(config.probeTimeoutMs, AppConfig().probeTimeoutMs);
    }

    // A value its key cannot take keeps the default; the warning names the key, never the
    // value (which may be a secret pasted into the wrong line).
    void invalidValuesKeepTheirDefaults_data() {
        // Each row sets one key to a value it cannot take: a non-number, zero, a negative, a
        // number past int range, relative or hostless URLs, a file: URL, a relative prefix, a
        // non-boolean flag and a probe address without a port.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("interval in words") << QByteArray("[network]\nprobeIntervalMs=abcSECRET")
                                           << QStringLiteral("network/probeIntervalMs");
        QTest::newRow("interval of no time") << QByteArray("[network]\nprobeIntervalMs=0")
                                             << QStringLiteral("network/probeIntervalMs");
        QTest::newRow("negative consent limit") << QByteArray("[google]\nconsentTimeoutSeconds=-5")
                                                << QStringLiteral("google/consentTimeoutSeconds");
        QTest::newRow("cache beyond int") << QByteArray("[drive]\nofflineCacheMB=99999999999")
                                          << QStringLiteral("drive/offlineCacheMB");
        QTest::newRow("relative service base") << QByteArray("[firebase]\nfirestoreBase=/v1/SECRET")
                                               << QStringLiteral("firebase/firestoreBase");
        QTest::newRow("base without host") << QByteArray("[google]\ntokenEndpoint=https:SECRET")
                                           << QStringLiteral("google/tokenEndpoint");
        QTest::newRow("other scheme") << QByteArray("[lyrics]\nlrclibBase=file:///etc/SECRET")
                                      << QStringLiteral("lyrics/lrclibBase");
        QTest::newRow("relative prefix") << QByteArray("[youtube]\nthumbnailPrefix=vi/SECRET")
                                         << QStringLiteral("youtube/thumbnailPrefix");
        QTest::newRow("flag in words") << QByteArray("[desktop]\ntrackNotifications=SECRET")
                                       << QStringLiteral("desktop/trackNotifications");
        // The first address is valid, yet the default list is expected, so one bad entry rejects
        // the whole list.
        QTest::newRow("probe without port")
            << QByteArray("[network]\nprobeAddresses=127.0.0.1:53, SECRET")
            << QStringLiteral("network/probeAddresses");
    }

    void invalidValuesKeepTheirDefaults() {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        const auto [config, warnings] = configFrom(text);
        // Every row compares all these fields with the defaults, so a bad value must leave the
        // other keys untouched too, and exactly one warning naming the key is expected.
        const AppConfig defaults;
        QCOMPARE(config.probeIntervalMs, defaults.probeIntervalMs);
        QCOMPARE(config.consentTimeoutSeconds, defaults.consentTimeoutSeconds);
        QCOMPARE(config.driveOfflineCacheMB, defaults.driveOfflineCacheMB);
        QCOMPARE(config.firestoreBase, defaults.firestoreBase);
        QCOMPARE(config.googleTokenEndpoint, defaults.googleTokenEndpoint);
        QCOMPARE(config.lrclibBase, defaults.lrclibBase);
        QCOMPARE(config.youtubeThumbnailPrefix, defaults.youtubeThumbnailPrefix);
        QCOMPARE(config.trackNotifications, defaults.trackNotifications);
        QCOMPARE(config.probeAddresses, defaults.probeAddresses);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(key), qPrintable(warnings.first()));
        QVERIFY2(!warnings.first().contains(QStringLiteral("SECRET")),
                 qPrintable(warnings.first()));
    }

    // QSettings decodes "@Variant(...)" values into Qt's serialized types, and a few bytes of
    // them can claim gigabytes. Here such a value is plain text: a number refuses it, a text
    // keeps it as written.
    void serializedValuesStayText() {
        QByteArray text =
            "[network]\nprobeIntervalMs=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\nQByteArray"
            "List\\0\\x7f\\xff\\xff\\xff)\n[firebase]\nprojectId=@ByteArray(\\xff\\xff)\n";
        // Only the number key gives the one warning; projectId keeps its value as written,
        // backslashes included.
        const auto [config, warnings] = configFrom(text);
        QCOMPARE(config.probeIntervalMs, AppConfig().probeIntervalMs);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(config.firebaseProjectId, QStringLiteral("@ByteArray(\\xff\\xff)"));
    }

    void anOversizedOrAbsentFileGivesTheDefaults() {
        // 2 MiB of ';' after a valid line makes the file oversized; it is then ignored whole, so
        // even projectId stays empty, with one warning.
        const auto [config, warnings] =
            configFrom("[firebase]\nprojectId=p\n" + QByteArray(2 * 1024 * 1024, ';'));
        QVERIFY(config.firebaseProjectId.isEmpty());
        QCOMPARE(warnings.size(), 1);
        // Called outside configFrom, so warnings for the missing file are not captured; only the
        // default empty projectId is checked.
        QVERIFY(AppConfig::fromFile(QStringLiteral("/nonexistent/zeltomusic.conf"))
                    .firebaseProjectId.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
