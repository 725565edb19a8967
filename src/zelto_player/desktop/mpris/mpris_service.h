#pragma once

#include "mpris_cover_files.h"
#include "mpris_local_track.h"
#include "mpris_player_adaptor.h"

#include "common/platform_error.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

#include <functional>

// The player's media controls on the session bus (media keys, panel widgets, playerctl): the
// object /org/mpris/MediaPlayer2 with the MPRIS2 root and player interfaces, under the name
// org.mpris.MediaPlayer2.zeltomusic.
class MprisService : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    struct Desktop {
        std::function<void()> raise;
        std::function<void()> quit;
        // Where covers that only the app can read are written for the shell.
        QString coverDirectory;
        MprisCoverFiles::LocalImages localImages;
        MprisLocalTrack::CoverAddress coverAddress;
        // Opens a web address the app plays (a YouTube video); false for any other. None: only
        // files open.
        std::function<bool(const QString& address)> openAddress = {};
    };

    MprisService(QDBusConnection bus, MprisPlayerAdaptor::Parts player, Desktop desktop,
                 QObject* parent = nullptr);
    ~MprisService() override;

    // Puts the object and the name on the bus; fails with a sentence when there is no bus or
    // another process holds the name (a second instance).
    [[nodiscard]] Outcome<void> publish();

    static QString serviceName() { return QStringLiteral("org.mpris.MediaPlayer2.zeltomusic"); }

private:
    void refuse(const QString& message);

    QDBusConnection m_bus;
    bool m_published = false;
};
