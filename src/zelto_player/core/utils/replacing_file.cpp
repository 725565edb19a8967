#include "replacing_file.h"

#include "safe_file_name.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {
std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// A hard link fails when the name is taken, where a rename would replace the file there.
// A file system without hard links (FAT) gets a rename after a last look.
std::error_code linkAsNewName(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::create_hard_link(fsPath(from), fsPath(to), error);
    if (!error || error == std::errc::file_exists)
        return error;
    if (QFileInfo::exists(to))
        return std::make_error_code(std::errc::file_exists);
    error.clear();
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return error;
}
} // namespace

ReplacingFile::ReplacingFile(QString targetPath)
    : m_targetPath(std::move(targetPath))
    , m_file(m_targetPath + QStringLiteral(".XXXXXX.part")) {}

bool ReplacingFile::open() {
    if (m_file.open())
        return true;
    m_error = m_file.errorString();
    return false;
}

bool ReplacingFile::commit() {
    if (!m_file.flush()) {
        m_error = m_file.errorString();
        return false;
    }
    // A temporary file is created owner-only; the finished file gets the usual permissions.
    m_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                          QFile::ReadOther);
    m_file.close();
    const QFileInfo target(m_targetPath);
    const QString folder = target.absolutePath();
    // Another download may take the free name between the look and the link: then the next.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QDir(folder).filePath(freeFileName(folder, target.fileName()));
        const std::error_code error = linkAsNewName(m_file.fileName(), candidate);
        if (error == std::errc::file_exists)
            continue;
        if (error) {
            m_error = QString::fromStdString(error.message());
            return false;
        }
        m_targetPath = candidate;
        return true; // the temporary name goes with the QTemporaryFile (after a rename, nothing)
    }
    m_error = QStringLiteral("No free name was found for ") + target.fileName() + u'.';
    return false;
}
