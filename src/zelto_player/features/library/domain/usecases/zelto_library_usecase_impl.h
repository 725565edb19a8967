#pragma once

#include "zelto_library_usecase.h"

#include <QObject>
#include <QTimer>

class LibraryScanner;
class ZeltoMusicSettingsUsecase;
struct ZeltoMusicSettingsModel;

// Watches live as children of this object until it is destroyed.
class ZeltoLibraryUsecaseImpl final : public QObject, public ZeltoLibraryUsecase {
    Q_OBJECT

public:
    // scanner: null when the library database could not be opened; the folders are then only
    // watched.
    ZeltoLibraryUsecaseImpl(ZeltoMusicSettingsUsecase& settings, LibraryScanner* scanner,
                            QObject* parent = nullptr);

    QCoro::Task<Outcome<bool>> listenFolderChanges() override;
    QCoro::Task<Outcome<QStringList>> musicFolders() override;
    QCoro::Task<Outcome<QStringList>> addMusicFolder() override;
    QCoro::Task<Outcome<QStringList>> removeMusicFolder(QString folder) override;

private:
    void scanAgain();
    // Reads the settings anew, scans the folders they name, and gives the music folders.
    QCoro::Task<Outcome<QStringList>> rescanAfter(Outcome<void> changed);

    ZeltoMusicSettingsUsecase& m_settings;
    LibraryScanner* m_scanner;
    // The music folders and the downloads folder, as the settings named them last.
    QStringList m_folders;
    // A burst of changes (a download being written) gives one scan, a moment after the last.
    QTimer m_settle;
};
