#pragma once

#include <QIODevice>
#include <QString>
#include <QTemporaryFile>

// Writes a file under a temporary name beside its target and gives it the target's name only on
// commit(), so a write that breaks off leaves no partial file. An existing file is never
// replaced: a name taken by then gets " (2)", " (3)"... Unlike QSaveFile it does not force the
// bytes to disk before the rename: for large media files that sync costs more than the whole
// transfer, and the rename alone already keeps readers from ever seeing a partial file.
class ReplacingFile {
public:
    explicit ReplacingFile(QString targetPath);

    bool open();
    // The temporary file, open for writing; a program that writes the file itself is given
    // its path.
    QIODevice& device() { return m_file; }
    QString temporaryPath() const { return m_file.fileName(); }
    // Gives the written file its name; until then no file of that name is touched.
    bool commit();
    // The name the file was given by commit(), else the one asked for.
    const QString& targetPath() const { return m_targetPath; }
    QString errorString() const { return m_error; }

private:
    QString m_targetPath;
    QTemporaryFile m_file; // removed on destruction unless committed
    QString m_error;
};
