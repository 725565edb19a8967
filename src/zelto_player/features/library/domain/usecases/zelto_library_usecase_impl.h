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

private:
    void scanAgain();

    ZeltoMusicSettingsUsecase& m_settings;
    LibraryScanner* m_scanner;
    // The music folders and the downloads folder, as the settings named them last.
    QStringList m_folders;
    // A burst of changes (a download being written) gives one scan, a moment after the last.
    QTimer m_settle;
};
