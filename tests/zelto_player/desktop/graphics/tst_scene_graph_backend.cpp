/*
 * Checks shouldDrawInSoftware against a table of machine descriptions, then lets
 * chooseSceneGraphBackend act on the real display. Under a plain X server it must pick software,
 * and a QQuickWindow made afterwards must report the software API and still draw its colour. A
 * renderer the user names in the environment must be left untouched.
 */
#include "zelto_player/desktop/graphics/scene_graph_backend.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

// Needed so GraphicsHints can be a QTest data column.
Q_DECLARE_METATYPE(GraphicsHints)

class TestSceneGraphBackend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decidesFromWhatTheMachineOffers_data();
    void decidesFromWhatTheMachineOffers();
    void aVirtualDisplayOffersNoDirectRendering();
    void theUsersOwnChoiceIsLeftAlone();
};

void TestSceneGraphBackend::decidesFromWhatTheMachineOffers_data() {
    QTest::addColumn<GraphicsHints>("hints");
    QTest::addColumn<bool>("software");
    // An empty optional is a display server whose acceleration cannot be told, as in the Wayland
    // row.
    const std::optional<bool> unknown;
    // Going by the row names, the first field is the user's own choice, the second a request for
    // software OpenGL, the third a graphics card and the last the display server's acceleration.
    QTest::newRow("card, accelerated X server") << GraphicsHints{false, false, true, true} << false;
    QTest::newRow("card, Wayland") << GraphicsHints{false, false, true, unknown} << false;
    QTest::newRow("card, virtual or remote X server")
        << GraphicsHints{false, false, true, false} << true;
    QTest::newRow("no card") << GraphicsHints{false, false, false, unknown} << true;
    QTest::newRow("no card, X server claims acceleration")
        << GraphicsHints{false, false, false, true} << true;
    QTest::newRow("software OpenGL asked for") << GraphicsHints{false, true, true, true} << true;
    QTest::newRow("user's choice wins over no card")
        << GraphicsHints{true, true, false, false} << false;
}

void TestSceneGraphBackend::decidesFromWhatTheMachineOffers() {
    QFETCH(GraphicsHints, hints);
    QFETCH(bool, software);
    QCOMPARE(shouldDrawInSoftware(hints), software);
}

// Xvfb offers neither DRI3 nor DRI2, so OpenGL on it is always a software rasteriser.
void TestSceneGraphBackend::aVirtualDisplayOffersNoDirectRendering() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("The tests' display is not an X server.");
    // Cleared so an inherited renderer choice cannot count as the user's. If it did,
    // chooseSceneGraphBackend would decline, as the last test shows.
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("QSG_RHI_BACKEND");
    const GraphicsHints hints = GraphicsHints::read();
    QCOMPARE(hints.displayServerAccelerated, std::optional<bool>(false));
    QVERIFY(chooseSceneGraphBackend());

    // Windows made from then on draw in software.
    QQuickWindow window;
    window.resize(40, 40);
    window.setColor(Qt::darkCyan);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage frame = window.grabWindow();
    // Reading the centre pixel of the grabbed frame proves the software renderer really drew it.
    QCOMPARE(frame.pixelColor(20, 20), QColor(Qt::darkCyan));
    QCOMPARE(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
}

void TestSceneGraphBackend::theUsersOwnChoiceIsLeftAlone() {
    qputenv("QSG_RHI_BACKEND", "opengl");
    const bool chosen = chooseSceneGraphBackend();
    // Unset before the checks, so a failing check cannot leave the variable set for the tests that
    // follow.
    qunsetenv("QSG_RHI_BACKEND");
    QVERIFY(!chosen);
    QVERIFY(GraphicsHints::read().userChoseRenderer == false);
}

QTEST_MAIN(TestSceneGraphBackend)
#include "tst_scene_graph_backend.moc"
