#include "window_actions.h"

#include <QCoreApplication>
#include <QWindow>

void bringToFront(QWindow& window) {
    // Only what hides the window changes: asking for a state, even the same one, or showing a
    // shown window can make a desktop restore a maximised window to its normal size.
    const Qt::WindowStates states = window.windowStates();
    if (states & Qt::WindowMinimized)
        window.setWindowStates(states & ~Qt::WindowMinimized);
    if (!window.isVisible())
        window.setVisible(true);
    window.raise();
    window.requestActivate();
}

void closeAndQuit(QWindow* window) {
    if (window)
        window->close();
    QCoreApplication::quit();
}
