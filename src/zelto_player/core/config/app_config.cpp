/*
 * Builds the app's configuration from the struct's defaults, an INI file and then the emulator
 * environment variables. Each value the file sets goes through a reader that checks it against
 * what its key needs; a value that fails leaves the default in place and logs a warning that names
 * only the key. Keys the file leaves out, or a missing file, keep their defaults.
 */
#include "app_config.h"

#include "ini_file.h"

#include "common/logging.h"
#include "common/printable_text.h"

#include <QStandardPaths>

namespace {
// A value that is not what its key needs keeps the default; the warning names the key only,
// since the values of some keys are secrets.
void warnInvalid(const char* key, const char* need) {
    qCWarning(lcSettings).noquote()
        << "configuration:" << key << "is not" << need << "and keeps its default";
}

// Keys and ids go into request headers and addresses, paths into programs' arguments: a
// control character would split or change them.
void readText(const IniFile& file, const char* key, QString& target) {
    const std::optional<QString> text = file.value(QLatin1String(key));
    if (!text)
        return;
    // The text is accepted only when printableText leaves it unchanged; any difference means it
    // held characters that are not allowed, and the whole value is refused rather than cleaned.
    if (printableText(*text) == *text)
        target = *text;
    else
        warnInvalid(key, "text without control characters");
}

// A service address: absolute, over HTTP(S), with a host.
bool isServiceAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

void readUrl(const IniFile& file, const char* key, QUrl& target) {
    // An absent key and an empty value are treated alike and keep the default silently.
    const QString text = file.value(QLatin1String(key)).value_or(QString());
    if (text.isEmpty())
        return;
    // Strict parsing refuses malformed text outright instead of correcting it, so only a
    // well-formed absolute http or https address with a host is kept.
    const QUrl url(text, QUrl::StrictMode);
    if (isServiceAddress(url))
        target = url;
    else
        warnInvalid(key, "an absolute http(s) address");
}

// An address prefix that an id is appended to.
void readUrlPrefix(const IniFile& file, const char* key, QString& target) {
    const QString text = file.value(QLatin1String(key)).value_or(QString());
    if (text.isEmpty())
        return;
    // The text itself is stored, not the parsed URL, so an id can be appended to it exactly as
    // written.
    if (isServiceAddress(QUrl(text, QUrl::StrictMode)))
        target = text;
    else
        warnInvalid(key, "an absolute http(s) address");
}

void readInt(const IniFile& file, const char* key, int& target, int lowest, int highest) {
    const std::optional<QString> text = file.value(QLatin1String(key));
    if (!text)
        return;
    bool isNumber = false;
    const int number = text->toInt(&isNumber);
    // For google/consentTimeoutSeconds (10 to 86400), "5" and "abc" both log a warning and keep
    // 300.
    if (isNumber && number >= lowest && number <= highest)
        target = number;
    else
        warnInvalid(
            key,
            qPrintable(QStringLiteral("a whole number from %1 to %2").arg(lowest).arg(highest)));
}

void readBool(const IniFile& file, const char* key, bool& target) {
    // Lowercasing lets "TRUE" and "False" through; "yes" logs a warning, and an empty value keeps
    // the default silently.
    const QString text = file.value(QLatin1String(key)).value_or(QString()).toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        target = true;
    else if (text == QLatin1String("false") || text == QLatin1String("0"))
        target = false;
    else if (!text.isEmpty())
        warnInvalid(key, "true or false");
}

// "host:port" entries, separated by commas.
void readProbeAddresses(const IniFile& file, const char* key, QStringList& target) {
    const std::optional<QString> text = file.value(QLatin1String(key));
    if (!text)
        return;
    QStringList addresses;
    for (const QString& entry : text->split(u',', Qt::SkipEmptyParts)) {
        const QString address = entry.trimmed();
        const QUrl parsed(QStringLiteral("tcp://") + address, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.host().isEmpty() || parsed.port() <= 0 ||
            !parsed.path().isEmpty())
            return warnInvalid(key, "a list of host:port addresses");
        addresses << address;
    }
    // A value made only of commas or spaces leaves no entries and is refused rather than clearing
    // the list.
    if (addresses.isEmpty())
        return warnInvalid(key, "a list of host:port addresses");
    target = addresses;
}

QUrl emulatorUrl(const QByteArray& hostAndPort, const QString& path) {
    // The environment value is used as given, as "host:port", with no check; the path keeps each
    // service's requests apart on one emulator host.
    return QUrl(QStringLiteral("http://") + QString::fromLatin1(hostAndPort) + path);
}
} // namespace

QString AppConfig::configFilePath() {
    // A non-empty ZELTO_CONFIG wins over the standard location.
    const QString overridden = qEnvironmentVariable("ZELTO_CONFIG");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zeltomusic/zeltomusic.conf");
}

AppConfig AppConfig::load() {
    AppConfig config = fromFile(configFilePath());
    // The overrides run after the file is read, so the emulator variables beat the file's
    // addresses.
    config.applyEmulatorOverrides();
    return config;
}

AppConfig AppConfig::fromFile(const QString& path) {
    AppConfig config;
    const IniFile file = IniFile::read(path);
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
    readUrlPrefix(file, "google/driveDownloadPrefix", config.driveDownloadPrefix);
    readInt(file, "google/consentTimeoutSeconds", config.consentTimeoutSeconds, 10, 24 * 3600);
    readInt(file, "drive/offlineCacheMB", config.driveOfflineCacheMB, 0, 1024 * 1024);
    readBool(file, "desktop/trackNotifications", config.trackNotifications);
    readText(file, "youtube/ytDlpPath", config.ytDlpPath);
    readUrl(file, "youtube/ytDlpReleaseBase", config.ytDlpReleaseBase);
    readUrl(file, "youtube/denoArchiveUrl", config.denoArchiveUrl);
    readText(file, "youtube/ytDlpSigningKeyFile", config.ytDlpSigningKeyFile);
    readText(file, "youtube/ytDlpSigningFingerprint", config.ytDlpSigningFingerprint);
    readUrlPrefix(file, "youtube/watchPrefix", config.youtubeWatchPrefix);
    readUrlPrefix(file, "youtube/thumbnailPrefix", config.youtubeThumbnailPrefix);
    readUrl(file, "lyrics/lrclibBase", config.lrclibBase);
    readText(file, "youtube/ffmpegPath", config.ffmpegPath);
    readProbeAddresses(file, "network/probeAddresses", config.probeAddresses);
    readInt(file, "network/probeIntervalMs", config.probeIntervalMs, 1000, 3600 * 1000);
    readInt(file, "network/probeTimeoutMs", config.probeTimeoutMs, 100, 60 * 1000);
    readText(file, "images/defaultAlbumArtUrl", config.defaultAlbumArtUrl);
    readText(file, "storage/service", config.secureStorageService);
    return config;
}

void AppConfig::applyEmulatorOverrides() {
    const QByteArray authHost = qgetenv("FIREBASE_AUTH_EMULATOR_HOST");
    if (!authHost.isEmpty()) {
        // One auth emulator host serves both the identity toolkit and the secure token service,
        // told apart by their path prefixes.
        identityToolkitBase =
            emulatorUrl(authHost, QStringLiteral("/identitytoolkit.googleapis.com"));
        secureTokenBase = emulatorUrl(authHost, QStringLiteral("/securetoken.googleapis.com"));
    }
    const QByteArray firestoreHost = qgetenv("FIRESTORE_EMULATOR_HOST");
    if (!firestoreHost.isEmpty())
        firestoreBase = emulatorUrl(firestoreHost, QString());
}
