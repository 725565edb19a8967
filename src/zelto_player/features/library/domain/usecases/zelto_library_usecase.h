#pragma once

#include "common/platform_error.h"

#include <QCoroTask>
#include <QStringList>

// The audio files on the user's disk.
class ZeltoLibraryUsecase {
public:
    virtual ~ZeltoLibraryUsecase() = default;

    // Starts one more watch of the downloads folder, which logs each change of the entries
    // directly inside it and has the library scanned again after it. Scans the music folders at
    // once when the settings ask for a scan at start-up. Gives true, also when no folder is set;
    // fails when the settings cannot be read.
    virtual QCoro::Task<Outcome<bool>> listenFolderChanges() = 0;
    // The music folders as the settings list them.
    virtual QCoro::Task<Outcome<QStringList>> musicFolders() = 0;
    // Adds a folder the user chooses to the music folders, or removes one; the library is then
    // scanned again. Both give the music folders as they are afterwards.
    virtual QCoro::Task<Outcome<QStringList>> addMusicFolder() = 0;
    virtual QCoro::Task<Outcome<QStringList>> removeMusicFolder(QString folder) = 0;
};
