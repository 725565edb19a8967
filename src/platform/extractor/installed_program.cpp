/*
 * Keeps a program file under a fixed name in its folder and swaps in a new copy by rename, keeping
 * the replaced copy as a hard link named "<name>.previous". replaceWith makes the new file
 * executable, links the current file to the previous name, then renames the new file over the
 * fixed name. restorePrevious links the previous file to a temporary name and renames that over
 * the program, or deletes the program when there is no previous file. Each failure returns a
 * sentence carrying the system's error message.
 */
#include "installed_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {
// The path is built from UTF-16 text so that characters outside the local 8-bit encoding reach
// std::filesystem intact.
std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

std::unexpected<PlatformError> fileError(const QString& what, const std::error_code& error) {
    return platformError(what + QStringLiteral(" (") + QString::fromLocal8Bit(error.message()) +
                         QStringLiteral(")."));
}
} // namespace

InstalledProgram::InstalledProgram(QString folder, QString name)
    : m_folder(std::move(folder))
    , m_name(std::move(name)) {}

QString InstalledProgram::path() const {
    return QDir(m_folder).filePath(m_name);
}

QString InstalledProgram::previousPath() const {
    return path() + QStringLiteral(".previous");
}

bool InstalledProgram::exists() const {
    return QFileInfo(path()).isFile();
}

Outcome<void> InstalledProgram::replaceWith(const QString& verifiedFile) const {
    QFile file(verifiedFile);
    // This gives mode 0755: the owner may read, write and run the file, and group and others may
    // read and run it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                             QFileDevice::ExeOther))
        return platformError(QStringLiteral("the new ") + m_name +
                             QStringLiteral(" could not be made executable (") +
                             file.errorString() + QStringLiteral(")."));
    std::error_code error;
    if (exists()) {
        // A second name for the current file, so the rename below leaves no moment without one.
        std::filesystem::remove(fsPath(previousPath()), error);
        if (!error)
            std::filesystem::create_hard_link(fsPath(path()), fsPath(previousPath()), error);
        if (error)
            return fileError(QStringLiteral("the current ") + m_name +
                                 QStringLiteral(" could not be kept as the previous version"),
                             error);
    }
    // If the link above succeeded but this rename fails, the current program stays in place and
    // ".previous" is a second name for it.
    std::filesystem::rename(fsPath(verifiedFile), fsPath(path()), error);
    if (error)
        return fileError(QStringLiteral("the new ") + m_name +
                             QStringLiteral(" could not be put in place"),
                         error);
    return {};
}

Outcome<void> InstalledProgram::restorePrevious() const {
    std::error_code error;
    // With no previous version, the failed program is deleted, so exists() reports false
    // afterwards.
    if (!QFileInfo(previousPath()).isFile()) {
        std::filesystem::remove(fsPath(path()), error);
        if (error)
            return fileError(QStringLiteral("the failed ") + m_name +
                                 QStringLiteral(" could not be removed"),
                             error);
        return {};
    }
    // The previous file keeps its name too (a hard link), as a later update expects to find it.
    const QString restoring = path() + QStringLiteral(".restoring");
    // A leftover ".restoring" from an interrupted attempt is cleared first, so the link below can
    // be made.
    std::filesystem::remove(fsPath(restoring), error);
    if (!error)
        std::filesystem::create_hard_link(fsPath(previousPath()), fsPath(restoring), error);
    // Renaming the temporary link over the program swaps the file in one step, while ".previous"
    // keeps its own name.
    if (!error)
        std::filesystem::rename(fsPath(restoring), fsPath(path()), error);
    if (error)
        return fileError(QStringLiteral("the previous ") + m_name +
                             QStringLiteral(" could not be put back"),
                         error);
    return {};
}
