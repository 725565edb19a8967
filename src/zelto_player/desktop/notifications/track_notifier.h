#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

// Names each new track in a desktop notification (org.freedesktop.Notifications) while the
// window is not in front: one notification, replaced by the next, with its cover, and "next"
// as an action where the notification server offers actions.
class TrackNotifier : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        std::function<bool()> windowActive;
        std::function<void()> next;
        // A file address of the track's cover the server can open; empty for none.
        std::function<QString(const QString& albumArtUrl)> coverFile;
    };

    TrackNotifier(QDBusConnection bus, Hooks hooks, QObject* parent = nullptr);

    void trackChanged(const ZeltoMusicMetaDataModel& track);

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    Hooks m_hooks;
    // The notification on screen, replaced by the next one; 0 for none.
    uint m_shownId = 0;
    bool m_serverHasActions = false;
};
