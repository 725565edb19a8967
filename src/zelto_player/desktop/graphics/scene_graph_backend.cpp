/*
 * Decides at start-up whether Qt Quick uses its software renderer. read gathers four hints from
 * environment variables, device nodes and the X server. shouldDrawInSoftware weighs them, and
 * chooseSceneGraphBackend applies the answer before any window exists.
 */
#include "scene_graph_backend.h"

#include "common/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

bool environmentSet(const char* name) {
    return !qEnvironmentVariableIsEmpty(name);
}

bool softwareOpenGlAskedFor() {
    const QByteArray always = qgetenv("LIBGL_ALWAYS_SOFTWARE").trimmed().toLower();
    // Any non-empty value other than "0" or "false", after trimming and lowering case, counts as a
    // request; "1", "yes" and " TRUE" all do.
    if (!always.isEmpty() && always != "0" && always != "false")
        return true;
    const QByteArray driver = qgetenv("GALLIUM_DRIVER").trimmed().toLower();
    return driver == "llvmpipe" || driver == "softpipe" || driver == "swr";
}

bool openable(const QString& path) {
    const QFileInfo info(path);
    // A node that is present but lacks either read or write permission counts as not open.
    return info.exists() && info.isReadable() && info.isWritable();
}

bool anyGraphicsDeviceOpen() {
    const QDir dri(QStringLiteral("/dev/dri"));
    // QDir::System is what lists device nodes; without it the render nodes would not be returned.
    for (const QString& node : dri.entryList({QStringLiteral("renderD*")}, QDir::System))
        if (openable(dri.filePath(node)))
            return true;
    return openable(QStringLiteral("/dev/nvidia0"));
}

// Asks the X server for its direct rendering extensions, all questions sent before any answer
// is read: one round trip.
std::optional<bool> displayServerOffersDirectRendering() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Without an X11 connection (another platform, or no application object yet), the answer stays
    // unknown.
    if (!connection)
        return std::nullopt;
    constexpr std::array<const char*, 3> extensions{"DRI3", "DRI2", "NV-GLX"};
    std::array<xcb_query_extension_cookie_t, extensions.size()> cookies{};
    for (std::size_t i = 0; i < extensions.size(); ++i)
        cookies[i] = xcb_query_extension(connection, std::strlen(extensions[i]), extensions[i]);
    bool offered = false;
    for (const xcb_query_extension_cookie_t cookie : cookies) {
        const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
            xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
        // A missing reply counts as the extension not being offered.
        offered = offered || (reply && reply->present);
    }
    return offered;
}

} // namespace

GraphicsHints GraphicsHints::read() {
    return {environmentSet("QT_QUICK_BACKEND") || environmentSet("QSG_RHI_BACKEND"),
            softwareOpenGlAskedFor(), anyGraphicsDeviceOpen(),
            displayServerOffersDirectRendering()};
}

bool shouldDrawInSoftware(const GraphicsHints& hints) {
    // An explicit renderer choice overrides every other hint.
    if (hints.userChoseRenderer)
        return false;
    if (hints.softwareOpenGlRequested || !hints.graphicsDeviceOpen)
        return true;
    // Only a definite "no" from X selects software; an unknown value compares unequal to false.
    return hints.displayServerAccelerated == false;
}

bool chooseSceneGraphBackend() {
    if (!shouldDrawInSoftware(GraphicsHints::read()))
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCInfo(lcShell) << "OpenGL would rasterise in software here: the views use Qt Quick's "
                       "software renderer";
    return true;
}
