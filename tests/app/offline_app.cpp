/*
 * Fills an OfflineApp for a given folder. The config points every outside service at a local or
 * closed address, and the overrides place the box, accounts, library and temporary files under the
 * folder.
 */
#include "offline_app.h"

#include "support/test_env.h"

#include <QDir>
#include <QUrl>

OfflineApp offlineApp(const QString& folder, const QString& ytDlpProgram,
                      const QString& thumbnailPrefix, const QString& storageName) {
    const QDir dir(folder);
    OfflineApp app;
    app.config.ytDlpPath = ytDlpProgram;
    app.config.youtubeThumbnailPrefix = thumbnailPrefix;
    // No lyrics service: nothing leaves the machine.
    app.config.lrclibBase = QUrl(QStringLiteral("http://127.0.0.1:9/"));
    // The probe finds nothing listening: the app is offline, and works regardless.
    app.config.probeAddresses = {QStringLiteral("127.0.0.1:9")};
    app.config.secureStorageService = TestEnv::uniqueStorageService(storageName);
    app.overrides.nullAudioOutput = true;
    app.overrides.boxDirectory = dir.filePath(QStringLiteral("box"));
    app.overrides.accountsFile = dir.filePath(QStringLiteral("data/accounts.json"));
    app.overrides.libraryFile = dir.filePath(QStringLiteral("data/library.sqlite"));
    app.overrides.temporaryDirectory = dir.filePath(QStringLiteral("tmp"));
    // Only the temporary directory is made here; the other paths are left for the app to create.
    QDir().mkpath(app.overrides.temporaryDirectory);
    return app;
}
