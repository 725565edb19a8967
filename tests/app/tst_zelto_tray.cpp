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
        ZeltoTray tray([&pauses] { ++pauses; });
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
};

QTEST_MAIN(TestZeltoTray)
#include "tst_zelto_tray.moc"
