#pragma once

#include "box_adapter_registry.h"
#include "encrypted_box.h"

#include <map>

// The boxes of one private directory ("<name>.box" each) and the adapters they read and write.
class EncryptedBoxStore {
public:
    explicit EncryptedBoxStore(QString directory);

    // False when the type id or the record type is taken.
    bool registerAdapter(std::shared_ptr<const BoxAdapter> adapter);

    // Creates the directory with owner-only access if needed (and refuses one that cannot be
    // made private), then opens the box; the store keeps it open for its own lifetime.
    [[nodiscard]] Outcome<EncryptedBox*> openBox(const QString& name, BoxCipher cipher,
                                                 EncryptedBox::CompactionStrategy compaction);

    QString boxFilePath(const QString& name) const;

private:
    [[nodiscard]] Outcome<void> preparePrivateDirectory() const;

    QString m_directory;
    BoxAdapterRegistry m_registry;
    std::map<QString, std::unique_ptr<EncryptedBox>> m_boxes;
};
