#pragma once

#include "zelto_library_usecase.h"

#include "zelto_player/features/library/data/folder_walk.h"

#include <QObject>
#include <QTimer>

class LibraryScanner;
class MusicFolderWatch;
class ZeltoMusicSettingsUsecase;
struct ZeltoMusicSettingsModel;

// Watches live as children of this object until it is destroyed.
class ZeltoLibraryUsecaseImpl final : public QObject, public ZeltoLibraryUsecase {
    Q_OBJECT

public:
    // scanner: null when the library database could not be opened; the folders are then only
    // watched. temporaryDirectory: never scanned nor watched, even as the downloads folder.
    ZeltoLibraryUsecaseImpl(ZeltoMusicSettingsUsecase& settings, LibraryScanner* scanner,
                            const QString& temporaryDirectory = {}, QObject* parent = nullptr);

    QCoro::Task<Outcome<bool>> listenFolderChanges() override;
    QCoro::Task<Outcome<QStringList>> musicFolders() override;
    QCoro::Task<Outcome<QStringList>> addMusicFolder() override;
    QCoro::Task<Outcome<QStringList>> removeMusicFolder(QString folder) override;

    // Something was saved into the downloads folder, which the first download makes: the library
    // reads it a moment later.
    void downloadSaved();

private:
    void scanAgain();
    // The music folders, and the downloads folder once it exists; never the temporary directory.
    QStringList libraryFolders() const;
    void follow(const ZeltoMusicSettingsModel& settings);
    // Reads the settings anew, scans the folders they name, and gives the music folders.
    QCoro::Task<Outcome<QStringList>> rescanAfter(Outcome<void> changed);

    ZeltoMusicSettingsUsecase& m_settings;
    LibraryScanner* m_scanner;
    SkippedFolders m_temporary;
    MusicFolderWatch* m_watch;
    // The music folders and the downloads folder, as the settings named them last.
    QStringList m_musicFolders;
    QString m_downloadsFolder;
    // A burst of changes (a download being written) gives one scan, a moment after the last.
    QTimer m_settle;
};
