#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Deployment values, read from an INI file (see README) with the Firebase tools' environment
// overrides. A value that is not what its key needs keeps the default, with a warning that
// names the key. Keys, secrets and tokens from here are never logged.
struct AppConfig {
    // Firebase (account)
    QString firebaseApiKey;
    QString firebaseProjectId;
    QUrl identityToolkitBase{QStringLiteral("https://identitytoolkit.googleapis.com")};
    QUrl secureTokenBase{QStringLiteral("https://securetoken.googleapis.com")};
    QUrl firestoreBase{QStringLiteral("https://firestore.googleapis.com")};

    // Google OAuth for installed apps and Drive v3
    QString googleClientId;
    QString googleClientSecret;
    QUrl googleAuthEndpoint{QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")};
    QUrl googleTokenEndpoint{QStringLiteral("https://oauth2.googleapis.com/token")};
    QUrl googleRevokeEndpoint{QStringLiteral("https://oauth2.googleapis.com/revoke")};
    QUrl driveBase{QStringLiteral("https://www.googleapis.com/")};
    QString driveDownloadPrefix{QStringLiteral("https://drive.google.com/uc?export=download&id=")};
    int consentTimeoutSeconds = 300;
    // The most disk the offline copies of Drive tracks may take, in MiB.
    int driveOfflineCacheMB = 2048;
    // A desktop notification names each new track while the window is not in front.
    bool trackNotifications = true;

    // YouTube. With no ytDlpPath the app keeps its own yt-dlp, from the publisher's release
    // (empty addresses and key: the publisher's own).
    QString ytDlpPath;
    QUrl ytDlpReleaseBase;
    QUrl denoArchiveUrl;
    QString ytDlpSigningKeyFile;
    QString ytDlpSigningFingerprint;
    QString youtubeWatchPrefix{QStringLiteral("https://www.youtube.com/watch?v=")};
    QString youtubeThumbnailPrefix{QStringLiteral("https://i.ytimg.com/vi/")};
    // The program that converts downloads to MP3: a path, or a name on the PATH.
    QString ffmpegPath{QStringLiteral("ffmpeg")};

    // Synced lyrics for tracks without captions (LRCLIB's API); empty: the public service.
    QUrl lrclibBase;

    // Reachability probe: "host:port" entries, any one reachable means connected.
    QStringList probeAddresses{QStringLiteral("1.1.1.1:53"), QStringLiteral("8.8.8.8:53"),
                               QStringLiteral("208.67.222.222:53")};
    int probeIntervalMs = 10000;
    int probeTimeoutMs = 3000;

    // Placeholder images
    QString defaultAlbumArtUrl{QStringLiteral("qrc:/ZeltoMusic/assets/default_album_art.svg")};

    // Secure storage service name (one namespace of keys for the app)
    QString secureStorageService{QStringLiteral("zeltomusic")};

    // Where the file is read from: $ZELTO_CONFIG, else <user config dir>/zeltomusic/zeltomusic.conf
    static QString configFilePath();
    static AppConfig load();
    static AppConfig fromFile(const QString& path);

    // Applies FIREBASE_AUTH_EMULATOR_HOST and FIRESTORE_EMULATOR_HOST when they are set.
    void applyEmulatorOverrides();
};
