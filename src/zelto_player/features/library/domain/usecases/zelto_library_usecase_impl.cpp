#include "zelto_library_usecase_impl.h"

#include "zelto_player/features/library/data/folder_watch.h"
#include "zelto_player/features/library/data/library_scanner.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {
QStringList musicFoldersOf(const ZeltoMusicSettingsModel& settings) {
    QStringList folders;
    for (const std::optional<QString>& folder : settings.librarySettings.musicFolders)
        if (folder && !folder->isEmpty() && !folders.contains(*folder))
            folders << *folder;
    return folders;
}

// The folders the library is made of: the music folders, then the downloads folder.
QStringList libraryFolders(const ZeltoMusicSettingsModel& settings) {
    QStringList folders = musicFoldersOf(settings);
    const QString downloads = settings.cloudSettings.downloadsFolder.value_or(QString());
    if (!downloads.isEmpty() && !folders.contains(downloads))
        folders << downloads;
    return folders;
}
} // namespace

ZeltoLibraryUsecaseImpl::ZeltoLibraryUsecaseImpl(ZeltoMusicSettingsUsecase& settings,
                                                 LibraryScanner* scanner, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_scanner(scanner) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(1s);
    connect(&m_settle, &QTimer::timeout, this, &ZeltoLibraryUsecaseImpl::scanAgain);
}

QCoro::Task<Outcome<bool>> ZeltoLibraryUsecaseImpl::listenFolderChanges() {
    const QPointer<ZeltoLibraryUsecaseImpl> self(this);
    const auto settings = co_await m_settings.getSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    if (!self)
        co_return true;
    m_folders = libraryFolders(*settings);
    if (settings->librarySettings.alwaysScanMusicFolder.value_or(false))
        scanAgain();
    const QString folder = settings->cloudSettings.downloadsFolder.value_or(QString());
    if (!folder.isEmpty()) {
        // A folder that cannot be watched is logged by the watch and otherwise ignored.
        auto* watch = new FolderWatch(folder, this);
        if (watch->start())
            connect(watch, &FolderWatch::changed, &m_settle, qOverload<>(&QTimer::start));
        else
            delete watch;
    }
    co_return true;
}

void ZeltoLibraryUsecaseImpl::scanAgain() {
    if (m_scanner)
        m_scanner->scan(m_folders);
}

QCoro::Task<Outcome<QStringList>> ZeltoLibraryUsecaseImpl::musicFolders() {
    const auto settings = co_await m_settings.getSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    co_return musicFoldersOf(*settings);
}

QCoro::Task<Outcome<QStringList>> ZeltoLibraryUsecaseImpl::addMusicFolder() {
    Outcome<void> added = co_await m_settings.addMusicFolder();
    co_return co_await rescanAfter(std::move(added));
}

QCoro::Task<Outcome<QStringList>> ZeltoLibraryUsecaseImpl::removeMusicFolder(QString folder) {
    Outcome<void> removed = co_await m_settings.removeMusicFolder(std::move(folder));
    co_return co_await rescanAfter(std::move(removed));
}

QCoro::Task<Outcome<QStringList>> ZeltoLibraryUsecaseImpl::rescanAfter(Outcome<void> changed) {
    if (!changed)
        co_return std::unexpected(changed.error());
    const QPointer<ZeltoLibraryUsecaseImpl> self(this);
    const auto settings = co_await m_settings.getSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    if (self) {
        m_folders = libraryFolders(*settings);
        scanAgain();
    }
    co_return musicFoldersOf(*settings);
}
