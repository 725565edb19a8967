#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class InjectionContainer;
class QJSEngine;
class QQmlEngine;

// What the screens may reach: the state holders and the streams the layout follows, taken from
// the composition root. Exposed to QML as the singleton `Zelto`.
class ZeltoServices : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Zelto)
    QML_SINGLETON
    Q_PROPERTY(QObject* auth READ auth CONSTANT)
    Q_PROPERTY(QObject* player READ player CONSTANT)
    Q_PROPERTY(QObject* sidePlayer READ sidePlayer CONSTANT)
    Q_PROPERTY(QObject* ytPlayer READ ytPlayer CONSTANT)
    Q_PROPERTY(QObject* settings READ settings CONSTANT)
    Q_PROPERTY(QObject* library READ library CONSTANT)
    Q_PROPERTY(QObject* pages READ pages CONSTANT)
    Q_PROPERTY(QObject* audio READ audio CONSTANT)
    Q_PROPERTY(QObject* playlist READ playlist CONSTANT)
    Q_PROPERTY(QObject* drive READ drive CONSTANT)
    Q_PROPERTY(QObject* network READ network CONSTANT)
    Q_PROPERTY(QObject* centerNotifications READ centerNotifications CONSTANT)
    Q_PROPERTY(QObject* snackbar READ snackbar CONSTANT)

public:
    // The container must be installed before the first QML engine asks for the singleton.
    static void install(InjectionContainer* container);
    static ZeltoServices* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    QObject* auth() const;
    QObject* player() const;
    QObject* sidePlayer() const;
    QObject* ytPlayer() const;
    QObject* settings() const;
    QObject* library() const;
    QObject* pages() const;
    QObject* audio() const;
    QObject* playlist() const;
    QObject* drive() const;
    QObject* network() const;
    QObject* centerNotifications() const;
    QObject* snackbar() const;

    // The page behind the account gate.
    Q_INVOKABLE QUrl accountPage(bool signedIn) const;

private:
    explicit ZeltoServices(InjectionContainer& container);

    InjectionContainer& m_container;
};
