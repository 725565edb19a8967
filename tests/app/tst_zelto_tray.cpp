#include "zelto_player/desktop/zelto_tray.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The tray's "exit" ends the program even while the window is hidden to the tray, where
// closing the window alone does not end the event loop.
class TestZeltoTray : public QObject {
    Q_OBJECT

    QAction* action(ZeltoTray& tray, const QString& label) {
        for (QAction* found : tray.menuActions())
            if (found->text() == label)
                return found;
        return nullptr;
    }

private Q_SLOTS:
    void exitEndsTheEventLoopWhileTheWindowIsHidden() {
        int pauses = 0;
        ZeltoTray tray({[&pauses] { ++pauses; }, [] {}, [] {}});
        QWindow window;
        tray.setUp(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        tray.toggleWindow();
        QVERIFY(!window.isVisible());

        QAction* exit = action(tray, QStringLiteral("exit"));
        QVERIFY(exit);
        QTimer::singleShot(0, exit, &QAction::trigger);
        // Should "exit" not end the loop, this ends it with a code that fails the test.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(pauses, 0);
    }

    // After "minimize" a click brings the window back rather than hiding it; a shown window
    // hides to the tray.
    void aClickRestoresAMinimisedWindow() {
        ZeltoTray tray({[] {}, [] {}, [] {}});
        QWindow window;
        tray.setUp(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        action(tray, QStringLiteral("minimize"))->trigger();
        QTRY_VERIFY(window.windowStates() & Qt::WindowMinimized);
        tray.toggleWindow();
        QVERIFY(window.isVisible());
        QVERIFY(!(window.windowStates() & Qt::WindowMinimized));
        tray.toggleWindow();
        QVERIFY(!window.isVisible());
    }

    // The menu names what plays and steps through the queue.
    void theMenuShowsTheTrackAndSteps() {
        QStringList done;
        ZeltoTray tray({[&done] { done << QStringLiteral("pause"); },
                        [&done] { done << QStringLiteral("next"); },
                        [&done] { done << QStringLiteral("previous"); }});
        QVERIFY(!tray.menuActions().first()->isVisible());
        tray.setToolTip(QStringLiteral("Song of the Sea"));
        QAction* heading = tray.menuActions().first();
        QVERIFY(heading->isVisible() && !heading->isEnabled());
        QCOMPARE(heading->text(), QStringLiteral("Song of the Sea"));
        for (const char* label : {"next", "previous", "play/pause music"})
            action(tray, QLatin1String(label))->trigger();
        QCOMPARE(done, (QStringList{QStringLiteral("next"), QStringLiteral("previous"),
                                    QStringLiteral("pause")}));
    }
};

QTEST_MAIN(TestZeltoTray)
#include "tst_zelto_tray.moc"
