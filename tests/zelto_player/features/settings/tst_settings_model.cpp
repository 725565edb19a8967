/*
 * Checks the JSON form of the settings model. toJson writes every key in a fixed order, with
 * absent values as null, and fromJson restores an equal model. fromJson reads every field and
 * treats a missing or null music_folders as an empty list. It rejects malformed text, non-objects,
 * missing or non-object parts, and wrongly typed values, each with a message naming the key.
 * Byte-exact comparisons pin key order and spelling, including the hyphenated
 * always-scan-music-folder.
 */
#include "zelto_player/features/settings/data/zelto_music_settings_model.h"

#include <QTest>

namespace {
// A complete record in the exact order toJson writes, so reading and rewriting it gives the same
// bytes. Its folder list holds a null entry.
const QByteArray fullRecord =
    R"({"device":"android","cloud_settings":{"is_authenticated":true,"downloads_folder":"/d",)"
    R"("auto_cloud_sync":false},"library_settings":{"always-scan-music-folder":false,)"
    R"("music_folders":["a",null]},"youtube_settings":{"allow_longer_duration_music":true,)"
    R"("keep_original_audio":true}})";
} // namespace

class TestSettingsModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesKeysInOrderWithAbsentValuesAsNull() {
        ZeltoMusicSettingsModel settings;
        settings.cloudSettings.isAuthenticated = true;
        // List order and null entries are kept as given, neither sorted nor dropped.
        settings.librarySettings.musicFolders = {QStringLiteral("b"), std::nullopt,
                                                 QStringLiteral("a")};
        settings.youtubeSettings.allowLongerDurationMusic = false;
        // Fields left unset in the default model appear as null rather than being left out.
        QCOMPARE(settings.toJson().toCompactJson(),
                 QByteArray(R"({"device":null,"cloud_settings":{"is_authenticated":true,)"
                            R"("downloads_folder":null,"auto_cloud_sync":null},)"
                            R"("library_settings":{"always-scan-music-folder":null,)"
                            R"("music_folders":["b",null,"a"]},)"
                            R"("youtube_settings":{"allow_longer_duration_music":false,)"
                            R"("keep_original_audio":null}})"));
        // Reading the written text back gives a model equal to the original, including the null
        // list entry.
        QCOMPARE(ZeltoMusicSettingsModel::fromJson(settings.toJson().toCompactJson()).value(),
                 settings);
    }

    void readsEveryField() {
        const auto settings = ZeltoMusicSettingsModel::fromJson(fullRecord);
        QVERIFY(settings.has_value());
        QCOMPARE(settings->device, QStringLiteral("android"));
        // CloudSettings is given in the order: authenticated, downloads folder, auto sync.
        QCOMPARE(settings->cloudSettings, (CloudSettings{true, QStringLiteral("/d"), false}));
        QCOMPARE(settings->librarySettings,
                 (LibrarySettings{false, {QStringLiteral("a"), std::nullopt}}));
        QCOMPARE(settings->youtubeSettings.allowLongerDurationMusic, true);
        QCOMPARE(settings->youtubeSettings.keepOriginalAudio, true);
        QCOMPARE(settings->toJson().toCompactJson(), fullRecord);
    }

    void missingOrNullFoldersReadAsEmpty_data() {
        QTest::addColumn<QByteArray>("library");
        QTest::newRow("missing") << QByteArray("{}");
        QTest::newRow("null") << QByteArray(R"({"music_folders":null})");
    }
    void missingOrNullFoldersReadAsEmpty() {
        QFETCH(QByteArray, library);
        // Each part is present but empty, so every scalar reads as absent and only the folder list
        // differs between rows.
        const QByteArray text =
            R"({"cloud_settings":{},"library_settings":)" + library + R"(,"youtube_settings":{}})";
        const auto settings = ZeltoMusicSettingsModel::fromJson(text);
        QVERIFY(settings.has_value());
        QVERIFY(settings->librarySettings.musicFolders.isEmpty());
        QCOMPARE(settings->device, std::nullopt);
        QVERIFY(
            settings->librarySettings.toJson().toCompactJson().contains(R"("music_folders":[])"));
    }

    void rejectsWrongShapes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        // Each row changes one piece of the otherwise valid full record, so only that one shape
        // error is tested.
        const auto withPart = [](const char* from, const char* to) {
            return QByteArray(fullRecord).replace(from, to);
        };
        // Truncated text fails to parse before any shape checks run.
        QTest::newRow("not json") << QByteArray("{\"device\":") << QStringLiteral("not valid JSON");
        QTest::newRow("not an object") << QByteArray("[]") << QStringLiteral("not a JSON object");
        // Renaming the key removes the part while the text stays valid JSON.
        QTest::newRow("part missing") << withPart("\"youtube_settings\"", "\"other\"")
                                      << QStringLiteral("\"youtube_settings\" is missing");
        QTest::newRow("part not object")
            << withPart(R"("cloud_settings":{)", R"("cloud_settings":1,"x":{)")
            << QStringLiteral("\"cloud_settings\" is not an object");
        // null is reported as "not an object", not as a missing part.
        QTest::newRow("part null")
            << withPart(R"("library_settings":{)", R"("library_settings":null,"x":{)")
            << QStringLiteral("\"library_settings\" is not an object");
        // A scalar must have its field's JSON type, so the quoted "true" is rejected rather than
        // converted.
        QTest::newRow("flag as text")
            << withPart(R"("is_authenticated":true)", R"("is_authenticated":"true")")
            << QStringLiteral("\"is_authenticated\"");
        QTest::newRow("folder as number")
            << withPart(R"("downloads_folder":"/d")", R"("downloads_folder":3)")
            << QStringLiteral("\"downloads_folder\"");
        QTest::newRow("device as flag") << withPart(R"("device":"android")", R"("device":true)")
                                        << QStringLiteral("\"device\"");
        // A single string in place of the list is rejected, and so is a list entry that is neither
        // text nor null.
        QTest::newRow("folders not a list")
            << withPart(R"(["a",null])", R"("a")") << QStringLiteral("\"music_folders\"");
        QTest::newRow("folder entry not text")
            << withPart(R"(["a",null])", R"(["a",2])") << QStringLiteral("\"music_folders\"");
    }
    void rejectsWrongShapes() {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        const auto settings = ZeltoMusicSettingsModel::fromJson(text);
        QVERIFY(!settings.has_value());
        // The message is also passed as the failure text, so a mismatch shows what was actually
        // reported.
        QVERIFY2(settings.error().message.contains(reason),
                 settings.error().message.toUtf8().constData());
    }
};

QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_settings_model.moc"
