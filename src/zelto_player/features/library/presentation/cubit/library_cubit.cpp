/*
 * Hands the screen's folder requests to the library service and mirrors the resulting list of
 * music folders. Each request is a task whose result is handled by showFolders.
 * musicFoldersChanged is emitted only when the list differs from the one held.
 */
#include "library_cubit.h"

#include "common/logging.h"
#include "zelto_player/features/library/domain/usecases/zelto_library_usecase.h"

static_assert(statusNames<LibraryState, LibraryCubit::Status::Idle, LibraryInitial>);

LibraryCubit::LibraryCubit(ZeltoLibraryUsecase& library, QString desktopMusicFolder,
                           QObject* parent)
    : Cubit(LibraryInitial{}, parent)
    , m_library(library)
    , m_desktopMusicFolder(std::move(desktopMusicFolder)) {}

void LibraryCubit::listenFolderChanges() {
    QCoro::connect(m_library.listenFolderChanges(), this, [](const Outcome<bool>& started) {
        if (!started)
            qCWarning(lcLibrary).noquote()
                << "The downloads folder is not watched:" << started.error().message;
    });
}

void LibraryCubit::readMusicFolders() {
    showFolders(m_library.musicFolders());
}

void LibraryCubit::addMusicFolder() {
    showFolders(m_library.addMusicFolder());
}

void LibraryCubit::removeMusicFolder(const QString& folder) {
    showFolders(m_library.removeMusicFolder(folder));
}

void LibraryCubit::showFolders(QCoro::Task<Outcome<QStringList>> folders) {
    QCoro::connect(std::move(folders), this, [this](const Outcome<QStringList>& read) {
        // A failure keeps the last list and is only logged.
        if (!read) {
            qCWarning(lcLibrary).noquote() << read.error().message;
            return;
        }
        // An unchanged list emits nothing, so bound views are not refreshed.
        if (*read == m_musicFolders)
            return;
        m_musicFolders = *read;
        Q_EMIT musicFoldersChanged();
    });
}
