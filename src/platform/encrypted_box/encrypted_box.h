#pragma once

#include "box_adapter_registry.h"
#include "box_cipher.h"
#include "common/platform_error.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One open box: a file of encrypted frames, each a put or a delete of one key, appended as they
// happen. Frames that no longer hold a live entry are "deleted entries"; the compaction strategy
// decides when the file is rewritten (atomically) with the live entries only. A file that cannot
// be read to its end (wrong key, damage, torn last frame) keeps its readable entries and is
// rewritten whole by the next change.
class EncryptedBox {
public:
    using CompactionStrategy = std::function<bool(int entries, int deletedEntries)>;

    static std::unique_ptr<EncryptedBox> open(QString filePath, QString name, BoxCipher cipher,
                                              CompactionStrategy compaction,
                                              const BoxAdapterRegistry& registry);

    const QString& name() const { return m_name; }
    int length() const { return int(m_entries.size()); }
    int deletedEntries() const { return m_frames - int(m_entries.size()); }
    bool contains(const QString& key) const { return m_entries.contains(key); }

    // The value under the key, or nothing when it is absent or was written for another type.
    template <typename T> std::optional<T> get(const QString& key) const {
        const auto* adapter = m_registry.adapterFor<T>();
        const auto entry = m_entries.constFind(key);
        if (!adapter || entry == m_entries.constEnd() || entry->typeId != adapter->typeId())
            return std::nullopt;
        return adapter->read(entry->payload);
    }

    template <typename T> [[nodiscard]] Outcome<void> put(const QString& key, const T& value) {
        const auto* adapter = m_registry.adapterFor<T>();
        if (!adapter)
            return platformError(
                QStringLiteral("The box \"%1\" has no adapter for this kind of value.")
                    .arg(m_name));
        return change(key, Entry{adapter->typeId(), adapter->write(value)});
    }

    // Removing an absent key changes nothing.
    [[nodiscard]] Outcome<void> remove(const QString& key);
    // Rewrites the file with the live entries only.
    [[nodiscard]] Outcome<void> compact();

private:
    struct Entry {
        quint8 typeId = 0;
        QByteArray payload;
    };

    EncryptedBox(QString filePath, QString name, BoxCipher cipher, CompactionStrategy compaction,
                 const BoxAdapterRegistry& registry);

    void load();
    [[nodiscard]] Outcome<void> change(const QString& key, std::optional<Entry> entry);
    QByteArray frame(const QString& key, const std::optional<Entry>& entry) const;
    [[nodiscard]] Outcome<void> append(const QByteArray& frameBytes);
    [[nodiscard]] Outcome<void> rewrite(const QHash<QString, Entry>& entries);

    QString m_filePath;
    QString m_name;
    BoxCipher m_cipher;
    CompactionStrategy m_compaction;
    const BoxAdapterRegistry& m_registry;
    QHash<QString, Entry> m_entries;
    int m_frames = 0;
    bool m_needsRewrite = false;
};
