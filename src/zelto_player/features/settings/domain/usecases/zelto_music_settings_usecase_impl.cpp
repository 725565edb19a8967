/*
 * Keeps the settings record as compact JSON in secure storage and applies each settings action to
 * it. Every read and rewrite goes through m_gate. Public calls enter the gate once, and the
 * private helpers readSettings and write rely on the caller already holding it. Actions that need
 * the user or the drive (the folder picker, authentication, revocation) do that work first,
 * outside the gate. Only then do they take the gate through change to read, edit and write the
 * record.
 */
#include "zelto_music_settings_usecase_impl.h"

#include "zelto_player/core/utils/awaitable_client_outcome.h"

#include "platform/secure_storage/secure_storage.h"
#include "zelto_player/features/cloud/domain/g_drive.h"
#include "zelto_player/features/settings/domain/folder_picker.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The downloads folder inside a folder.
QString downloadsFolderIn(const QString& folder) {
    // Example: the folder "/home/u/Music" gives "/home/u/Music/zelto-music-downloads", with the
    // platform's native separators.
    return QDir::toNativeSeparators(
        QDir(folder).filePath(ZeltoMusicSettingsUsecaseImpl::downloadsFolderName()));
}

// Where the downloads go for a chosen folder: the folder itself when it already is an
// existing downloads folder, otherwise the downloads folder inside it.
QString downloadsFolderFor(const QString& chosen) {
    // An existing directory whose path ends with the folder name is used as it is, for example
    // "/x/zelto-music-downloads". A path that does not exist, or that is a file, gets the
    // subfolder appended.
    if (chosen.endsWith(ZeltoMusicSettingsUsecaseImpl::downloadsFolderName()) &&
        QFileInfo(chosen).isDir())
        return chosen;
    return downloadsFolderIn(chosen);
}

// Both paths are normalized for separators, ".", ".." and trailing slashes, so "C:\tmp\" and
// "C:/tmp" match. Letter case and symlinks are not normalized.
bool sameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(QDir::fromNativeSeparators(a)) ==
           QDir::cleanPath(QDir::fromNativeSeparators(b));
}
} // namespace

ZeltoMusicSettingsUsecaseImpl::ZeltoMusicSettingsUsecaseImpl(SecureStorage& storage, GDrive& drive,
                                                             FolderPicker& picker,
                                                             SettingsPlaces places)
    : m_storage(storage)
    , m_drive(drive)
    , m_picker(picker)
    , m_places(std::move(places)) {}

QString ZeltoMusicSettingsUsecaseImpl::storageKey() {
    return QStringLiteral("zeltomusicSettings");
}

QString ZeltoMusicSettingsUsecaseImpl::downloadsFolderName() {
    return QStringLiteral("zelto-music-downloads");
}

QString ZeltoMusicSettingsUsecaseImpl::pickerTitle() {
    return QStringLiteral("select downloads folder for zeltomusic");
}

QString ZeltoMusicSettingsUsecaseImpl::defaultDownloadsFolder() const {
    return downloadsFolderIn(m_places.musicDirectory);
}

ZeltoMusicSettingsModel ZeltoMusicSettingsUsecaseImpl::firstRunSettings() const {
    ZeltoMusicSettingsModel settings;
    settings.device = QStringLiteral("android");
    settings.cloudSettings = {false, defaultDownloadsFolder(), false};
    settings.librarySettings = {false, {}};
    const QString music = m_places.musicDirectory;
    // The music directory becomes the only library folder only when holdsMusic is set, the path is
    // non-empty and is an existing directory, and holdsMusic accepts it. Otherwise the list stays
    // empty.
    if (m_places.holdsMusic && !music.isEmpty() && QFileInfo(music).isDir() &&
        m_places.holdsMusic(music))
        settings.librarySettings.musicFolders = {QDir::cleanPath(music)};
    settings.youtubeSettings = {false, false};
    return settings;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::init() {
    const SerialGate::Pass pass = co_await m_gate.enter();
    const auto stored = co_await m_storage.read(storageKey());
    // A storage failure is passed on and does not fall back to first-run settings, so a store that
    // fails to read is not overwritten.
    if (!stored)
        co_return std::unexpected(stored.error());
    // A stored record is kept as it is, even one that cannot be read: it is never replaced.
    if (stored->has_value())
        co_return co_await moveDownloadsOutOfTemporary(stored->value());
    // Only an absent key, never a read error, leads to writing the first-run record.
    co_return co_await write(firstRunSettings());
}

QCoro::Task<Outcome<void>>
ZeltoMusicSettingsUsecaseImpl::moveDownloadsOutOfTemporary(const QString& stored) {
    // A record that does not parse is left alone here and init still succeeds; readSettings
    // reports the problem later.
    auto settings = ZeltoMusicSettingsModel::fromJson(stored.toUtf8());
    const QString temporary = m_places.temporaryDirectory;
    // An empty temporaryDirectory turns the check off. A missing downloads folder compares as
    // empty text, so it never matches.
    if (!settings || temporary.isEmpty() ||
        !sameFolder(settings->cloudSettings.downloadsFolder.value_or(QString()), temporary))
        co_return Outcome<void>();
    settings->cloudSettings.downloadsFolder = defaultDownloadsFolder();
    co_return co_await write(*settings);
}

QCoro::Task<Outcome<ZeltoMusicSettingsModel>> ZeltoMusicSettingsUsecaseImpl::getSettings() {
    const SerialGate::Pass pass = co_await m_gate.enter();
    auto settings = co_await readSettings();
    co_return settings;
}

QCoro::Task<Outcome<void>>
ZeltoMusicSettingsUsecaseImpl::saveSettings(ZeltoMusicSettingsModel settings) {
    const SerialGate::Pass pass = co_await m_gate.enter();
    co_return co_await write(settings);
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::createOrUpdateDownloadsFolder() {
    // The picker runs before the gate is taken, so other settings calls go ahead while the dialog
    // is open. The record is read fresh only afterwards, inside change.
    const std::optional<QString> chosen = co_await m_picker.chooseFolder(pickerTitle());
    if (!chosen || chosen->isEmpty())
        co_return Outcome<void>();
    const QString folder = downloadsFolderFor(*chosen);
    // The record must never name a folder that is not there.
    if (!QDir().mkpath(folder))
        co_return platformError(
            QStringLiteral("The downloads folder \"%1\" could not be created.").arg(folder));
    Edit edit = [folder](ZeltoMusicSettingsModel& s) { s.cloudSettings.downloadsFolder = folder; };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::requestGDriveAccess() {
    // Authentication runs outside the gate. The record is marked only after it succeeds, so a
    // failed sign-in leaves isAuthenticated as it was.
    const auto client = co_await m_drive.authenticateClient();
    if (!client)
        co_return std::unexpected(client.error());
    Edit edit = [](ZeltoMusicSettingsModel& s) { s.cloudSettings.isAuthenticated = true; };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::revokeGDriveAuth() {
    const auto revoked = co_await m_drive.revokeAccess();
    // If revocation fails, the stored flag is left unchanged.
    if (!revoked)
        co_return std::unexpected(revoked.error());
    Edit edit = [](ZeltoMusicSettingsModel& s) { s.cloudSettings.isAuthenticated = false; };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::autoSyncMusicToCloud(bool enabled) {
    Edit edit = [enabled](ZeltoMusicSettingsModel& s) { s.cloudSettings.autoCloudSync = enabled; };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::setKeepOriginalAudio(bool enabled) {
    Edit edit = [enabled](ZeltoMusicSettingsModel& s) {
        s.youtubeSettings.keepOriginalAudio = enabled;
    };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::setAlwaysScanMusicFolder(bool enabled) {
    Edit edit = [enabled](ZeltoMusicSettingsModel& s) {
        s.librarySettings.alwaysScanMusicFolder = enabled;
    };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::addMusicFolder() {
    const std::optional<QString> chosen =
        co_await m_picker.chooseFolder(QStringLiteral("choose a folder of music"));
    if (!chosen || chosen->isEmpty())
        co_return Outcome<void>();
    // The path is cleaned before the duplicate check, so "/m/a/" and "/m/a" count as one folder.
    // Because the check runs on the record read inside the gate, two adds of the same folder store
    // it once.
    Edit edit = [folder = QDir::cleanPath(*chosen)](ZeltoMusicSettingsModel& s) {
        if (!s.librarySettings.musicFolders.contains(folder))
            s.librarySettings.musicFolders.append(folder);
    };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::removeMusicFolder(QString folder) {
    Edit edit = [folder = std::move(folder)](ZeltoMusicSettingsModel& s) {
        // Entries are matched by exact text, and the argument is not cleaned here. It must
        // therefore equal the stored form.
        s.librarySettings.musicFolders.removeAll(folder);
    };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

// The read, the edit and the write share one pass, so changes started together apply one after
// another to the latest record. If the read fails, the edit never runs and nothing is written.
QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::change(Edit edit) {
    const SerialGate::Pass pass = co_await m_gate.enter();
    auto settings = co_await readSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    edit(*settings);
    co_return co_await write(*settings);
}

QCoro::Task<Outcome<ZeltoMusicSettingsModel>> ZeltoMusicSettingsUsecaseImpl::readSettings() {
    const auto stored = co_await m_storage.read(storageKey());
    if (!stored)
        co_return std::unexpected(stored.error());
    // A missing record is an error here, not first-run defaults, so getSettings and change fail
    // until init has stored a record.
    if (!stored->has_value())
        co_return platformError(QStringLiteral("No settings are stored yet."));
    auto settings = ZeltoMusicSettingsModel::fromJson(stored->value().toUtf8());
    if (!settings)
        co_return platformError(
            QStringLiteral("The stored settings cannot be read. %1").arg(settings.error().message));
    co_return *settings;
}

QCoro::Task<Outcome<void>>
ZeltoMusicSettingsUsecaseImpl::write(const ZeltoMusicSettingsModel& settings) {
    // Keys are written in OrderedJsonObject's order, and a storage error is rewrapped with a
    // prefix.
    const auto written = co_await m_storage.write(
        storageKey(), QString::fromUtf8(settings.toJson().toCompactJson()));
    if (!written)
        co_return platformError(QStringLiteral("The settings could not be saved: ") +
                                written.error().message);
    co_return Outcome<void>();
}
