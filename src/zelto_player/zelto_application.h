#pragma once

#include "common/platform_error.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>

class FirebaseNotificationImpl;
class InjectionContainer;
class MprisService;
class TrackNotifier;
class WindowPlacement;
class QQmlApplicationEngine;
class QQuickWindow;
class ZeltoTray;

// The start-up sequence after the composition root exists: account, push messages, the root
// view, then the tray and the media controls once the window has drawn. The account and push
// initialisations are awaited; a failure there ends the sequence before the window is shown.
class ZeltoApplication : public QObject {
    Q_OBJECT

public:
    ZeltoApplication(InjectionContainer& container, QQmlApplicationEngine& engine,
                     QObject* parent = nullptr);
    ~ZeltoApplication() override;

    // First thing in main, before the application object and any thread exist: caps the heap's
    // arenas, and sizes the scene graph's shared texture for the app's small icons. Qt Quick
    // otherwise makes it as large as the window (8 MB at 1280x800, held in main memory wherever
    // the drawing is done in software); the environment may still override that.
    static void configureProcess();

    QCoro::Task<Outcome<void>> start();

    QQuickWindow* window() const { return m_window; }
    // Set up once the window has drawn its first frame; none before.
    ZeltoTray* tray() const { return m_tray.get(); }
    // A launch's music files or YouTube addresses play, and the window comes to the front.
    void openLaunch(const QStringList& arguments);

private:
    void setUpDesktop();

    InjectionContainer& m_container;
    QQmlApplicationEngine& m_engine;
    std::unique_ptr<ZeltoTray> m_tray;
    std::unique_ptr<MprisService> m_mediaControls;
    std::unique_ptr<TrackNotifier> m_trackNotifier;
    std::unique_ptr<FirebaseNotificationImpl> m_foregroundNotifications;
    std::unique_ptr<WindowPlacement> m_placement;
    QQuickWindow* m_window = nullptr;
};
