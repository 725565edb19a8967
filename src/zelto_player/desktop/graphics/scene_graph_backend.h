#pragma once

#include <optional>

// What tells whether OpenGL here would draw on a graphics card or in software.
struct GraphicsHints {
    // QT_QUICK_BACKEND or QSG_RHI_BACKEND: the user's own choice, which is left alone.
    bool userChoseRenderer = false;
    // LIBGL_ALWAYS_SOFTWARE, or GALLIUM_DRIVER naming a software rasteriser.
    bool softwareOpenGlRequested = false;
    // A render node under /dev/dri, or an NVIDIA device, can be opened.
    bool graphicsDeviceOpen = false;
    // On X11: whether the display server offers direct rendering to clients (DRI3, DRI2 or
    // NVIDIA's GLX). Without it every OpenGL client of that server rasterises in software,
    // whatever card the machine has (a virtual or remote display). Unknown elsewhere.
    std::optional<bool> displayServerAccelerated;

    // Read from the environment, the devices and the running application's display.
    static GraphicsHints read();
};

// Software OpenGL (llvmpipe) compiles a shader pipeline for every kind of thing drawn and redraws
// the whole window on every frame; Qt Quick's own software renderer paints only what changed and
// compiles nothing. It is chosen where OpenGL could only be software.
bool shouldDrawInSoftware(const GraphicsHints& hints);

// Chooses the renderer for every window made afterwards; call after the application object
// exists and before the first window. Returns true when the software renderer was chosen.
bool chooseSceneGraphBackend();
