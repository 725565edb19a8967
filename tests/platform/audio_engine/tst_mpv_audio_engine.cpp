/*
 * Runs the mpv-backed audio engine end to end against real media: WAV tones written to a temporary
 * folder at start, a loopback HTTP server that serves the short tone and, in one test, a slowly
 * fed huge stream, and broken files and addresses. Each test builds its own engine, watches
 * positionChanged, trackCompleted and trackFailed through QSignalSpy, and awaits the duration()
 * task with awaitTask. The files, server and routes are set up once in initTestCase and shared by
 * every test. Every engine uses the null audio output except in the test that passes an unusable
 * one.
 */
#include "platform/audio_engine/mpv_audio_engine.h"
#include "platform/audio_engine/wav_fixture.h"
#include "support/loopback_http_server.h"
#include "support/playback/broken_audio.h"
#include "support/qcoro_test.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

class TestMpvAudioEngine : public QObject {
    Q_OBJECT

private:
    // Holds the tone files for the whole run; QTemporaryDir deletes it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_short; // 0.8 s
    QString m_long;  // 3 s
    LoopbackHttpServer m_server;
    // The /tone.wav route reads this member on each request through its captured this, so it must
    // outlive the server's handling.
    QByteArray m_shortBytes;

    std::unique_ptr<MpvAudioEngine> makeEngine() {
        return std::make_unique<MpvAudioEngine>(MpvAudioEngine::Options{.nullAudioOutput = true});
    }
    // A local file with no request headers.
    static MediaRequest fileRequest(const QString& path) { return {QUrl::fromLocalFile(path), {}}; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // writeTone returns an empty path when the file cannot be written, which the check below
        // catches.
        m_short = WavFixture::writeTone(m_dir.path(), QStringLiteral("short.wav"), 800ms);
        m_long = WavFixture::writeTone(m_dir.path(), QStringLiteral("long.wav"), 3000ms);
        QVERIFY(!m_short.isEmpty() && !m_long.isEmpty());
        m_shortBytes = WavFixture::tone(800ms);
        m_server.route("GET", "/tone.wav", [this](const HttpRequest& request) {
            return HttpResponse::bytes(request, m_shortBytes, "audio/wav");
        });
        // Routes are registered before listening, so no request can arrive before its handler
        // exists.
        QVERIFY(m_server.listen());
    }

    // From disk: the length after load, positions a few times a second, one end of track.
    void playsFileToOneEnd() {
        auto engine = makeEngine();
        QSignalSpy positions(engine.get(), &AudioEngine::positionChanged);
        QSignalSpy ends(engine.get(), &AudioEngine::trackCompleted);
        // play answers at once whether it accepted the source; the state is already playing on
        // return, before any audio is decoded.
        QVERIFY2(engine->play(fileRequest(m_short)), "play refused");
        QCOMPARE(engine->state(), AudioEngineState::playing);

        const auto length = awaitTask(engine->duration());
        QVERIFY(length.has_value());
        // The duration is in microseconds: 8000 Hz for 800 ms gives 6400 samples, exactly 800000
        // µs, and 20000 µs of slack allows for the decoder's rounding.
        QVERIFY(qAbs(length->count() - 800000) < 20000);

        QVERIFY(ends.wait(5000));
        // The end signal's first argument is the id of the player that finished.
        QCOMPARE(ends.first().first().toString(), engine->playerId());
        QCOMPARE(engine->state(), AudioEngineState::completed);
        // 200 ms apart over 0.8 s: a slider's rate, never one per decoded frame.
        QVERIFY2(positions.size() >= 2 && positions.size() <= 6,
                 QByteArray::number(positions.size()).constData());
        // Positions are whole milliseconds and must rise strictly from one signal to the next.
        for (qsizetype i = 1; i < positions.size(); ++i)
            QVERIFY(positions[i].first().toLongLong() > positions[i - 1].first().toLongLong());
        // A further 300 ms catches a second end signal, should one follow the first.
        QTest::qWait(300);
        QCOMPARE(ends.size(), 1);
    }

    // From the loopback server, with the request's headers sent as headers, not in the address.
    void playsHttpWithHeaders() {
        auto engine = makeEngine();
        QSignalSpy ends(engine.get(), &AudioEngine::trackCompleted);
        const MediaRequest request{m_server.url(QStringLiteral("/tone.wav")),
                                   {{"Authorization", "Bearer test-token"}}};
        QVERIFY2(engine->play(request), "play refused");
        const auto length = awaitTask(engine->duration());
        QVERIFY(length.has_value());
        QVERIFY(ends.wait(5000));
        const auto seen = m_server.requestsTo("/tone.wav");
        QVERIFY(!seen.isEmpty());
        // The header is looked up in lower case, and an empty query proves the token was not moved
        // into the address.
        QCOMPARE(seen.first().header("authorization"), QByteArray("Bearer test-token"));
        QVERIFY(seen.first().query.isEmpty());
    }

    // A value holding CR LF would close the header line and start a new header, so play must
    // refuse the request outright and leave the engine stopped.
    void refusesHeaderInjection() {
        auto engine = makeEngine();
        const MediaRequest request{m_server.url(QStringLiteral("/tone.wav")),
                                   {{"X-Test", "a\r\nX-Other: b"}}};
        QVERIFY(!engine->play(request));
        QCOMPARE(engine->state(), AudioEngineState::stopped);
    }

    // A long network track is read ahead a few megabytes, not held in memory whole.
    void readAheadOfAStreamIsBounded() {
        constexpr quint32 declaredBytes = 200u << 20; // nearly 3 h of the tone's format
        // Shared so the route handler, each socket's topUp closure and the test body read one
        // counter that outlives the handler call.
        const auto sent = std::make_shared<qint64>(0);
        m_server.routeRaw(
            "GET", "/long-stream.wav", [sent](const HttpRequest&, QTcpSocket* socket) {
                // The response declares the full size, 44 header bytes plus 200 MiB of samples, so
                // the engine sees a finite but very long file.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: " +
                              QByteArray::number(44 + declaredBytes) + "\r\n\r\n" +
                              WavFixture::header(declaredBytes));
                // Silence, written only as fast as the reader drains the socket.
                const auto topUp = [socket, sent] {
                    const QByteArray chunk(64 * 1024, '\0');
                    // Writes only while less than one 64 KiB chunk is still queued, so the socket
                    // never holds much more than two chunks unsent, and it stops once the declared
                    // size has been sent.
                    while (socket->bytesToWrite() < chunk.size() && *sent < declaredBytes) {
                        socket->write(chunk);
                        *sent += chunk.size();
                    }
                };
                // bytesWritten fires as queued data leaves the socket, running topUp again; using
                // the socket as context drops the connection when the socket goes.
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
                // The first call fills the socket; after that only the reader's pace drives
                // further writes.
                topUp();
            });
        auto engine = makeEngine();
        QVERIFY(engine->play({m_server.url(QStringLiteral("/long-stream.wav")), {}}));
        QTRY_VERIFY_WITH_TIMEOUT(engine->state() == AudioEngineState::playing && *sent > 0, 5000);
        // In 2.5 s the tone plays only 16000 bytes a second, about 40 KB, so nearly everything
        // sent is read-ahead.
        QTest::qWait(2500);
        // The read-ahead limit plus what the kernel's socket buffers can hold on loopback.
        QVERIFY2(*sent < (32 << 20), QByteArray::number(*sent).constData());
    }

    void pausesResumesAndSeeks() {
        auto engine = makeEngine();
        QSignalSpy positions(engine.get(), &AudioEngine::positionChanged);
        QSignalSpy ends(engine.get(), &AudioEngine::trackCompleted);
        QVERIFY(engine->play(fileRequest(m_long)));
        // A first position proves playback has begun before it is paused.
        QVERIFY(positions.wait(3000));

        engine->pause();
        QCOMPARE(engine->state(), AudioEngineState::paused);
        // Positions already queued before the pause arrive during these 150 ms and are cleared, so
        // the next 600 ms count only signals sent while paused.
        QTest::qWait(150);
        positions.clear();
        QTest::qWait(600);
        QCOMPARE(positions.size(), 0);

        // Paused, a seek still moves the position the views show.
        engine->seek(2000ms);
        QVERIFY(positions.wait(3000));
        engine->resume();
        QCOMPARE(engine->state(), AudioEngineState::playing);
        QVERIFY(positions.wait(3000));
        // The first position since the clear is the one the paused seek produced, so it must
        // already be near 2000 ms; 100 ms of slack is allowed.
        QVERIFY2(positions.first().first().toLongLong() >= 1900,
                 QByteArray::number(positions.first().first().toLongLong()).constData());
        // About 1 s of the 3 s tone is left after the seek, well inside the 3 s wait.
        QVERIFY(ends.wait(3000));
    }

    // A new source plays even when the last one was left paused; headers do not carry over.
    void playAfterPausePlaysWithFreshHeaders() {
        auto engine = makeEngine();
        QSignalSpy positions(engine.get(), &AudioEngine::positionChanged);
        QVERIFY(engine->play({m_server.url(QStringLiteral("/tone.wav")), {{"X-Secret", "one"}}}));
        QVERIFY(positions.wait(3000));
        engine->pause();
        // Counting requests before the second play lets the check below find the new fetch among
        // them.
        const qsizetype before = m_server.requestsTo("/tone.wav").size();
        QVERIFY(engine->play({m_server.url(QStringLiteral("/tone.wav")), {}}));
        positions.clear();
        QVERIFY(positions.wait(3000));
        QCOMPARE(engine->state(), AudioEngineState::playing);
        const auto seen = m_server.requestsTo("/tone.wav");
        QVERIFY(seen.size() > before);
        // The newest request must lack the header the first play sent.
        QVERIFY(seen.last().header("x-secret").isEmpty());
    }

    // A replaced track and a stopped track never report an end.
    void replacementAndStopGiveNoEnd() {
        auto engine = makeEngine();
        QSignalSpy ends(engine.get(), &AudioEngine::trackCompleted);
        QSignalSpy positions(engine.get(), &AudioEngine::positionChanged);
        QVERIFY(engine->play(fileRequest(m_long)));
        QVERIFY(positions.wait(3000));
        // The long track is replaced mid-play; exactly one end must follow, and the extra 300 ms
        // shows no second one arrives.
        QVERIFY(engine->play(fileRequest(m_short)));
        QVERIFY(ends.wait(4000));
        QTest::qWait(300);
        QCOMPARE(ends.size(), 1);

        QVERIFY(engine->play(fileRequest(m_short)));
        QVERIFY(positions.wait(3000));
        engine->stop();
        QCOMPARE(engine->state(), AudioEngineState::stopped);
        // 1200 ms is longer than the 800 ms tone, so an end would have arrived had stop not ended
        // the track silently.
        QTest::qWait(1200);
        QCOMPARE(ends.size(), 1);
    }

    // Each fails once, as a fault of the source with the reason in words, and never ends.
    void badSourcesFailWithoutAnEnd_data() {
        // kind picks how the bad source is made below; reason is the exact text the failure must
        // carry.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString unopened = QStringLiteral("the file or address could not be opened");
        const QString notAudio = QStringLiteral("the file is not audio in a known format");
        QTest::newRow("missing file") << QStringLiteral("file") << unopened;
        QTest::newRow("empty mp3") << QStringLiteral("empty") << notAudio;
        QTest::newRow("text named flac") << QStringLiteral("text") << notAudio;
        QTest::newRow("refused address") << QStringLiteral("refused") << unopened;
        QTest::newRow("not found") << QStringLiteral("404") << unopened;
    }
    void badSourcesFailWithoutAnEnd() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QUrl url;
        if (kind == QLatin1String("file")) {
            url = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("absent.wav")));
        } else if (kind == QLatin1String("empty")) {
            url = QUrl::fromLocalFile(BrokenAudio::writeEmptyMp3(m_dir.path()));
        } else if (kind == QLatin1String("text")) {
            url = QUrl::fromLocalFile(BrokenAudio::writeTextAsFlac(m_dir.path()));
        } else if (kind == QLatin1String("404")) {
            url = m_server.url(QStringLiteral("/absent.wav"));
        } else {
            // This server only finds a free local port; it is destroyed at the end of the block,
            // so by the time play runs nothing listens there and the connection is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/x.wav").arg(closed.serverPort()));
        }
        auto engine = makeEngine();
        QSignalSpy ends(engine.get(), &AudioEngine::trackCompleted);
        QSignalSpy failures(engine.get(), &AudioEngine::trackFailed);
        // Play still accepts each of these sources; the failure arrives later, after opening has
        // been tried.
        QVERIFY(engine->play({url, {}}));
        QCOMPARE(awaitTask(engine->duration()), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), AudioEngineState::stopped, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 5000);
        QCOMPARE(failures.first().at(0).toString(), engine->playerId());
        // A failure carries the player id, then the kind of fault, then the reason in words.
        QVERIFY(failures.first().at(1).value<AudioEngineFault>() == AudioEngineFault::source);
        QCOMPARE(failures.first().at(2).toString(), reason);
        // The wait catches a late second failure or a stray end signal.
        QTest::qWait(200);
        QCOMPARE(ends.size(), 0);
        QCOMPARE(failures.size(), 1);
    }

    // No sound output opens: a good file loads, then fails as a fault of the output, and so
    // does the next one; a broken file is still the source's fault.
    void withoutSoundOutputEveryTrackFails() {
        MpvAudioEngine engine(
            MpvAudioEngine::Options{.audioOutput = BrokenAudio::unusableSoundOutput()});
        QSignalSpy failures(&engine, &AudioEngine::trackFailed);
        QSignalSpy ends(&engine, &AudioEngine::trackCompleted);
        // Reduces each attempt to one string, "no failure" when play is refused or nothing fails
        // within 5 s, otherwise "output: " plus the reason, or "source", so one comparison checks
        // both the kind and the text.
        const auto faultOf = [&](const QString& path) {
            failures.clear();
            if (!engine.play(fileRequest(path)) ||
                !QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5000))
                return QStringLiteral("no failure");
            return failures.first().at(1).value<AudioEngineFault>() == AudioEngineFault::output
                       ? QStringLiteral("output: ") + failures.first().at(2).toString()
                       : QStringLiteral("source");
        };
        const QString noOutput = QStringLiteral("output: no sound device or sound server answered");
        QCOMPARE(faultOf(m_short), noOutput);
        QCOMPARE(engine.state(), AudioEngineState::stopped);
        // A broken file between two good ones is still the source's fault, and the good file after
        // it still fails on the output.
        QCOMPARE(faultOf(BrokenAudio::writeEmptyMp3(m_dir.path())), QStringLiteral("source"));
        QCOMPARE(faultOf(m_long), noOutput);
        QCOMPARE(ends.size(), 0);
    }

    void disposedEngineRefusesEverything() {
        auto engine = makeEngine();
        QVERIFY(engine->play(fileRequest(m_long)));
        // After dispose, play is refused and the other calls must leave the state disposed.
        engine->dispose();
        QCOMPARE(engine->state(), AudioEngineState::disposed);
        QVERIFY(!engine->play(fileRequest(m_short)));
        engine->resume();
        engine->seek(10ms);
        QCOMPARE(awaitTask(engine->duration()), std::nullopt);
        QCOMPARE(engine->state(), AudioEngineState::disposed);
        // Disposing twice is part of the test: the second call must return normally.
        engine->dispose();
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMpvAudioEngine)
#include "tst_mpv_audio_engine.moc"
