#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// What a player meets that cannot play: files of a music folder that are not music, and a system
// where no sound output opens.
namespace BrokenAudio {

inline QString write(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// dir/empty.mp3, with nothing in it.
inline QString writeEmptyMp3(const QString& dir) {
    return write(dir, QStringLiteral("empty.mp3"), {});
}

// dir/notes.flac, a few lines of text.
inline QString writeTextAsFlac(const QString& dir) {
    return write(dir, QStringLiteral("notes.flac"), "track list\n1. intro\n2. outro\n");
}

// The sound outputs for the audio engine where none can open: PulseAudio alone, its server set
// (for this process) to a socket nobody listens on. libmpv loads each track and then fails it
// with MPV_ERROR_AO_INIT_FAILED.
inline QByteArray unusableSoundOutput() {
    qputenv("PULSE_SERVER", "unix:/nonexistent/zelto-tests/pulse/native");
    return "pulse";
}

} // namespace BrokenAudio
