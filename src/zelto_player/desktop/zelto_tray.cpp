#include "zelto_tray.h"

#include "common/logging.h"

#include <QCoreApplication>
#include <QWindow>

ZeltoTray::ZeltoTray(std::function<void()> pauseOrResume, QObject* parent)
    : QObject(parent)
    , m_pauseOrResume(std::move(pauseOrResume)) {
    m_icon.setIcon(QIcon(QStringLiteral(":/ZeltoMusic/assets/app_icon.ico")));
    m_menu.addAction(QStringLiteral("minimize"), this, &ZeltoTray::minimizeWindow);
    // "logout" only minimises: the account stays signed in.
    m_menu.addAction(QStringLiteral("logout"), this, &ZeltoTray::minimizeWindow);
    m_menu.addAction(QStringLiteral("play/pause music"), this, [this] { m_pauseOrResume(); });
    m_menu.addAction(QStringLiteral("exit"), this, &ZeltoTray::closeWindow);
    m_icon.setContextMenu(&m_menu);
    m_icon.setToolTip(QStringLiteral("zeltomusic - your music across every device."));
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    toggleWindow();
            });
}

ZeltoTray::~ZeltoTray() {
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
}

void ZeltoTray::toggleWindow() {
    if (!m_window)
        return;
    if (m_window->isVisible()) {
        m_window->hide();
    } else {
        m_window->show();
        m_window->raise();
        m_window->requestActivate();
    }
}

void ZeltoTray::minimizeWindow() {
    if (m_window)
        m_window->showMinimized();
}

// Closing a window that is hidden to the tray does not end the event loop by itself.
void ZeltoTray::closeWindow() {
    if (m_window)
        m_window->close();
    QCoreApplication::quit();
}
