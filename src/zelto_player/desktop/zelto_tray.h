#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

class QWindow;

// The tray icon with its menu: minimise, "logout" (also minimises), play/pause, exit.
// A left click hides the window or shows it again.
class ZeltoTray : public QObject {
    Q_OBJECT

public:
    explicit ZeltoTray(std::function<void()> pauseOrResume, QObject* parent = nullptr);
    ~ZeltoTray() override;

    // Binds the tray to the main window and shows the icon where the desktop has a tray.
    // Returns false when there is none (the tooltip updates then go nowhere).
    bool setUp(QWindow* window);
    void setToolTip(const QString& text);
    QString toolTip() const { return m_icon.toolTip(); }

    // The menu actions, also reachable for tests on desktops without a tray.
    QList<QAction*> menuActions() const { return m_menu.actions(); }
    void toggleWindow();

private:
    void minimizeWindow();
    void closeWindow();

    std::function<void()> m_pauseOrResume;
    QPointer<QWindow> m_window;
    QSystemTrayIcon m_icon;
    QMenu m_menu;
};
