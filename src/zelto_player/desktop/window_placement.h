#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <optional>

class QWindow;

// Where the window stood when it was last moved or resized, and whether it was maximised.
struct StoredPlacement {
    QRect geometry;
    bool maximized = false;
};

// The window's geometry at start-up: the stored one when it still lies on one of the screens
// (cut down to fit that screen), otherwise the requested size, cut down to fit the first screen
// with room for the frame the desktop draws around it, and centred there. `screens` are the
// screens' available areas, the primary one first.
QRect placedGeometry(const std::optional<StoredPlacement>& stored, QSize requested,
                     const QList<QRect>& screens);

// Keeps the main window's size, position and maximised state across runs in a plain settings
// file (they are not secret), and shows the window where it stood before.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    explicit WindowPlacement(QString settingsFile, QObject* parent = nullptr);
    ~WindowPlacement() override;

    // The per-user configuration folder's window.conf.
    static QString defaultSettingsFile();

    // Places the window, not yet shown, shows it and from then on follows its changes.
    void show(QWindow& window);

private:
    std::optional<StoredPlacement> load() const;
    void save();

    QString m_settingsFile;
    QPointer<QWindow> m_window;
    // Moves and resizes come in bursts, and a maximise moves the window before its state says
    // so: the placement is written once the window has been still for a moment.
    QTimer m_settle;
};
