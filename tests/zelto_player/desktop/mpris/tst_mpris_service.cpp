/*
 * Drives the real playback stack through the MPRIS D-Bus interfaces from outside. The gdbus and
 * playerctl command-line clients run as child processes, and a BusWatcher on a second bus
 * connection records PropertiesChanged and Seeked. Each test gets a fresh PlayerStack and
 * MprisService in init, published with desktop callbacks that count Raise and Quit, draw covers
 * and accept only YouTube addresses; cleanup tears them down, watcher first. Tone files written
 * once in initTestCase give tracks of known length, so lengths and positions can be checked in the
 * microseconds MPRIS uses.
 */
#include "platform/audio_engine/wav_fixture.h"
#include "support/playback/broken_audio.h"
#include "support/playback/fake_track_source.h"
#include "support/playback/player_stack.h"
#include "zelto_player/desktop/mpris/mpris_metadata.h"
#include "zelto_player/desktop/mpris/mpris_service.h"

#include <QDBusConnection>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Lets the play-mode enum be a QTest data column.
Q_DECLARE_METATYPE(ZeltoAudioOnComplete)

using namespace std::chrono_literals;

namespace {

// The object path and interface names fixed by the MPRIS specification.
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

struct ClientRun {
    // -1 with empty output is what a client that did not finish within the wait reports.
    int exitCode = -1;
    QString out;
    QString err;
};

// A client program as a separate process; the event loop keeps turning meanwhile, as the
// service it calls lives in this process.
ClientRun runClient(const QString& program, const QStringList& arguments) {
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(program, arguments);
    // A client that hangs is abandoned after 15 seconds and reported as the default ClientRun.
    if (!finished.wait(15000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

ClientRun gdbus(const QStringList& arguments) {
    return runClient(QStringLiteral("gdbus"), arguments);
}

// playerctl, the command-line client most users script their media keys with.
ClientRun playerctl(const QStringList& arguments) {
    // Limits playerctl to this player, so any other player on the bus is ignored.
    return runClient(QStringLiteral("playerctl"),
                     QStringList{QStringLiteral("--player=zeltomusic")} + arguments);
}

ClientRun call(const QString& method, const QStringList& arguments = {}) {
    // The method's arguments follow the fixed part in gdbus's text syntax; a property Get, for
    // example, passes the interface and the property name.
    return gdbus(QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                             QStringLiteral("--dest"), MprisService::serviceName(),
                             QStringLiteral("--object-path"), objectPath,
                             QStringLiteral("--method"), method} +
                 arguments);
}

// The value as gdbus prints it: "<'Playing'>", "<int64 2000000>", "<true>"...
QString readProperty(const QString& interface, const QString& name) {
    const ClientRun run =
        call(QStringLiteral("org.freedesktop.DBus.Properties.Get"), {interface, name});
    // A failed call returns its error text after "failed: ", so a mismatched comparison shows why
    // it failed.
    return run.exitCode == 0 ? run.out : QStringLiteral("failed: ") + run.err;
}

QString playerProperty(const char* name) {
    return readProperty(playerInterface, QString::fromLatin1(name));
}

ClientRun setPlayerProperty(const QString& name, const QString& value) {
    return call(QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                {playerInterface, name, value});
}

ClientRun playerMethod(const char* name, const QStringList& arguments = {}) {
    return call(playerInterface + u'.' + QString::fromLatin1(name), arguments);
}

qint64 positionUs() {
    const QString printed = playerProperty("Position"); // "(<int64 1234>,)"
    const qsizetype at = printed.indexOf(QStringLiteral("int64 "));
    // From "(<int64 1234>,)", the text after "int64 " (6 characters) is cut at the first '>' to
    // give 1234. The result is -1 when the call failed or printed no int64.
    return at < 0 ? -1 : printed.mid(at + 6).section(u'>', 0, 0).toLongLong();
}

} // namespace

// What another process on the bus sees: PropertiesChanged of the player interface and Seeked,
// received on a connection of its own.
class BusWatcher : public QObject {
    Q_OBJECT

public:
    // Uses the connection it is given, which init opens under its own name, so signals reach it
    // through the bus daemon just as they would reach another program.
    explicit BusWatcher(const QDBusConnection& bus)
        : m_bus(bus) {
        // The slot signatures must match the D-Bus signals' arguments; otherwise the connection is
        // not made and the lists stay empty.
        m_bus.connect(MprisService::serviceName(), objectPath,
                      QStringLiteral("org.freedesktop.DBus.Properties"),
                      QStringLiteral("PropertiesChanged"), this,
                      SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        m_bus.connect(MprisService::serviceName(), objectPath, playerInterface,
                      QStringLiteral("Seeked"), this, SLOT(onSeeked(qlonglong)));
    }

    // Every PropertiesChanged of the player interface, newest last, and every Seeked position in
    // microseconds.
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;

    // How many of the announcements named `property`.
    int changesOf(const QString& property) const {
        return int(std::count_if(changes.cbegin(), changes.cend(),
                                 [&](const QVariantMap& c) { return c.contains(property); }));
    }

    void clear() {
        changes.clear();
        seeks.clear();
    }

Q_SIGNALS:
    void changed();
    void seeked();

private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList&) {
        // Changes to the root interface are not recorded, so the counts cover the player only.
        if (interface != playerInterface)
            return;
        changes << changed;
        Q_EMIT this->changed();
    }

    void onSeeked(qlonglong position) {
        seeks << position;
        Q_EMIT seeked();
    }

private:
    QDBusConnection m_bus;
};

// The real controller, service, queue and libmpv (no sound device) behind the media controls,
// on the tests' private session bus.
class TestMprisService : public QObject {
    Q_OBJECT

private:
    // Holds the tone files, the broken file and the covers folder for the whole run.
    QTemporaryDir m_dir;
    // Three 1.5 second tones named a, b and c.
    ZeltoTrackList m_tracks;
    // An 8 second tone, long enough to seek inside and to keep playing for a while.
    ZeltoMusicMetaDataModel m_long;
    // An empty .mp3 that the engine cannot play.
    ZeltoMusicMetaDataModel m_broken;
    // A tone file that is in no track list and is reached only through OpenUri.
    QString m_openable;
    std::unique_ptr<PlayerStack> m_stack;
    std::unique_ptr<MprisService> m_service;
    std::unique_ptr<BusWatcher> m_watcher;
    // How often the raise and quit callbacks ran; reset in init.
    int m_raised = 0;
    int m_quits = 0;
    // Addresses the opener callback accepted.
    QStringList m_openedAddresses;

    ZeltoMusicMetaDataModel track(const QString& title, std::chrono::milliseconds length) const {
        const QString file =
            WavFixture::writeTone(m_dir.path(), title + QStringLiteral(".wav"), length);
        return {title,
                QStringLiteral("someone"),
                0,
                QStringLiteral(".wav"),
                ZeltoMusicSource::local,
                length,
                file,
                QStringLiteral("image://cover/") + title,
                0};
    }

    bool playAndWait(const ZeltoMusicMetaDataModel& track) {
        QSignalSpy states(&m_stack->player, &CubitBase::stateChanged);
        m_stack->player.play(track);
        // True once the player shows exactly this track and is playing it, within five seconds.
        return QTest::qWaitFor(
            [&] {
                return m_stack->player.track().value<ZeltoMusicMetaDataModel>() == track &&
                       m_stack->player.isPlaying();
            },
            5000);
    }

    // Waits until the watcher has seen `count` announcements, then a little more for any extra.
    bool settled(int count, int extraMs = 400) {
        // Returns whether the count was reached. The extra wait gives unwanted announcements a
        // chance to show up, so callers can assert that there were none.
        const bool reached =
            QTest::qWaitFor([&] { return m_watcher->changes.size() >= count; }, 5000);
        QTest::qWait(extraMs);
        return reached;
    }

    ZeltoMusicMetaDataModel shown() const {
        return m_stack->player.track().value<ZeltoMusicMetaDataModel>();
    }

private Q_SLOTS:
    void initTestCase() {
        // The clients and the service meet only on a session bus, so without one nothing below can
        // run.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus: run the tests inside dbus-run-session (scripts/test)");
        QVERIFY(m_dir.isValid());
        // Files are written once and shared; each test builds its own player over them.
        for (const char* name : {"a", "b", "c"})
            m_tracks << track(QString::fromLatin1(name), 1500ms);
        m_long = track(QStringLiteral("long"), 8000ms);
        m_broken = {QStringLiteral("broken"),
                    QStringLiteral("someone"),
                    0,
                    QStringLiteral(".mp3"),
                    ZeltoMusicSource::local,
                    1500ms,
                    BrokenAudio::writeEmptyMp3(m_dir.path()),
                    QStringLiteral("image://cover/broken"),
                    0};
        m_openable = WavFixture::writeTone(m_dir.path(), QStringLiteral("opened.wav"), 1500ms);
    }

    void init() {
        // The old service goes before the stack is replaced, since it was built on that stack's
        // player, queue and audio.
        m_service.reset();
        m_stack = std::make_unique<PlayerStack>();
        // Every test starts from the stop mode, whatever the previous test left set.
        m_stack->player.setAudioOnComplete(ZeltoAudioOnComplete::stop);
        auto files = std::make_shared<FakeTrackSource>(ZeltoMusicSource::local);
        // The fake source resolves each file path to its local file, so the audio engine can open
        // every track and the OpenUri file.
        for (const ZeltoMusicMetaDataModel& t : m_tracks + ZeltoTrackList{m_long, m_broken})
            files->media.insert(t.playableUrl(),
                                MediaRequest{QUrl::fromLocalFile(t.playableUrl()), {}});
        files->media.insert(m_openable, MediaRequest{QUrl::fromLocalFile(m_openable), {}});
        m_stack->audio.addSource(files);
        m_service = std::make_unique<MprisService>(
            QDBusConnection::sessionBus(),
            MprisPlayerAdaptor::Parts{m_stack->player, m_stack->queue, m_stack->audio},
            MprisService::Desktop{[this] { ++m_raised; }, [this] { ++m_quits; },
                                  m_dir.filePath(QStringLiteral("covers")),
                                  [](const QUrl&) {
                                      QImage image(16, 16, QImage::Format_RGB32);
                                      image.fill(Qt::blue);
                                      return std::optional<QImage>(image);
                                  },
                                  [](const QString&) { return QStringLiteral("qrc:/default.svg"); },
                                  [this](const QString& address) {
                                      if (!address.startsWith(
                                              QLatin1String("https://www.youtube.com/")))
                                          return false;
                                      m_openedAddresses << address;
                                      return true;
                                  }});
        // The error message is read only when publish failed.
        const Outcome<void> published = m_service->publish();
        QVERIFY2(published, qPrintable(published ? QString() : published.error().message));
        m_watcher = std::make_unique<BusWatcher>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher")));
        m_raised = m_quits = 0;
        m_openedAddresses.clear();
    }

    void cleanup() {
        // The watcher goes first and its named connection is closed, so the next init can open
        // "watcher" afresh. The service goes before the stack it was built on.
        m_watcher.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
        m_service.reset();
        m_stack.reset();
    }

    void rootInterfaceNamesThePlayerAndRaises() {
        const ClientRun all =
            call(QStringLiteral("org.freedesktop.DBus.Properties.GetAll"), {rootInterface});
        QCOMPARE(all.exitCode, 0);
        // Matched as gdbus prints the values. The two audio types are looked for as entries inside
        // a longer list.
        for (const char* expected :
             {"'Identity': <'zelto music'>", "'DesktopEntry': <'zeltomusic'>", "'CanRaise': <true>",
              "'CanQuit': <true>", "'HasTrackList': <false>",
              "'SupportedUriSchemes': <['file', 'https']>", "'audio/mpeg'", "'audio/webm'"})
            QVERIFY2(all.out.contains(QString::fromLatin1(expected)), qPrintable(all.out));
        // Raise and Quit each reach their desktop callback exactly once.
        QCOMPARE(call(rootInterface + QStringLiteral(".Raise")).exitCode, 0);
        QCOMPARE(m_raised, 1);
        QCOMPARE(call(rootInterface + QStringLiteral(".Quit")).exitCode, 0);
        QCOMPARE(m_quits, 1);
    }

    void nothingPlayingYet() {
        QCOMPARE(playerProperty("PlaybackStatus"), QStringLiteral("(<'Stopped'>,)"));
        // The MPRIS placeholder track id used when nothing is loaded.
        QVERIFY(playerProperty("Metadata")
                    .contains(QStringLiteral("'/org/mpris/MediaPlayer2/TrackList/NoTrack'")));
        QCOMPARE(playerProperty("CanGoNext"), QStringLiteral("(<false>,)"));
        // Play with an empty queue does nothing, and says nothing.
        QCOMPARE(playerMethod("Play").exitCode, 0);
        QTest::qWait(300);
        QCOMPARE(m_stack->player.status(), ZeltoPlayerCubit::Status::Idle);
        QVERIFY(m_watcher->changes.isEmpty());
    }

    // Each control from the client is the controller's operation, and what the client reads is
    // what the controller shows.
    void controlsDriveTheController() {
        const ZeltoTrackList& queue = m_stack->queue.createPlaylist(m_tracks);
        // Creating the queue sends one announcement, which is awaited so it does not count against
        // the checks below.
        QVERIFY(settled(1, 0)); // the queue: CanGoNext, CanPlay
        QCOMPARE(playerMethod("Play").exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return m_stack->player.isPlaying(); }, 5000));
        QCOMPARE(shown(), queue.at(0));
        QCOMPARE(playerProperty("PlaybackStatus"), QStringLiteral("(<'Playing'>,)"));

        const QString metadata = playerProperty("Metadata");
        const QString trackId = MprisMetadata::trackId(queue.at(0)).path();
        for (const QString& expected :
             QStringList{QStringLiteral("'mpris:trackid': <objectpath '") + trackId + u'\'',
                         QStringLiteral("'mpris:length': <int64 1500000>"),
                         QStringLiteral("'xesam:title': <'") + queue.at(0).title() + u'\'',
                         QStringLiteral("'xesam:artist': <['someone']>"),
                         QStringLiteral("'mpris:artUrl': <'file://")})
            QVERIFY2(metadata.contains(expected), qPrintable(metadata));

        QCOMPARE(playerMethod("Pause").exitCode, 0);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_stack->player.status() == ZeltoPlayerCubit::Status::Paused; }, 5000));
        QCOMPARE(playerProperty("PlaybackStatus"), QStringLiteral("(<'Paused'>,)"));
        QCOMPARE(playerMethod("PlayPause").exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return m_stack->player.isPlaying(); }, 5000));

        QCOMPARE(playerMethod("Next").exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return shown() == queue.at(1); }, 5000));
        QVERIFY(playerProperty("Metadata")
                    .contains(QStringLiteral("'xesam:title': <'") + queue.at(1).title() + u'\''));
        // On the second track there is a previous one; back on the first there is none.
        QCOMPARE(playerProperty("CanGoPrevious"), QStringLiteral("(<true>,)"));
        QCOMPARE(playerMethod("Previous").exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return shown() == queue.at(0); }, 5000));
        QCOMPARE(playerProperty("CanGoPrevious"), QStringLiteral("(<false>,)"));
        // A new track starts at its beginning without counting as a seek.
        QVERIFY(m_watcher->seeks.isEmpty());
    }

    // playerctl plays, pauses, seeks, steps and reads the same player the views show.
    void playerctlDrivesAndReadsThePlayer() {
        // The queue is shuffled: its own order is the one to follow.
        const ZeltoTrackList& queue =
            m_stack->queue.createPlaylist(ZeltoTrackList{m_long} + m_tracks);
        QVERIFY(settled(1, 0));
        QCOMPARE(playerctl({QStringLiteral("play")}).exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return m_stack->player.isPlaying(); }, 5000));
        QCOMPARE(shown(), queue.at(0));
        QCOMPARE(playerctl({QStringLiteral("status")}).out, QStringLiteral("Playing"));
        // mpris:length is the duration in microseconds, so an 8000 ms track prints 8000000 and a
        // 1500 ms one prints 1500000.
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                            QStringLiteral("{{title}}|{{mpris:length}}")})
                     .out,
                 queue.at(0).title() + u'|' + QString::number(queue.at(0).durationMs() * 1000));
        QCOMPARE(playerctl({QStringLiteral("pause")}).exitCode, 0);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_stack->player.status() == ZeltoPlayerCubit::Status::Paused; }, 5000));
        QCOMPARE(playerctl({QStringLiteral("status")}).out, QStringLiteral("Paused"));
        // Every track of the queue is longer than this.
        QCOMPARE(playerctl({QStringLiteral("position"), QStringLiteral("1.2")}).exitCode, 0);
        // 1100 rather than 1200 leaves a margin below the position set.
        QVERIFY(QTest::qWaitFor([&] { return m_stack->audio.positionMs() >= 1100; }, 5000));
        QCOMPARE(playerctl({QStringLiteral("next")}).exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return shown() == queue.at(1); }, 5000));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("title")}).out,
                 queue.at(1).title());
    }

    // One announcement per change, naming only what changed; the playing position never.
    void propertiesChangedOncePerChange() {
        m_stack->queue.createPlaylist(m_tracks + ZeltoTrackList{m_long});
        QVERIFY(settled(1));
        // The queue's announcement is cleared before playing, so only the announcements caused by
        // playing are counted.
        m_watcher->clear();
        QVERIFY(playAndWait(m_long));
        QVERIFY(settled(1));
        // Starting the track names PlaybackStatus and Metadata once each, whether in one
        // announcement or two.
        QCOMPARE(m_watcher->changesOf(QStringLiteral("PlaybackStatus")), 1);
        QCOMPARE(m_watcher->changesOf(QStringLiteral("Metadata")), 1);

        // Playing on for a while: positions tick, nothing is announced.
        m_watcher->clear();
        QTest::qWait(1500);
        // Over 1000 ms confirms the track really kept playing during the 1.5 s wait.
        QVERIFY(m_stack->audio.positionMs() > 1000);
        QVERIFY(m_watcher->changes.isEmpty());
        QVERIFY(m_watcher->seeks.isEmpty());

        QCOMPARE(playerMethod("Pause").exitCode, 0);
        QVERIFY(settled(1));
        QCOMPARE(m_watcher->changes.size(), 1);
        // Pausing names only PlaybackStatus.
        QCOMPARE(m_watcher->changes.first().keys(), QStringList{QStringLiteral("PlaybackStatus")});
        QCOMPARE(m_watcher->changes.first().value(QStringLiteral("PlaybackStatus")).toString(),
                 QStringLiteral("Paused"));
        QCOMPARE(m_stack->player.status(), ZeltoPlayerCubit::Status::Paused);
        for (const QVariantMap& change : std::as_const(m_watcher->changes))
            QVERIFY(!change.contains(QStringLiteral("Position")));
    }

    // A seek from the client, one from the views and a jump back to the start each send one
    // Seeked; SetPosition for a track that is not the current one does nothing.
    void seeksAreAnnouncedOnce() {
        QVERIFY(playAndWait(m_long));
        QTest::qWait(300);
        m_watcher->clear();

        // MPRIS Seek is relative: 3000000 microseconds moves 3 s forward from about 0.3 s in, so
        // the Seeked position should land between 3 s and 4.5 s.
        QCOMPARE(playerMethod("Seek", {QStringLiteral("3000000")}).exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return !m_watcher->seeks.isEmpty(); }, 3000));
        // The extra second shows that no second Seeked follows, and it lets play move past 3.5 s.
        QTest::qWait(1000);
        QCOMPARE(m_watcher->seeks.size(), 1);
        QVERIFY2(m_watcher->seeks.first() >= 3000000 && m_watcher->seeks.first() < 4500000,
                 qPrintable(QString::number(m_watcher->seeks.first())));
        const qint64 afterSeek = positionUs();
        QVERIFY2(afterSeek >= 3500000, qPrintable(QString::number(afterSeek)));

        m_watcher->clear();
        const QString otherTrack = MprisMetadata::trackId(m_tracks.at(0)).path();
        // The id names another track, so the call succeeds but does nothing: no Seeked is sent,
        // and play keeps moving past afterSeek.
        QCOMPARE(playerMethod("SetPosition", {otherTrack, QStringLiteral("0")}).exitCode, 0);
        QTest::qWait(800);
        QVERIFY(m_watcher->seeks.isEmpty());
        QVERIFY(positionUs() > afterSeek);

        const QString current = MprisMetadata::trackId(m_long).path();
        // SetPosition is absolute; 1 s on the current track, and below 2500 ms shows that play
        // went back.
        QCOMPARE(playerMethod("SetPosition", {current, QStringLiteral("1000000")}).exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return !m_watcher->seeks.isEmpty(); }, 3000));
        QVERIFY(m_stack->audio.positionMs() < 2500);

        // The views' seek reaches clients the same way.
        m_watcher->clear();
        // 6000 ms given to the player is announced in microseconds, so as at least 6000000.
        m_stack->player.seekTo(6000);
        QVERIFY(QTest::qWaitFor([&] { return !m_watcher->seeks.isEmpty(); }, 3000));
        QVERIFY(m_watcher->seeks.first() >= 6000000);

        // Stop: paused at the start.
        m_watcher->clear();
        QCOMPARE(playerMethod("Stop").exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return !m_watcher->seeks.isEmpty(); }, 3000));
        QVERIFY(QTest::qWaitFor(
            [&] { return m_stack->player.status() == ZeltoPlayerCubit::Status::Paused; }, 3000));
        // The wait gives a second Seeked time to show up if one were sent.
        QTest::qWait(300);
        QCOMPARE(m_watcher->seeks.size(), 1);
        QVERIFY(positionUs() < 500000);
    }

    void seekPastTheEndPlaysNext() {
        const ZeltoTrackList& queue = m_stack->queue.createPlaylist(m_tracks);
        QVERIFY(playAndWait(queue.at(0)));
        // 60 s lies far beyond the 1.5 s tone, so play goes on to the queue's second track.
        QCOMPARE(playerMethod("Seek", {QStringLiteral("60000000")}).exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return shown() == queue.at(1); }, 5000));
    }

    // Each mode reads as a pair: shuffle is Shuffle true with Playlist, in order is None, repeat
    // all is Playlist, and loop is Track, the last three with Shuffle false.
    void loopAndShuffleWriteTheMode_data() {
        QTest::addColumn<ZeltoAudioOnComplete>("from");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<ZeltoAudioOnComplete>("mode");
        QTest::addColumn<QStringList>("changed");
        using M = ZeltoAudioOnComplete;
        // The properties named when the mode moves into or out of shuffle, in the sorted order a
        // QVariantMap gives its keys.
        const QStringList both{QStringLiteral("LoopStatus"), QStringLiteral("Shuffle")};
        // From shuffle, LoopStatus Track gives loop and also turns Shuffle false, so both
        // properties are announced.
        QTest::newRow("repeat the track") << M::shuffle << QStringLiteral("LoopStatus")
                                          << QStringLiteral("<'Track'>") << M::loop << both;
        QTest::newRow("stop at the end")
            << M::loop << QStringLiteral("LoopStatus") << QStringLiteral("<'None'>") << M::inOrder
            << QStringList{QStringLiteral("LoopStatus")};
        QTest::newRow("no more shuffle at the end")
            << M::shuffle << QStringLiteral("LoopStatus") << QStringLiteral("<'None'>")
            << M::inOrder << both;
        QTest::newRow("go round the queue")
            << M::inOrder << QStringLiteral("LoopStatus") << QStringLiteral("<'Playlist'>")
            << M::repeatAll << QStringList{QStringLiteral("LoopStatus")};
        // Shuffle already reads as Playlist, so nothing changes and nothing is announced.
        QTest::newRow("shuffle goes round already")
            << M::shuffle << QStringLiteral("LoopStatus") << QStringLiteral("<'Playlist'>")
            << M::shuffle << QStringList();
        QTest::newRow("shuffle on") << M::loop << QStringLiteral("Shuffle")
                                    << QStringLiteral("<true>") << M::shuffle << both;
        // Turning shuffle off keeps the Playlist loop status, which is repeat all, so only Shuffle
        // changes.
        QTest::newRow("shuffle off")
            << M::shuffle << QStringLiteral("Shuffle") << QStringLiteral("<false>") << M::repeatAll
            << QStringList{QStringLiteral("Shuffle")};
        QTest::newRow("shuffle off keeps loop")
            << M::loop << QStringLiteral("Shuffle") << QStringLiteral("<false>") << M::loop
            << QStringList();
        // A value other than None, Track or Playlist is ignored.
        QTest::newRow("unknown loop status")
            << M::loop << QStringLiteral("LoopStatus") << QStringLiteral("<'Sometimes'>") << M::loop
            << QStringList();
    }

    void loopAndShuffleWriteTheMode() {
        QFETCH(ZeltoAudioOnComplete, from);
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(ZeltoAudioOnComplete, mode);
        QFETCH(QStringList, changed);
        m_stack->player.setAudioOnComplete(from);
        // Lets the announcement of the starting mode arrive before the watcher is cleared.
        QTest::qWait(200);
        m_watcher->clear();
        QCOMPARE(setPlayerProperty(property, value).exitCode, 0);
        QTest::qWait(400);
        // Compared as text so a failure prints the mode names.
        QCOMPARE(toString(m_stack->player.audioOnComplete()), toString(mode));
        if (changed.isEmpty()) {
            QVERIFY(m_watcher->changes.isEmpty());
            return;
        }
        QCOMPARE(m_watcher->changes.size(), 1);
        QStringList keys = m_watcher->changes.first().keys();
        keys.sort();
        QCOMPARE(keys, changed);
    }

    // What playerctl reads of each mode of the mode button, and the mode it sets.
    void playerctlReadsAndSetsThePlayMode_data() {
        QTest::addColumn<ZeltoAudioOnComplete>("mode");
        QTest::addColumn<QString>("shuffle");
        QTest::addColumn<QString>("loop");
        using M = ZeltoAudioOnComplete;
        QTest::newRow("shuffle") << M::shuffle << QStringLiteral("On")
                                 << QStringLiteral("Playlist");
        QTest::newRow("in order") << M::inOrder << QStringLiteral("Off") << QStringLiteral("None");
        QTest::newRow("repeat all")
            << M::repeatAll << QStringLiteral("Off") << QStringLiteral("Playlist");
        QTest::newRow("repeat one") << M::loop << QStringLiteral("Off") << QStringLiteral("Track");
    }
    void playerctlReadsAndSetsThePlayMode() {
        QFETCH(ZeltoAudioOnComplete, mode);
        QFETCH(QString, shuffle);
        QFETCH(QString, loop);
        m_stack->player.setAudioOnComplete(mode);
        QCOMPARE(playerctl({QStringLiteral("shuffle")}).out, shuffle);
        QCOMPARE(playerctl({QStringLiteral("loop")}).out, loop);

        // Set back from another mode by what was read: loop first, as shuffle on wins.
        m_stack->player.setAudioOnComplete(mode == ZeltoAudioOnComplete::loop
                                               ? ZeltoAudioOnComplete::inOrder
                                               : ZeltoAudioOnComplete::loop);
        QCOMPARE(playerctl({QStringLiteral("loop"), loop}).exitCode, 0);
        QCOMPARE(playerctl({QStringLiteral("shuffle"), shuffle}).exitCode, 0);
        // The mode arrives after both calls have returned, so it is polled.
        QVERIFY(QTest::qWaitFor([&] { return m_stack->player.audioOnComplete() == mode; }, 3000));
    }

    // A file that cannot play is not reported as playing, nor at the place the last track was.
    void aTrackThatCannotPlayIsNotPlaying() {
        QVERIFY(playAndWait(m_long));
        // Play has moved on, so any position left over from this track would show as non-zero
        // below.
        QVERIFY(QTest::qWaitFor([&] { return positionUs() > 500000; }, 5000));
        m_watcher->clear();
        m_stack->player.play(m_broken);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_stack->player.status() == ZeltoPlayerCubit::Status::Paused; }, 5000));
        QCOMPARE(playerctl({QStringLiteral("status")}).out, QStringLiteral("Paused"));
        // The broken file reports position 0, not where the long track was.
        QCOMPARE(positionUs(), 0);
        QVERIFY(settled(1));
        QStringList statuses;
        for (const QVariantMap& change : m_watcher->changes)
            if (change.contains(QStringLiteral("PlaybackStatus")))
                statuses << change.value(QStringLiteral("PlaybackStatus")).toString();
        // Paused is the only status announced; Playing never appears for the broken file.
        QCOMPARE(statuses, QStringList{QStringLiteral("Paused")});
    }

    void volumeIsFixed() {
        QCOMPARE(playerProperty("Volume"), QStringLiteral("(<1.0>,)"));
        // Setting Volume is refused, so the client exits with an error and the value stays 1.0.
        QVERIFY(setPlayerProperty(QStringLiteral("Volume"), QStringLiteral("<0.5>")).exitCode != 0);
        QCOMPARE(playerProperty("Volume"), QStringLiteral("(<1.0>,)"));
        QCOMPARE(playerProperty("Rate"), QStringLiteral("(<1.0>,)"));
    }

    // Local files play; a web address goes to the app's opener, which takes YouTube videos.
    void openUriPlaysLocalFilesAndVideos() {
        QCOMPARE(playerMethod("OpenUri", {QUrl::fromLocalFile(m_openable).toString()}).exitCode, 0);
        QVERIFY(QTest::qWaitFor([&] { return shown().playableUrl() == m_openable; }, 5000));
        // The title comes from the file name without its extension, and the art from the
        // default-art callback.
        QCOMPARE(shown().title(), QStringLiteral("opened"));
        QCOMPARE(shown().albumArtUrl(), QStringLiteral("qrc:/default.svg"));

        // A web address that is neither local nor accepted by the opener fails the call with a
        // message the client sees.
        const ClientRun web = playerMethod("OpenUri", {QStringLiteral("http://127.0.0.1:9/a.mp3")});
        QVERIFY(web.exitCode != 0);
        QVERIFY2(web.err.contains(QStringLiteral("neither a music file on this computer")),
                 qPrintable(web.err));
        const QString video = QStringLiteral("https://www.youtube.com/watch?v=zeltoTone02");
        QCOMPARE(playerMethod("OpenUri", {video}).exitCode, 0);
        QCOMPARE(m_openedAddresses, QStringList{video});
        // A local file that does not exist fails too, and the opened file stays the current track.
        const ClientRun notAudio = playerMethod(
            "OpenUri",
            {QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.mp3"))).toString()});
        QVERIFY(notAudio.exitCode != 0);
        QCOMPARE(shown().playableUrl(), m_openable);
    }

    // A second instance keeps running without the name; without a bus nothing is published.
    void nameTakenOrNoBusIsAnError() {
        // A second connection to the same bus, where the first service already owns the name.
        QDBusConnection second =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
        {
            // Scoped so this service is gone before its connection is closed.
            MprisService other(
                second, MprisPlayerAdaptor::Parts{m_stack->player, m_stack->queue, m_stack->audio},
                {});
            const Outcome<void> published = other.publish();
            QVERIFY(!published);
            QVERIFY(published.error().message.contains(MprisService::serviceName()));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
        // The first one still answers.
        QCOMPARE(readProperty(rootInterface, QStringLiteral("Identity")),
                 QStringLiteral("(<'zelto music'>,)"));

        // A connection under a name that was never connected, so publish finds no bus.
        MprisService unconnected(
            QDBusConnection(QStringLiteral("no such bus")),
            MprisPlayerAdaptor::Parts{m_stack->player, m_stack->queue, m_stack->audio}, {});
        const Outcome<void> none = unconnected.publish();
        QVERIFY(!none);
        QVERIFY(none.error().message.contains(QStringLiteral("no session bus")));
    }
};

QTEST_GUILESS_MAIN(TestMprisService)
#include "tst_mpris_service.moc"
