#include "replacing_file.h"

#include <filesystem>
#include <system_error>

ReplacingFile::ReplacingFile(QString targetPath)
    : m_targetPath(std::move(targetPath))
    , m_file(m_targetPath + QStringLiteral(".XXXXXX.part")) {}

bool ReplacingFile::open() {
    if (m_file.open())
        return true;
    m_error = m_file.errorString();
    return false;
}

bool ReplacingFile::write(const QByteArray& bytes) {
    if (m_file.write(bytes) == bytes.size())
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
    // std::filesystem::rename replaces an existing target in one step, where QFile's refuses.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(m_file.fileName().toStdU16String()),
                            std::filesystem::path(m_targetPath.toStdU16String()), error);
    if (error) {
        m_error = QString::fromStdString(error.message());
        return false;
    }
    m_file.setAutoRemove(false);
    return true;
}
