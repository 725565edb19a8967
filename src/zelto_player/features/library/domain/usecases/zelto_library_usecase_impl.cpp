/*
 * Keeps the library scanner and the folder watches in line with the settings. follow copies the
 * music and downloads folders out of the settings, and libraryFolders merges them without repeats
 * and without the temporary directory. Folder changes and saved downloads restart the one-second
 * settle timer, whose timeout runs scanAgain. listenFolderChanges does the first settings read,
 * while adding or removing a folder goes through rescanAfter, which reads the settings again,
 * watches the folders again and rescans. After each finished scan the watch is pointed at the
 * current folders.
 */
#include "zelto_library_usecase_impl.h"

#include "zelto_player/features/library/data/folder_watch.h"
#include "zelto_player/features/library/data/library_scanner.h"
#include "zelto_player/features/library/data/music_folder_watch.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"

#include <QFileInfo>
#include <QPointer>

using namespace std::chrono_literals;

namespace {
// Drops unset, empty and repeated entries and keeps the first occurrence's order.
QStringList musicFoldersOf(const ZeltoMusicSettingsModel& settings) {
    QStringList folders;
    for (const std::optional<QString>& folder : settings.librarySettings.musicFolders)
        if (folder && !folder->isEmpty() && !folders.contains(*folder))
            folders << *folder;
    return folders;
}
} // namespace

ZeltoLibraryUsecaseImpl::ZeltoLibraryUsecaseImpl(ZeltoMusicSettingsUsecase& settings,
                                                 LibraryScanner* scanner,
                                                 const QString& temporaryDirectory, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_scanner(scanner)
    , m_temporary(temporaryDirectory.isEmpty() ? QStringList() : QStringList{temporaryDirectory})
    , m_watch(new MusicFolderWatch(m_temporary, this)) {
    // Starting a running single-shot timer pushes its timeout back, so changes less than a second
    // apart give one scan.
    m_settle.setSingleShot(true);
    m_settle.setInterval(1s);
    connect(&m_settle, &QTimer::timeout, this, &ZeltoLibraryUsecaseImpl::scanAgain);
    connect(m_watch, &MusicFolderWatch::changed, &m_settle, qOverload<>(&QTimer::start));
    // A scan may have met new folders, or missed removed ones: the watch follows what is there.
    if (m_scanner)
        connect(m_scanner, &LibraryScanner::finished, this,
                [this] { m_watch->watch(libraryFolders()); });
}

QStringList ZeltoLibraryUsecaseImpl::libraryFolders() const {
    QStringList folders;
    QStringList named = m_musicFolders;
    // The downloads folder counts only once it exists as a directory; a music folder is kept
    // whether or not it exists.
    if (QFileInfo(m_downloadsFolder).isDir())
        named << m_downloadsFolder;
    for (const QString& folder : std::as_const(named))
        if (!folder.isEmpty() && !folders.contains(folder) && !m_temporary.contains(folder))
            folders << folder;
    return folders;
}

void ZeltoLibraryUsecaseImpl::follow(const ZeltoMusicSettingsModel& settings) {
    m_musicFolders = musicFoldersOf(settings);
    m_downloadsFolder = settings.cloudSettings.downloadsFolder.value_or(QString());
}

void ZeltoLibraryUsecaseImpl::downloadSaved() {
    m_settle.start();
}

QCoro::Task<Outcome<bool>> ZeltoLibraryUsecaseImpl::listenFolderChanges() {
    // The settings read may outlive this object; the guard turns that case into a plain true
    // without touching members.
    const QPointer<ZeltoLibraryUsecaseImpl> self(this);
    const auto settings = co_await m_settings.getSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    if (!self)
        co_return true;
    follow(*settings);
    // Otherwise the library is what the database holds, and a change in a folder rescans it.
    if (settings->librarySettings.alwaysScanMusicFolder.value_or(false) ||
        (m_scanner && m_scanner->needsScanFor(libraryFolders())))
        scanAgain();
    m_watch->watch(libraryFolders());
    const QString folder = m_downloadsFolder;
    if (QFileInfo(folder).isDir() && !m_temporary.contains(folder)) {
        // A folder that cannot be watched is logged by the watch and otherwise ignored.
        auto* watch = new FolderWatch(folder, this);
        // Each call adds another FolderWatch child, and none is removed before this object is
        // destroyed.
        if (watch->start())
            connect(watch, &FolderWatch::changed, &m_settle, qOverload<>(&QTimer::start));
        else
            delete watch;
    }
    co_return true;
}

void ZeltoLibraryUsecaseImpl::scanAgain() {
    if (m_scanner)
        m_scanner->scan(libraryFolders());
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
    // A failed change skips the settings read and the rescan.
    if (!changed)
        co_return std::unexpected(changed.error());
    const QPointer<ZeltoLibraryUsecaseImpl> self(this);
    const auto settings = co_await m_settings.getSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    // If this object went away during the read, the folders are still returned, but nothing is
    // watched or scanned.
    if (self) {
        follow(*settings);
        m_watch->watch(libraryFolders());
        scanAgain();
    }
    co_return musicFoldersOf(*settings);
}
