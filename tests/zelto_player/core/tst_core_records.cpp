/*
 * Tests the core's plain records: the track metadata model's equality, hashing and JSON form, the
 * minutes:seconds duration formatter, the text of the enums, and the failure types with their
 * messages and the Result alias. The helper track() builds one fixed track and varies only
 * duration and rating, so each check isolates the field under test.
 */
#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/core/error/failures.h"
#include "zelto_player/core/utils/duration_formatter.h"

#include <QTest>

#include <unordered_set>

using namespace std::chrono_literals;

namespace {
// Fields go in declaration order: title, composer, size, format, source, duration, playable URL,
// album art URL, rating; the title holds quotes to test JSON escaping.
ZeltoMusicMetaDataModel track(ZeltoMusicMetaDataModel::Duration duration = 215s,
                              qint64 rating = 0) {
    return {QStringLiteral("Song \"One\""),
            QStringLiteral("unknown"),
            0,
            QStringLiteral(".mp3"),
            ZeltoMusicSource::gDrive,
            duration,
            QStringLiteral("https://example.test/a"),
            QStringLiteral("https://example.test/a.png"),
            rating};
}
} // namespace

class TestCoreRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trackEqualityAndHash() {
        QCOMPARE(track(), track());
        QCOMPARE(qHash(track()), qHash(track()));
        // Rating and duration both take part in equality.
        QVERIFY(track() != track(215s, 1));
        QVERIFY(track() != track(216s));
        // unordered_set needs a std::hash for the model; the two equal tracks collapse into one
        // entry, leaving 2.
        const std::unordered_set<ZeltoMusicMetaDataModel> set{track(), track(), track(216s)};
        QCOMPARE(set.size(), size_t(2));
    }

    void toJsonKeepsKeyOrderAndWholeMilliseconds_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QByteArray>("durationText");
        // Duration is written as a quoted string of whole milliseconds: 1'999'900 µs is 1999.9 ms
        // and becomes "1999", truncated, not rounded.
        QTest::newRow("3 min 35 s") << qint64(215'000'000) << QByteArray("\"215000\"");
        QTest::newRow("1.9999 s drops the fraction") << qint64(1'999'900) << QByteArray("\"1999\"");
        QTest::newRow("zero") << qint64(0) << QByteArray("\"0\"");
    }
    void toJsonKeepsKeyOrderAndWholeMilliseconds() {
        QFETCH(qint64, micros);
        QFETCH(QByteArray, durationText);
        const QByteArray json = track(std::chrono::microseconds(micros)).toJson().toCompactJson();
        // Keys come in a fixed, non-alphabetical order, and source is the bare value name, without
        // the ZeltoMusicSource prefix that toString gives.
        QCOMPARE(json, "{\"title\":\"Song \\\"One\\\"\",\"composer\":\"unknown\",\"size\":0,"
                       "\"format\":\".mp3\",\"duration\":" +
                           durationText +
                           ",\"playableUrl\":\"https://example.test/a\","
                           "\"albumArtUrl\":\"https://example.test/a.png\",\"rating\":0,"
                           "\"source\":\"gDrive\"}");
    }

    void formatedTime_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // Minutes are total seconds divided by 60 with no hour part, both fields padded to two
        // digits: 3725 s is 62 min 5 s, giving 62:05, and 6000 s gives 100:00 with three minute
        // digits.
        QTest::newRow("0") << qint64(0) << QStringLiteral("00:00");
        QTest::newRow("65") << qint64(65) << QStringLiteral("01:05");
        QTest::newRow("599") << qint64(599) << QStringLiteral("09:59");
        QTest::newRow("3605 never carries into hours") << qint64(3605) << QStringLiteral("60:05");
        QTest::newRow("3725") << qint64(3725) << QStringLiteral("62:05");
        QTest::newRow("6000") << qint64(6000) << QStringLiteral("100:00");
    }
    void formatedTime() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(::formatedTime(seconds), text);
    }

    void enumsPrintAsEnumDotValue() {
        // toString prefixes the enum's type name and a dot.
        QCOMPARE(toString(ZeltoMusicSource::gDrive), QStringLiteral("ZeltoMusicSource.gDrive"));
        QCOMPARE(toString(ZeltoMusicSource::local), QStringLiteral("ZeltoMusicSource.local"));
        QCOMPARE(toString(ZeltoPlayerState::completed),
                 QStringLiteral("ZeltoPlayerState.completed"));
        QCOMPARE(toString(ZeltoPlayerState::unknown), QStringLiteral("ZeltoPlayerState.unknown"));
        QCOMPARE(toString(ZeltoAudioOnComplete::shuffle),
                 QStringLiteral("ZeltoAudioOnComplete.shuffle"));
    }

    void onlyTwoFailuresCarryAMessage() {
        // Only AudioPlayFailure carries its own text and YTStreamLinkLoadFailure a fixed one;
        // YtSearchFailure gives an empty string.
        QCOMPARE(failureMessage(AudioPlayFailure{QStringLiteral("unable to play music: x")}),
                 QStringLiteral("unable to play music: x"));
        QCOMPARE(failureMessage(YTStreamLinkLoadFailure{}), QStringLiteral("unable to play audio"));
        QCOMPARE(failureMessage(YtSearchFailure{}), QString());
        // Result is an expected-style type whose error holds a Failures variant, checked here with
        // holds_alternative.
        const Result<int, Failures> failed = std::unexpected(Failures(YtSearchFailure{}));
        QVERIFY(!failed.has_value());
        QVERIFY(std::holds_alternative<YtSearchFailure>(failed.error()));
    }
};

QTEST_GUILESS_MAIN(TestCoreRecords)
#include "tst_core_records.moc"
