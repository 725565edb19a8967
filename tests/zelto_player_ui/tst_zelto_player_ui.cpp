/*
 * Runs the QML UI test cases through Qt Quick Test. Once the QML engine exists, a setup object
 * adds the resource import path, registers the snackbar type under a test module and exposes a
 * helper as the context property testHelper. The helper gives the QML cases the system clipboard
 * and a folder for saved pictures.
 */
#include "zelto_player/core/notifications/zelto_snackbar.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

// Statically linked QML modules must be imported here, or their QML types cannot be resolved.
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)
Q_IMPORT_QML_PLUGIN(zelto_ui_galleryPlugin)

// What the QML cases need from outside QML: the system clipboard and where to save pictures.
class TestHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString clipboardText READ clipboardText WRITE setClipboardText)
    Q_PROPERTY(QString artifactsDir READ artifactsDir CONSTANT)

public:
    QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    void setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    QString artifactsDir() const {
        // The environment variable, when set, overrides the build-time directory.
        const QString dir = qEnvironmentVariableIsSet("ZELTO_TEST_ARTIFACTS")
                                ? qEnvironmentVariable("ZELTO_TEST_ARTIFACTS")
                                : QStringLiteral(ZELTO_UI_TEST_BINARY_DIR);
        // Creating the folder on every read guarantees it exists before QML writes into it.
        QDir().mkpath(dir);
        return dir;
    }
};

class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterType<ZeltoSnackbar>("ZeltoTestSupport", 1, 0, "ZeltoSnackbar");
        engine->rootContext()->setContextProperty(QStringLiteral("testHelper"), &m_helper);
    }

private:
    // The context property holds this member's address, so Setup must outlive the QML run.
    TestHelper m_helper;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_zelto_player_ui, Setup)

#include "tst_zelto_player_ui.moc"
