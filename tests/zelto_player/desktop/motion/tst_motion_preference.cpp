/*
 * Runs MotionPreference against the portal Settings object on the session bus. Either the
 * appearance reduced-motion key or GNOME's enable-animations key can ask for less motion, whether
 * read at construction or changed later. Answers arrive asynchronously, so a positive outcome is
 * polled with QTRY_VERIFY and a negative one is checked after a fixed wait.
 */
#include "portal_settings_stand_in.h"

#include "zelto_player/desktop/motion/motion_preference.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimations = QStringLiteral("enable-animations");
} // namespace

class TestMotionPreference : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With no portal on the bus, or one that knows neither key, nothing is reduced.
    void noAnswerLeavesMotionOn() {
        // Made before any portal holds the name, so it never gets an answer.
        MotionPreference without(QDBusConnection::sessionBus());
        PortalSettingsStandIn portal;
        QVERIFY(portal.start());
        MotionPreference unknown(QDBusConnection::sessionBus());
        // No signal marks "no answer", so the wait gives any late reply time to arrive before the
        // checks.
        QTest::qWait(300);
        QVERIFY(!without.reduced());
        QVERIFY(!unknown.reduced());
    }

    void readsEitherKeyAtStart_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("reduced motion asked")
            << kAppearance << kReducedMotion << QVariant(1u) << true;
        QTest::newRow("no preference") << kAppearance << kReducedMotion << QVariant(0u) << false;
        // In these rows only 1 asks for reduced motion; 0 and 7 both leave motion on.
        QTest::newRow("an unknown level") << kAppearance << kReducedMotion << QVariant(7u) << false;
        QTest::newRow("animations off") << kGnome << kAnimations << QVariant(false) << true;
        QTest::newRow("animations on") << kGnome << kAnimations << QVariant(true) << false;
    }

    void readsEitherKeyAtStart() {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, reduced);
        PortalSettingsStandIn portal;
        // Set before start so the value is already there when MotionPreference reads at
        // construction, with no SettingChanged sent.
        portal.set(group, key, value);
        QVERIFY(portal.start());
        MotionPreference motion(QDBusConnection::sessionBus());
        if (reduced) {
            QTRY_VERIFY(motion.reduced());
        } else {
            QTest::qWait(300);
            QVERIFY(!motion.reduced());
        }
    }

    // The user switches the desktop's setting while the app runs; either key asking for less
    // motion is enough, and motion returns only once neither does.
    void followsChanges() {
        PortalSettingsStandIn portal;
        QVERIFY(portal.start());
        MotionPreference motion(QDBusConnection::sessionBus());
        QSignalSpy changes(&motion, &MotionPreference::reducedChanged);
        // Lets the initial reads finish so their results do not mix with the changes below.
        QTest::qWait(200);

        portal.change(kAppearance, kReducedMotion, 1u);
        QTRY_VERIFY(motion.reduced());
        portal.change(kGnome, kAnimations, false);
        // An unrelated key in the same group must not disturb the state.
        portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                      1u);
        portal.change(kAppearance, kReducedMotion, 0u);
        QTest::qWait(200);
        QVERIFY(motion.reduced());
        portal.change(kGnome, kAnimations, true);
        QTRY_VERIFY(!motion.reduced());
        // One signal when motion became reduced and one when it came back. The changes in between
        // left it reduced and emitted nothing.
        QCOMPARE(changes.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMotionPreference)
#include "tst_motion_preference.moc"
