/*
 * Keeps one open EncryptedBox per name in a single directory, and all of them share one adapter
 * registry. openBox refuses a name that is already open and prepares the directory before it opens
 * the box file. The store owns each box in its map and hands out a raw pointer that stays valid as
 * long as the store does.
 */
#include "encrypted_box_store.h"

#include <QDir>
#include <QFile>

EncryptedBoxStore::EncryptedBoxStore(QString directory)
    : m_directory(std::move(directory)) {}

bool EncryptedBoxStore::registerAdapter(std::shared_ptr<const BoxAdapter> adapter) {
    return m_registry.add(std::move(adapter));
}

QString EncryptedBoxStore::boxFilePath(const QString& name) const {
    // Joins the name as given, e.g. "notes" in "/data" gives "/data/notes.box".
    return m_directory + QLatin1Char('/') + name + QStringLiteral(".box");
}

Outcome<EncryptedBox*> EncryptedBoxStore::openBox(const QString& name, BoxCipher cipher,
                                                  EncryptedBox::CompactionStrategy compaction) {
    if (m_boxes.contains(name))
        return platformError(QStringLiteral("The box \"%1\" is already open.").arg(name));
    // Runs on every open, so the permissions are reset to owner-only even for a directory that
    // already existed.
    if (auto prepared = preparePrivateDirectory(); !prepared)
        return std::unexpected(prepared.error());
    auto box = EncryptedBox::open(boxFilePath(name), name, std::move(cipher), std::move(compaction),
                                  m_registry);
    EncryptedBox* opened = box.get();
    m_boxes.emplace(name, std::move(box));
    return opened;
}

Outcome<void> EncryptedBoxStore::preparePrivateDirectory() const {
    if (m_directory.isEmpty() || !QDir().mkpath(m_directory))
        return platformError(
            QStringLiteral("The box directory \"%1\" cannot be created.").arg(m_directory));
    // Fails for a directory owned by someone else, which must not hold our boxes.
    if (!QFile::setPermissions(m_directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner))
        return platformError(
            QStringLiteral("The box directory \"%1\" cannot be made private.").arg(m_directory));
    return {};
}
