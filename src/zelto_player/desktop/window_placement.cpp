/*
 * Computes the start-up geometry from the stored placement and the screen areas, and persists the
 * window's geometry and maximised state to an INI file. show loads the stored placement, places
 * and shows the window, then follows its moves, resizes and state changes; each change restarts a
 * single-shot timer whose timeout, or the destructor while it is pending, calls save.
 */
#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>

#include <algorithm>

namespace {
const QString kGeometry = QStringLiteral("window/geometry");
const QString kMaximized = QStringLiteral("window/maximized");

// A first window leaves a tenth of the screen free: the frame and title bar the desktop adds
// stay on it.
constexpr double kFirstShare = 0.9;
// Enough of a stored window's top edge to grab it by its title bar.
constexpr int kGrabbable = 48;

QRect fitted(QRect geometry, const QRect& area) {
    // Shrinking to the area first keeps the clamp bounds below in order. Example: a 400-wide
    // window at x 1800 on a 1920x1080 area is clamped to 1919 - 400 + 1 = 1520.
    geometry.setWidth(std::min(geometry.width(), area.width()));
    geometry.setHeight(std::min(geometry.height(), area.height()));
    geometry.moveLeft(
        std::clamp(geometry.left(), area.left(), area.right() - geometry.width() + 1));
    geometry.moveTop(std::clamp(geometry.top(), area.top(), area.bottom() - geometry.height() + 1));
    return geometry;
}
} // namespace

QRect placedGeometry(const std::optional<StoredPlacement>& stored, QSize requested,
                     const QList<QRect>& screens) {
    // Without screens nothing is fitted: the result is the stored top-left, or 0,0, with the
    // requested size.
    if (screens.isEmpty())
        return QRect(stored ? stored->geometry.topLeft() : QPoint(), requested);
    if (stored && stored->geometry.isValid()) {
        // Only the top 48 pixels need to lie on a screen; the first such screen, primary first, is
        // the one the window is fitted to.
        const QRect titleStrip(stored->geometry.topLeft(),
                               QSize(stored->geometry.width(), kGrabbable));
        for (const QRect& area : screens)
            if (area.intersects(titleStrip))
                return fitted(stored->geometry, area);
    }
    const QRect& area = screens.first();
    // Example: on a 1920x1080 area, a requested 2000x800 becomes 1728x800, centred.
    const QSize size = requested.boundedTo(
        QSize(int(area.width() * kFirstShare), int(area.height() * kFirstShare)));
    QRect centred(QPoint(), size);
    centred.moveCenter(area.center());
    return centred;
}

WindowPlacement::WindowPlacement(QString settingsFile, QObject* parent)
    : QObject(parent)
    , m_settingsFile(std::move(settingsFile)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(400);
    connect(&m_settle, &QTimer::timeout, this, &WindowPlacement::save);
}

WindowPlacement::~WindowPlacement() {
    if (m_settle.isActive())
        save();
}

QString WindowPlacement::defaultSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/window.conf");
}

void WindowPlacement::show(QWindow& window) {
    m_window = &window;
    QList<QRect> screens;
    // The primary screen goes first, as placedGeometry expects.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    const std::optional<StoredPlacement> stored = load();
    window.setGeometry(placedGeometry(stored, window.size(), screens));
    if (stored && stored->maximized)
        window.showMaximized();
    else
        window.show();

    // Each change restarts the 400 ms timer, so a burst is written once, after the last change.
    const auto changed = [this] { m_settle.start(); };
    connect(&window, &QWindow::xChanged, this, changed);
    connect(&window, &QWindow::yChanged, this, changed);
    connect(&window, &QWindow::widthChanged, this, changed);
    connect(&window, &QWindow::heightChanged, this, changed);
    connect(&window, &QWindow::windowStateChanged, this, changed);
}

std::optional<StoredPlacement> WindowPlacement::load() const {
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    // Only when neither key was ever written is there no stored placement; with just the maximised
    // flag, the geometry reads as a null rect and placedGeometry centres the window.
    if (!settings.contains(kGeometry) && !settings.contains(kMaximized))
        return std::nullopt;
    return StoredPlacement{settings.value(kGeometry).toRect(), settings.value(kMaximized).toBool()};
}

void WindowPlacement::save() {
    m_settle.stop();
    // A null window, because it was destroyed or show was never called, writes nothing.
    if (!m_window)
        return;
    const Qt::WindowStates states = m_window->windowStates();
    // A minimised or full-screen window keeps what it had before.
    if (states & (Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    const bool maximized = states & Qt::WindowMaximized;
    settings.setValue(kMaximized, maximized);
    // A maximised window returns to the size it had before.
    if (!maximized)
        settings.setValue(kGeometry, m_window->geometry());
}
