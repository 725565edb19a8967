/*
 * Clears the minimised state, then shows, raises and asks focus for the window.
 */
#include "window_raise.h"

#include <QWindow>

void bringToFront(QWindow& window) {
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.requestActivate();
}
