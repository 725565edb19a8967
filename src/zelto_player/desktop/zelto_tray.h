#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

class QWindow;

// What the tray's menu does to the player.
struct TrayPlayerControls {
    std::function<void()> pauseOrResume;
    std::function<void()> next;
    std::function<void()> previous;
};

// The tray icon with its menu: the current track's title, minimise, "logout" (also
// minimises), play/pause, next, previous, exit. A left click hides the window, or brings it
// back (also from minimised) and raises it.
class ZeltoTray : public QObject {
    Q_OBJECT

public:
    explicit ZeltoTray(TrayPlayerControls controls, QObject* parent = nullptr);
    ~ZeltoTray() override;

    // Binds the tray to the main window and shows the icon where the desktop has a tray.
    // Returns false when there is none (the tooltip updates then go nowhere).
    bool setUp(QWindow* window);
    // The current track's title, in the tooltip and at the head of the menu.
    void setToolTip(const QString& text);
    QString toolTip() const { return m_icon.toolTip(); }

    // The menu actions, also reachable for tests on desktops without a tray.
    QList<QAction*> menuActions() const { return m_menu.actions(); }
    void toggleWindow();

private:
    void minimizeWindow();
    void closeWindow();

    TrayPlayerControls m_controls;
    QPointer<QWindow> m_window;
    QSystemTrayIcon m_icon;
    QMenu m_menu;
    QAction* m_nowPlaying = nullptr;
};
