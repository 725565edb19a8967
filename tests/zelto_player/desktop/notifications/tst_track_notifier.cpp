#include "notification_server_stand_in.h"

#include "zelto_player/desktop/notifications/track_notifier.h"

#include <QCoreApplication>
#include <QTest>

// Track notifications against a notification server on the tests' session bus.
class TestTrackNotifier : public QObject {
    Q_OBJECT

    bool m_windowActive = false;
    int m_nexts = 0;

    static ZeltoMusicMetaDataModel track(const QString& title, const QString& artist,
                                         const QString& cover) {
        return {title,
                artist,
                0,
                QStringLiteral(".mp3"),
                ZeltoMusicSource::local,
                std::chrono::milliseconds(60'000),
                QStringLiteral("/music/a.mp3"),
                cover,
                0};
    }

    std::unique_ptr<TrackNotifier> notifier() {
        return std::make_unique<TrackNotifier>(
            QDBusConnection::sessionBus(),
            TrackNotifier::Hooks{[this] { return m_windowActive; }, [this] { ++m_nexts; },
                                 [](const QString& cover) {
                                     return cover.startsWith(QLatin1String("file:")) ? cover
                                                                                     : QString();
                                 }});
    }

private Q_SLOTS:
    void init() {
        m_windowActive = false;
        m_nexts = 0;
    }

    // Only while the window is not in front; each track replaces the last notification, the
    // artist stays text under markup, and "next" is offered and works.
    void tracksReplaceOneNotification() {
        NotificationServerStandIn server(true);
        QVERIFY(server.start());
        auto tracks = notifier();
        QTest::qWait(200); // the server's capabilities come back

        m_windowActive = true;
        tracks->trackChanged(track(QStringLiteral("Hidden"), QString(), QString()));
        m_windowActive = false;
        tracks->trackChanged(track(QStringLiteral("First"), QStringLiteral("Salt & <Pepper>"),
                                   QStringLiteral("file:///covers/first.png")));
        QTRY_COMPARE(server.received().size(), 1);
        const auto first = server.received().first();
        QCOMPARE(first.summary, QStringLiteral("First"));
        QCOMPARE(first.body, QStringLiteral("Salt &amp; &lt;Pepper&gt;"));
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.appIcon, QStringLiteral("zeltomusic"));
        QCOMPARE(first.hints.value(QStringLiteral("image-path")).toString(),
                 QStringLiteral("file:///covers/first.png"));
        QCOMPARE(first.actions, (QStringList{QStringLiteral("next"), QStringLiteral("next")}));

        tracks->trackChanged(track(QStringLiteral("Second"), QStringLiteral("Band"),
                                   QStringLiteral("https://x/c.jpg")));
        QTRY_COMPARE(server.received().size(), 2);
        QCOMPARE(server.received().last().replacesId, first.id);
        QVERIFY(!server.received().last().hints.contains(QStringLiteral("image-path")));

        server.invoke(first.id + 7, QStringLiteral("next")); // another app's notification
        server.invoke(first.id, QStringLiteral("next"));
        QTRY_COMPARE(m_nexts, 1);
        QTest::qWait(100);
        QCOMPARE(m_nexts, 1);

        // Once the user closed it, the next track gets a notification of its own.
        server.dismiss(first.id);
        QTest::qWait(100);
        tracks->trackChanged(track(QStringLiteral("Third"), QString(), QString()));
        QTRY_COMPARE(server.received().size(), 3);
        QCOMPARE(server.received().last().replacesId, 0u);
    }

    // A server without actions gets none: a button it cannot show would be a dead word.
    void noActionsWhereTheServerHasNone() {
        NotificationServerStandIn server(false);
        QVERIFY(server.start());
        auto tracks = notifier();
        QTest::qWait(200);
        tracks->trackChanged(track(QStringLiteral("Plain"), QString(), QString()));
        QTRY_COMPARE(server.received().size(), 1);
        QVERIFY(server.received().first().actions.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTrackNotifier)
#include "tst_track_notifier.moc"
