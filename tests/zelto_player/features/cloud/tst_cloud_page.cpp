#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

// The cloud screen's QML, run against a stand-in of the app's `Zelto` singleton
// (qml/stand_in/ZeltoMusic) whose listing the cases put in each state.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->addImportPath(QStringLiteral(QUICK_TEST_SOURCE_DIR "/stand_in"));
        engine->rootContext()->setContextProperty(
            QStringLiteral("cloudPageUrl"), QUrl::fromLocalFile(QStringLiteral(CLOUD_PAGE_QML)));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_cloud_page, Setup)

#include "tst_cloud_page.moc"
