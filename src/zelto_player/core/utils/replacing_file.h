#pragma once

#include <QString>
#include <QTemporaryFile>

// Writes a file under a temporary name beside its target and puts it in the target's place only
// on commit(), so a write that breaks off leaves no partial file and keeps an earlier file of
// that name. Unlike QSaveFile it does not force the bytes to disk before the rename: for large
// media files that sync costs more than the whole transfer, and the rename alone already keeps
// readers from ever seeing a partial file.
class ReplacingFile {
public:
    explicit ReplacingFile(QString targetPath);

    bool open();
    bool write(const QByteArray& bytes);
    // Moves the written file over the target; until then the target is untouched.
    bool commit();
    QString errorString() const { return m_error; }

private:
    QString m_targetPath;
    QTemporaryFile m_file; // removed on destruction unless committed
    QString m_error;
};
