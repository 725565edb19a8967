#include "zelto_music_settings_usecase_impl.h"

#include "zelto_player/core/utils/awaitable_client_outcome.h"

#include "common/logging.h"
#include "platform/secure_storage/secure_storage.h"
#include "zelto_player/features/cloud/domain/g_drive.h"
#include "zelto_player/features/settings/domain/folder_picker.h"

#include <QDir>
#include <QFileInfo>

namespace {
ZeltoMusicSettingsModel firstRunSettings(const QString& downloadsFolder) {
    ZeltoMusicSettingsModel settings;
    settings.device = QStringLiteral("android");
    settings.cloudSettings = {false, downloadsFolder, false};
    settings.librarySettings = {false, {}};
    settings.youtubeSettings = {false, false};
    return settings;
}

// Nobody waits for a settings write; a failed one is at least logged.
QCoro::Task<void> finishWrite(QCoro::Task<Outcome<void>> write) {
    const auto written = co_await std::move(write);
    if (!written)
        qCWarning(lcSettings).noquote()
            << "The settings could not be saved:" << written.error().message;
}

// Where the downloads go for a chosen folder: the folder itself when it already is an
// existing downloads folder, otherwise the downloads folder inside it.
QString downloadsFolderFor(const QString& chosen) {
    const QString name = ZeltoMusicSettingsUsecaseImpl::downloadsFolderName();
    if (chosen.endsWith(name) && QFileInfo(chosen).isDir())
        return chosen;
    return QDir::toNativeSeparators(QDir(chosen).filePath(name));
}
} // namespace

ZeltoMusicSettingsUsecaseImpl::ZeltoMusicSettingsUsecaseImpl(SecureStorage& storage, GDrive& drive,
                                                             FolderPicker& picker,
                                                             QString temporaryDirectory)
    : m_storage(storage)
    , m_drive(drive)
    , m_picker(picker)
    , m_temporaryDirectory(std::move(temporaryDirectory)) {}

QString ZeltoMusicSettingsUsecaseImpl::storageKey() {
    return QStringLiteral("zeltomusicSettings");
}

QString ZeltoMusicSettingsUsecaseImpl::downloadsFolderName() {
    return QStringLiteral("zelto-music-downloads");
}

QString ZeltoMusicSettingsUsecaseImpl::pickerTitle() {
    return QStringLiteral("select downloads folder for zeltomusic");
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::init() {
    const SerialGate::Pass pass = co_await m_gate.enter();
    const auto stored = co_await m_storage.read(storageKey());
    if (!stored)
        co_return std::unexpected(stored.error());
    // A stored record is kept as it is, even one that cannot be read: it is never replaced.
    if (!stored->has_value())
        startWrite(firstRunSettings(m_temporaryDirectory));
    co_return Outcome<void>();
}

QCoro::Task<Outcome<ZeltoMusicSettingsModel>> ZeltoMusicSettingsUsecaseImpl::getSettings() {
    const SerialGate::Pass pass = co_await m_gate.enter();
    auto settings = co_await readSettings();
    co_return settings;
}

QCoro::Task<Outcome<void>>
ZeltoMusicSettingsUsecaseImpl::saveSettings(ZeltoMusicSettingsModel settings) {
    const SerialGate::Pass pass = co_await m_gate.enter();
    startWrite(settings);
    co_return Outcome<void>();
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::createOrUpdateDownloadsFolder() {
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
    const auto client = co_await m_drive.authenticateClient();
    if (!client)
        co_return std::unexpected(client.error());
    Edit edit = [](ZeltoMusicSettingsModel& s) { s.cloudSettings.isAuthenticated = true; };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::revokeGDriveAuth() {
    const auto revoked = co_await m_drive.revokeAccess();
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

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::addMusicFolder() {
    const std::optional<QString> chosen =
        co_await m_picker.chooseFolder(QStringLiteral("choose a folder of music"));
    if (!chosen || chosen->isEmpty())
        co_return Outcome<void>();
    Edit edit = [folder = QDir::cleanPath(*chosen)](ZeltoMusicSettingsModel& s) {
        if (!s.librarySettings.musicFolders.contains(folder))
            s.librarySettings.musicFolders.append(folder);
    };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::removeMusicFolder(QString folder) {
    Edit edit = [folder = std::move(folder)](ZeltoMusicSettingsModel& s) {
        s.librarySettings.musicFolders.removeAll(folder);
    };
    const auto changed = co_await change(std::move(edit));
    co_return changed;
}

QCoro::Task<Outcome<void>> ZeltoMusicSettingsUsecaseImpl::change(Edit edit) {
    const SerialGate::Pass pass = co_await m_gate.enter();
    auto settings = co_await readSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    edit(*settings);
    startWrite(*settings);
    co_return Outcome<void>();
}

QCoro::Task<Outcome<ZeltoMusicSettingsModel>> ZeltoMusicSettingsUsecaseImpl::readSettings() {
    const auto stored = co_await m_storage.read(storageKey());
    if (!stored)
        co_return std::unexpected(stored.error());
    if (!stored->has_value())
        co_return platformError(QStringLiteral("No settings are stored yet."));
    auto settings = ZeltoMusicSettingsModel::fromJson(stored->value().toUtf8());
    if (!settings)
        co_return platformError(
            QStringLiteral("The stored settings cannot be read. %1").arg(settings.error().message));
    co_return *settings;
}

void ZeltoMusicSettingsUsecaseImpl::startWrite(const ZeltoMusicSettingsModel& settings) {
    // The storage carries out operations in issue order, so later reads see this write.
    finishWrite(
        m_storage.write(storageKey(), QString::fromUtf8(settings.toJson().toCompactJson())));
}
