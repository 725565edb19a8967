#include "zelto_player/core/cubit/page_cubit.h"
#include "zelto_player/zelto_services.h"

#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)

namespace {
template <typename Holder, typename State> std::pair<const QMetaObject*, int> holder() {
    return {&Holder::staticMetaObject, int(std::variant_size_v<State>)};
}
} // namespace

// What the pages rely on: typed objects from `Zelto`, and one `status` value per state.
class TestQmlTypes : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;

    QVariant evaluate(const QByteArray& body, QString* errors) {
        QQmlComponent component(&m_engine);
        component.setData("import QtQml\nimport ZeltoMusic\n" + body, QUrl());
        *errors = component.errorString();
        if (component.isError())
            return {};
        std::unique_ptr<QObject> object(component.create());
        *errors = component.errorString();
        return object ? object->property("value") : QVariant();
    }

private Q_SLOTS:
    // As the application does: its module's QML files are found under the resource root.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/")); }

    void statusListsEveryState_data() {
        QTest::addColumn<const QMetaObject*>("type");
        QTest::addColumn<int>("states");
        const auto row = [](const char* name, std::pair<const QMetaObject*, int> holder) {
            QTest::newRow(name) << holder.first << holder.second;
        };
        row("player", holder<ZeltoPlayerCubit, ZeltoPlayerCubitState>());
        row("side player", holder<ZeltoSidePlayerCubit, ZeltoSidePlayerState>());
        row("YouTube", holder<YtPlayerCubit, YtPlayerStates>());
        row("settings", holder<SettingsCubit, SettingsState>());
        row("account", holder<FirebaseAuthCubit, FirebaseAuthState>());
        row("library", holder<LibraryCubit, LibraryState>());
        row("pages", holder<PageCubit, PageState>());
    }
    void statusListsEveryState() {
        QFETCH(const QMetaObject*, type);
        QFETCH(int, states);
        const int at = type->indexOfEnumerator("Status");
        QVERIFY2(at >= 0, type->className());
        QCOMPARE(type->enumerator(at).keyCount(), states);
        QVERIFY(type->indexOfProperty("status") >= 0);
    }

    void zeltoHandsOutTypedObjects() {
        const QMetaObject& services = ZeltoServices::staticMetaObject;
        for (int i = services.propertyOffset(); i < services.propertyCount(); ++i) {
            const QMetaProperty property = services.property(i);
            // A text (the keyring's notice) is a value; only objects need a type QML knows.
            if (property.metaType() == QMetaType::fromType<QString>())
                continue;
            const QMetaObject* type = property.metaType().metaObject();
            QVERIFY2(type && type != &QObject::staticMetaObject, property.name());
            // The type is one QML knows by name, so a page can declare a property of it.
            QString errors;
            const QByteArray name = QByteArray(type->className());
            evaluate("QtObject { property " + name + " value: null }", &errors);
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
        }
    }

    void pagesCompareStatusValues() {
        QString errors;
        const QVariant value = evaluate(
            "QtObject { property int value: ZeltoPlayerCubit.Paused + 10 * YtPlayerCubit.Found }",
            &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QCOMPARE(value.toInt(),
                 int(ZeltoPlayerCubit::Status::Paused) + 10 * int(YtPlayerCubit::Status::Found));
    }

    // The navigation's page index is the place in this table, which must list the pages in
    // the order of the main screen's page stack.
    void pageTableListsThePagesInOrder() {
        QString errors;
        const QVariant names = evaluate(
            "QtObject { property string value: ZeltoPageTable.pages.map(p => p.name).join() }",
            &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QCOMPARE(names.toString(), QStringLiteral("home,library,cloud,stream,settings"));
    }

    void stateHoldersAreNotMadeInQml() {
        QString errors;
        evaluate("ZeltoPlayerCubit {}", &errors);
        QVERIFY2(errors.contains(QStringLiteral("Zelto.player")), qPrintable(errors));
    }
};

QTEST_MAIN(TestQmlTypes)
#include "tst_qml_types.moc"
