/*
 * Builds the tray icon and its context menu, whose entries call the TrayActions callbacks or act
 * on the window bound by setUp. The now-playing heading starts hidden and logout starts disabled;
 * setToolTip and setSignedIn change them later.
 */
#include "zelto_tray.h"

#include "window_actions.h"

#include "common/logging.h"

#include <QWindow>

ZeltoTray::ZeltoTray(TrayActions actions, QObject* parent)
    : QObject(parent)
    , m_actions(std::move(actions)) {
    m_icon.setIcon(QIcon(QStringLiteral(":/ZeltoMusic/assets/app_icon.ico")));
    // A heading, not an action; shown once something plays.
    m_nowPlaying = m_menu.addAction(QString());
    m_nowPlaying->setEnabled(false);
    m_nowPlaying->setVisible(false);
    m_menu.addAction(QStringLiteral("minimize"), this, &ZeltoTray::minimizeWindow);
    m_logOut = m_menu.addAction(QStringLiteral("logout"), this, [this] { m_actions.logOut(); });
    m_logOut->setEnabled(false);
    m_menu.addAction(QStringLiteral("play/pause music"), this,
                     [this] { m_actions.pauseOrResume(); });
    m_menu.addAction(QStringLiteral("next"), this, [this] { m_actions.next(); });
    m_menu.addAction(QStringLiteral("previous"), this, [this] { m_actions.previous(); });
    m_menu.addAction(QStringLiteral("exit"), this, &ZeltoTray::closeWindow);
    m_icon.setContextMenu(&m_menu);
    m_icon.setToolTip(QStringLiteral("zeltomusic - your music across every device."));
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only Trigger, a single click, toggles the window; the context menu opens by
                // itself.
                if (reason == QSystemTrayIcon::Trigger)
                    toggleWindow();
            });
}

ZeltoTray::~ZeltoTray() {
    // Hidden explicitly, so the icon leaves the tray along with this object.
    m_icon.hide();
}

bool ZeltoTray::setUp(QWindow* window) {
    m_window = window;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCInfo(lcShell) << "no system tray on this desktop";
        return false;
    }
    m_icon.show();
    return true;
}

void ZeltoTray::setToolTip(const QString& text) {
    m_icon.setToolTip(text);
    m_nowPlaying->setText(text);
    // An empty title hides the heading again.
    m_nowPlaying->setVisible(!text.isEmpty());
}

void ZeltoTray::setSignedIn(bool signedIn) {
    m_logOut->setEnabled(signedIn);
}

void ZeltoTray::toggleWindow() {
    // Before setUp, or once the window is gone, clicks do nothing.
    if (!m_window)
        return;
    // A minimised window counts as visible, yet the user clicks to have it back.
    if (m_window->isVisible() && !(m_window->windowStates() & Qt::WindowMinimized)) {
        m_window->hide();
        return;
    }
    // Otherwise the window is shown again and raised through bringToFront.
    bringToFront(*m_window);
}

void ZeltoTray::minimizeWindow() {
    if (m_window)
        m_window->showMinimized();
}

void ZeltoTray::closeWindow() {
    // closeAndQuit ends the event loop even when the window is gone or hidden to the tray.
    closeAndQuit(m_window);
}
