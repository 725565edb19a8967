#include "window_actions.h"

#include <QCoreApplication>
#include <QWindow>

void bringToFront(QWindow& window) {
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.requestActivate();
}

void closeAndQuit(QWindow* window) {
    if (window)
        window->close();
    QCoreApplication::quit();
}
