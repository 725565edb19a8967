#pragma once

#include "zelto_player/core/error/platform_error.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

class FirebaseNotificationImpl;
class InjectionContainer;
class QQmlApplicationEngine;
class QQuickWindow;
class ZeltoTray;

// The start-up sequence after the composition root exists: tray, account, push messages, then
// the root view. The account and push initialisations are awaited; a failure there ends the
// sequence before the window is shown.
class ZeltoApplication : public QObject {
    Q_OBJECT

public:
    ZeltoApplication(InjectionContainer& container, QQmlApplicationEngine& engine,
                     QObject* parent = nullptr);
    ~ZeltoApplication() override;

    QCoro::Task<Outcome<void>> start();

    QQuickWindow* window() const { return m_window; }
    ZeltoTray* tray() const { return m_tray.get(); }

private:
    InjectionContainer& m_container;
    QQmlApplicationEngine& m_engine;
    std::unique_ptr<ZeltoTray> m_tray;
    std::unique_ptr<FirebaseNotificationImpl> m_foregroundNotifications;
    QQuickWindow* m_window = nullptr;
};
