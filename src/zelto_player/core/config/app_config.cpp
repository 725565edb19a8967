#include "app_config.h"

#include <QSettings>
#include <QStandardPaths>

namespace {
void readText(const QSettings& file, const char* key, QString& target) {
    target = file.value(QLatin1String(key), target).toString();
}

void readUrl(const QSettings& file, const char* key, QUrl& target) {
    const QString text = file.value(QLatin1String(key)).toString();
    if (!text.isEmpty())
        target = QUrl(text);
}

void readInt(const QSettings& file, const char* key, int& target) {
    target = file.value(QLatin1String(key), target).toInt();
}

void readBool(const QSettings& file, const char* key, bool& target) {
    target = file.value(QLatin1String(key), target).toBool();
}

QUrl emulatorUrl(const QByteArray& hostAndPort, const QString& path) {
    return QUrl(QStringLiteral("http://") + QString::fromLatin1(hostAndPort) + path);
}
} // namespace

QString AppConfig::configFilePath() {
    const QString overridden = qEnvironmentVariable("ZELTO_CONFIG");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zeltomusic/zeltomusic.conf");
}

AppConfig AppConfig::load() {
    AppConfig config = fromFile(configFilePath());
    config.applyEmulatorOverrides();
    return config;
}

AppConfig AppConfig::fromFile(const QString& path) {
    AppConfig config;
    const QSettings file(path, QSettings::IniFormat);
    readText(file, "firebase/apiKey", config.firebaseApiKey);
    readText(file, "firebase/projectId", config.firebaseProjectId);
    readUrl(file, "firebase/identityToolkitBase", config.identityToolkitBase);
    readUrl(file, "firebase/secureTokenBase", config.secureTokenBase);
    readUrl(file, "firebase/firestoreBase", config.firestoreBase);
    readText(file, "google/clientId", config.googleClientId);
    readText(file, "google/clientSecret", config.googleClientSecret);
    readUrl(file, "google/authEndpoint", config.googleAuthEndpoint);
    readUrl(file, "google/tokenEndpoint", config.googleTokenEndpoint);
    readUrl(file, "google/revokeEndpoint", config.googleRevokeEndpoint);
    readUrl(file, "google/driveBase", config.driveBase);
    readText(file, "google/driveDownloadPrefix", config.driveDownloadPrefix);
    readInt(file, "google/consentTimeoutSeconds", config.consentTimeoutSeconds);
    readInt(file, "drive/offlineCacheMB", config.driveOfflineCacheMB);
    readBool(file, "desktop/trackNotifications", config.trackNotifications);
    readText(file, "youtube/ytDlpPath", config.ytDlpPath);
    readUrl(file, "youtube/ytDlpReleaseBase", config.ytDlpReleaseBase);
    readUrl(file, "youtube/denoArchiveUrl", config.denoArchiveUrl);
    readText(file, "youtube/ytDlpSigningKeyFile", config.ytDlpSigningKeyFile);
    readText(file, "youtube/ytDlpSigningFingerprint", config.ytDlpSigningFingerprint);
    readText(file, "youtube/watchPrefix", config.youtubeWatchPrefix);
    readText(file, "youtube/thumbnailPrefix", config.youtubeThumbnailPrefix);
    readUrl(file, "lyrics/lrclibBase", config.lrclibBase);
    readText(file, "youtube/ffmpegPath", config.ffmpegPath);
    config.probeAddresses =
        file.value(QStringLiteral("network/probeAddresses"), config.probeAddresses).toStringList();
    readInt(file, "network/probeIntervalMs", config.probeIntervalMs);
    readInt(file, "network/probeTimeoutMs", config.probeTimeoutMs);
    readText(file, "images/defaultAlbumArtUrl", config.defaultAlbumArtUrl);
    readText(file, "storage/service", config.secureStorageService);
    return config;
}

void AppConfig::applyEmulatorOverrides() {
    const QByteArray authHost = qgetenv("FIREBASE_AUTH_EMULATOR_HOST");
    if (!authHost.isEmpty()) {
        identityToolkitBase =
            emulatorUrl(authHost, QStringLiteral("/identitytoolkit.googleapis.com"));
        secureTokenBase = emulatorUrl(authHost, QStringLiteral("/securetoken.googleapis.com"));
    }
    const QByteArray firestoreHost = qgetenv("FIRESTORE_EMULATOR_HOST");
    if (!firestoreHost.isEmpty())
        firestoreBase = emulatorUrl(firestoreHost, QString());
}
