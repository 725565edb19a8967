#pragma once

#include "common/platform_error.h"
#include "library_state.h"
#include "zelto_player/core/cubit/cubit.h"

#include <QCoroTask>

class ZeltoLibraryUsecase;

// The library screen's state holder. It has no loaded library yet: it stays in
// LibraryInitial and passes the screen's folder watch on to the library service.
class LibraryCubit : public Cubit<LibraryState> {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    // The music folders of the settings (the downloads folder is scanned as well).
    Q_PROPERTY(QStringList musicFolders READ musicFolders NOTIFY musicFoldersChanged)
    // The desktop's own music folder, which a first start puts in the library when it holds
    // music: the page names it as such.
    Q_PROPERTY(QString desktopMusicFolder READ desktopMusicFolder CONSTANT)

public:
    // LibraryInitial.
    enum class Status { Idle };
    Q_ENUM(Status)

    explicit LibraryCubit(ZeltoLibraryUsecase& library, QString desktopMusicFolder = {},
                          QObject* parent = nullptr);

    Status status() const { return statusOf<Status>(); }

    // Starts a watch of the downloads folder without waiting for it; a failure is logged.
    Q_INVOKABLE void listenFolderChanges();
    Q_INVOKABLE void readMusicFolders();
    // Asks for a folder and adds it to the music folders; the library is scanned again.
    Q_INVOKABLE void addMusicFolder();
    Q_INVOKABLE void removeMusicFolder(const QString& folder);

    QStringList musicFolders() const { return m_musicFolders; }
    QString desktopMusicFolder() const { return m_desktopMusicFolder; }

Q_SIGNALS:
    void musicFoldersChanged();

private:
    void showFolders(QCoro::Task<Outcome<QStringList>> folders);

    ZeltoLibraryUsecase& m_library;
    QStringList m_musicFolders;
    QString m_desktopMusicFolder;
};
