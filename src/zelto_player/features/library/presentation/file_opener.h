#pragma once

#include <QObject>
#include <QStringList>

class ZeltoPlayerCubit;

// Plays music files handed to the app (a launch's arguments, files dropped on the window): they
// make the queue and the first one plays.
class FileOpener : public QObject {
    Q_OBJECT

public:
    FileOpener(ZeltoPlayerCubit& player, QString defaultAlbumArtUrl, QObject* parent = nullptr);

    // Paths or file addresses; what is not a music file is left out.
    Q_INVOKABLE void open(const QStringList& pathsOrAddresses);

private:
    ZeltoPlayerCubit& m_player;
    QString m_defaultAlbumArtUrl;
};
