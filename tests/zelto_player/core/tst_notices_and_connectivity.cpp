/*
 * Tests the timed notice and network pieces: ZeltoSnackbar shows queued messages one at a time,
 * CenterNotificationTrigger emits a fixed notice per trigger, and NetworkInfoImpl reports the
 * status a ReachabilityChecker finds by connecting to probe addresses. The snackbar tests record
 * when each message appears through currentChanged; the reachability test uses a local QTcpServer
 * as the probe target and closes it to cause a disconnect.
 */
#include "zelto_player/core/network/network_info.h"
#include "zelto_player/core/network/reachability_checker.h"
#include "zelto_player/core/notifications/center_notification_trigger.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

class TestNoticesAndConnectivity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void snackbarsAreShownOneAfterTheOther() {
        // Short shown and slide times keep the test fast; the later messages queue behind the
        // first.
        ZeltoSnackbar snackbar(/*shownMs=*/150, /*slideMs=*/50);
        QStringList shown;
        QList<qint64> shownAt;
        QElapsedTimer clock;
        clock.start();
        // The slot also runs while no message is showing, so only changes made while showing are
        // recorded.
        connect(&snackbar, &ZeltoSnackbar::currentChanged, this, [&] {
            if (snackbar.isShowing()) {
                shown << snackbar.kind() + QLatin1Char(':') + snackbar.message();
                shownAt << clock.elapsed();
            }
        });
        snackbar.info(QStringLiteral("one"));
        snackbar.success(QStringLiteral("two"));
        snackbar.failure(QStringLiteral("three"));
        // The first message is shown synchronously, before any timer runs; the others wait their
        // turn.
        QCOMPARE(shown, QStringList{QStringLiteral("info:one")});
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, 3000);
        QCOMPARE(shown, (QStringList{QStringLiteral("info:one"), QStringLiteral("success:two"),
                                     QStringLiteral("failure:three")}));
        // Each stays for its slide-in and shown time (250 ms here), then slides out before the
        // next; timers may fire up to 5% early.
        QVERIFY(shownAt[1] - shownAt[0] >= 237);
        QVERIFY(shownAt[2] - shownAt[1] >= 237);
        QTRY_VERIFY_WITH_TIMEOUT(!snackbar.isShowing(), 3000);
    }

    void swipingANoticeAwayShowsTheNextSooner() {
        // With 60 s of shown time, only dismiss can bring "two" up within the 1000 ms wait: it
        // hides "one" at once and "two" follows after the 10 ms slide.
        ZeltoSnackbar snackbar(/*shownMs=*/60000, /*slideMs=*/10);
        snackbar.info(QStringLiteral("one"));
        snackbar.info(QStringLiteral("two"));
        snackbar.dismiss();
        QVERIFY(!snackbar.isShowing());
        QTRY_COMPARE_WITH_TIMEOUT(snackbar.message(), QStringLiteral("two"), 1000);
        QVERIFY(snackbar.isShowing());
    }

    void centerNoticeSaysVolumeUp() {
        CenterNotificationTrigger trigger;
        QSignalSpy notices(&trigger, &CenterNotificationTrigger::notification);
        // Every trigger emits, repeats included, with the text "volume up" and true as the second
        // argument.
        trigger.trigger();
        trigger.trigger();
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("volume up"));
        QCOMPARE(notices.at(0).at(1).toBool(), true);
    }

    void reachabilityReportsOnListenAndOnChange() {
        QTcpServer probeTarget;
        QVERIFY(probeTarget.listen(QHostAddress::LocalHost));
        // Probes left unaccepted would fill the backlog and look like an outage.
        connect(&probeTarget, &QTcpServer::newConnection, this, [&probeTarget] {
            while (QTcpSocket* probe = probeTarget.nextPendingConnection())
                probe->deleteLater();
        });
        // The server listens on a port chosen by the system, so the probe address is built from
        // serverPort.
        const QString address = QStringLiteral("127.0.0.1:%1").arg(probeTarget.serverPort());

        // Probes every 50 ms with a 500 ms timeout; the counts below show that status is reported
        // only when it changes.
        ReachabilityChecker checker({address}, /*intervalMs=*/50, /*timeoutMs=*/500);
        NetworkInfoImpl info(&checker);
        QSignalSpy statuses(&info, &NetworkInfo::status);
        info.listen();
        info.listen(); // a second listen subscribes nothing more
        QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), 1, 2000);
        QCOMPARE(statuses.at(0).at(0).value<ZeltoNetworkStatus>(), ZeltoNetworkStatus::connected);
        QVERIFY(!info.isDisconnected());

        // Once the server is closed the probes can no longer connect, which the checker reports as
        // disconnected.
        probeTarget.close();
        QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), 2, 2000);
        QCOMPARE(statuses.at(1).at(0).value<ZeltoNetworkStatus>(),
                 ZeltoNetworkStatus::disconnected);
        QVERIFY(info.isDisconnected());
        QTest::qWait(400); // many more probe rounds, still exactly one disconnected
        QCOMPARE(statuses.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestNoticesAndConnectivity)
#include "tst_notices_and_connectivity.moc"
