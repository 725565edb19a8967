#pragma once

class QWindow;

// Brings the window back in front of the user: shown again if hidden to the tray, out of the
// minimised state, raised and given the focus; a maximised or full-screen window stays so.
void bringToFront(QWindow& window);

// Ends the program: closing a window hidden to the tray does not end the event loop by itself.
void closeAndQuit(QWindow* window);
