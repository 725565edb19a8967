#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

class QWindow;

// What the tray's menu does to the player and the account.
struct TrayActions {
    std::function<void()> pauseOrResume;
    std::function<void()> next;
    std::function<void()> previous;
    std::function<void()> logOut;
};

// The tray icon with its menu: the current track's title, minimise, "logout" (signs out, as the
// user menu's does; only while someone is signed in), play/pause, next, previous, exit. A left
// click hides the window, or brings it back (also from minimised) and raises it.
class ZeltoTray : public QObject {
    Q_OBJECT

public:
    explicit ZeltoTray(TrayActions actions, QObject* parent = nullptr);
    ~ZeltoTray() override;

    // Binds the tray to the main window and shows the icon where the desktop has a tray.
    // Returns false when there is none (the tooltip updates then go nowhere).
    bool setUp(QWindow* window);
    // The current track's title, in the tooltip and at the head of the menu.
    void setToolTip(const QString& text);
    QString toolTip() const { return m_icon.toolTip(); }
    // "logout" can be chosen only while someone is signed in.
    void setSignedIn(bool signedIn);

    // The menu actions, also reachable for tests on desktops without a tray.
    QList<QAction*> menuActions() const { return m_menu.actions(); }
    void toggleWindow();

private:
    void minimizeWindow();
    void closeWindow();

    TrayActions m_actions;
    QPointer<QWindow> m_window;
    QSystemTrayIcon m_icon;
    QMenu m_menu;
    QAction* m_nowPlaying = nullptr;
    QAction* m_logOut = nullptr;
};
