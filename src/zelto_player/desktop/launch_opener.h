#pragma once

#include <QObject>
#include <QStringList>

class FileOpener;
class YTPlayerUseCase;
class ZeltoPlayerCubit;
class ZeltoSnackbar;

// What a launch, a drop on the window or the media controls hand the app: music files make the
// queue, and YouTube watch addresses are looked up and play when no file came with them.
class LaunchOpener : public QObject {
    Q_OBJECT

public:
    LaunchOpener(FileOpener& files, YTPlayerUseCase& youTube, ZeltoPlayerCubit& player,
                 ZeltoSnackbar& notices, QObject* parent = nullptr);

    // Paths, file addresses and YouTube watch addresses; anything else is left out.
    Q_INVOKABLE void open(const QStringList& arguments);

    // The YouTube video addresses among a launch's arguments, as watch addresses.
    static QStringList youTubeAddresses(const QStringList& arguments);

private:
    void openVideos(const QStringList& addresses);

    FileOpener& m_files;
    YTPlayerUseCase& m_youTube;
    ZeltoPlayerCubit& m_player;
    ZeltoSnackbar& m_notices;
};
