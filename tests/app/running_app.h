#pragma once

#include "app_driver.h"
#include "zelto_player/injection_container.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QQmlApplicationEngine;
class ZeltoApplication;

// One start of the whole app: its composition root, its QML engine and its start-up sequence,
// with the window at the tests' size and every floating notice recorded.
class RunningApp : public QObject {
    Q_OBJECT

public:
    RunningApp(AppConfig config, PlatformOverrides overrides);
    // Closes the window. The services stay, as in the app: none is torn down while its work
    // (keyring jobs, network replies) may still be in flight.
    ~RunningApp() override;

    // Empty when the window is up, else why not.
    QString problem() const { return m_problem; }
    InjectionContainer& container() const { return *m_container; }
    ZeltoApplication& application() const { return *m_app; }
    AppDriver& ui() const { return *m_ui; }
    const QStringList& notices() const { return m_notices; }
    void clearNotices() { m_notices.clear(); }

    // The first item of that name on screen, waiting for it; null (and a screenshot) if none.
    QQuickItem* shown(const QString& objectName, QObject* scope = nullptr) const;
    // The title of the track playing in the wide layout's player bar; empty while the bar
    // shows a track asked for as loading.
    QString desktopBarTitle() const;

private:
    std::unique_ptr<InjectionContainer> m_container;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<ZeltoApplication> m_app;
    std::unique_ptr<AppDriver> m_ui;
    QStringList m_notices;
    QString m_problem;
};
