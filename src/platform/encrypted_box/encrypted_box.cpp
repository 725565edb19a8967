/*
 * Keeps a small key-value store in one file as an append-only log of encrypted frames. load
 * replays the log into m_entries, applying puts and deletes in order and stopping at the first
 * frame that cannot be read. Each change appends one frame, unless the file is missing or marked
 * for rewrite; then the whole current state is written anew through QSaveFile, as compaction also
 * does when the strategy asks for it. The box name is the associated data of every frame, so
 * frames sealed for another box fail to open.
 */
#include "encrypted_box.h"

#include "common/logging.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>

namespace {
// Starts every file; a file without it is read as damaged and yields no entries.
const QByteArray fileMagic = QByteArrayLiteral("ZBOX\x01");
constexpr quint8 putFrame = 1;
constexpr quint8 deleteFrame = 2;
constexpr int lengthBytes = 4;
// A box holds a few small values and is compacted; of a larger file only this much is read,
// and the rest counts as damaged.
constexpr qint64 maxReadBytes = 16 * 1024 * 1024;

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Each frame is a 4-byte big-endian length followed by the sealed bytes; 40 sealed bytes, for
// example, get the prefix 00 00 00 28.
QByteArray lengthPrefixed(const QByteArray& sealed) {
    QByteArray prefix(lengthBytes, Qt::Uninitialized);
    qToBigEndian(quint32(sealed.size()), prefix.data());
    return prefix.append(sealed);
}
} // namespace

EncryptedBox::EncryptedBox(QString filePath, QString name, BoxCipher cipher,
                           CompactionStrategy compaction, const BoxAdapterRegistry& registry)
    : m_filePath(std::move(filePath))
    , m_name(std::move(name))
    , m_cipher(std::move(cipher))
    , m_compaction(std::move(compaction))
    , m_registry(registry) {}

std::unique_ptr<EncryptedBox> EncryptedBox::open(QString filePath, QString name, BoxCipher cipher,
                                                 CompactionStrategy compaction,
                                                 const BoxAdapterRegistry& registry) {
    std::unique_ptr<EncryptedBox> box(new EncryptedBox(
        std::move(filePath), std::move(name), std::move(cipher), std::move(compaction), registry));
    box->load();
    return box;
}

void EncryptedBox::load() {
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("The box \"%1\" cannot be read (%2); it starts empty.")
                   .arg(m_name, file.errorString());
        m_needsRewrite = true;
        return;
    }
    const QByteArray data = file.read(maxReadBytes);
    const QByteArray associated = m_name.toUtf8();
    // Parsing starts after the magic; complete turns false at the first short, truncated,
    // unauthentic or malformed frame, and the loop stops there, keeping the entries built so far.
    qsizetype offset = fileMagic.size();
    bool complete = data.startsWith(fileMagic);
    while (complete && offset < data.size()) {
        complete = false;
        if (data.size() - offset < lengthBytes)
            break;
        const quint32 length = qFromBigEndian<quint32>(data.constData() + offset);
        offset += lengthBytes;
        // Compared in 64 bits so that a huge length from a damaged prefix cannot wrap; a length
        // reaching past the read data ends the parse.
        if (length > quint64(data.size() - offset))
            break;
        const auto plain = m_cipher.open(data.mid(offset, length), associated);
        offset += length;
        if (!plain)
            break;
        QDataStream in(*plain);
        in.setVersion(QDataStream::Qt_6_0);
        quint8 kind = 0;
        QString key;
        Entry entry;
        in >> kind >> key;
        // Delete frames carry only the key, so the type id and payload are read just for puts.
        if (kind == putFrame)
            in >> entry.typeId >> entry.payload;
        if (in.status() != QDataStream::Ok || (kind != putFrame && kind != deleteFrame))
            break;
        if (kind == putFrame)
            m_entries.insert(key, entry);
        else
            m_entries.remove(key);
        // m_frames counts every frame in the file, puts and deletes alike.
        ++m_frames;
        complete = true;
    }
    // A file larger than the read limit is marked too, even when every frame read was valid,
    // because its tail was never seen.
    if (!complete || file.size() > maxReadBytes) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("The box \"%1\" could not be read completely (a different key or a "
                              "damaged file); it keeps %2 readable entries and is rewritten on "
                              "the next change.")
                   .arg(m_name)
                   .arg(m_entries.size());
        m_needsRewrite = true;
    }
}

Outcome<void> EncryptedBox::remove(const QString& key) {
    // Removing a key that is not there writes nothing and succeeds.
    if (!m_entries.contains(key))
        return {};
    return change(key, std::nullopt);
}

Outcome<void> EncryptedBox::compact() {
    return rewrite(m_entries);
}

Outcome<void> EncryptedBox::change(const QString& key, std::optional<Entry> entry) {
    // Works on a copy so that m_entries changes only once the write has succeeded.
    QHash<QString, Entry> next = m_entries;
    if (entry)
        next.insert(key, *entry);
    else
        next.remove(key);
    // A frame appended to a file marked damaged would sit behind the unreadable part, so the whole
    // state is written instead.
    if (m_needsRewrite || !QFile::exists(m_filePath)) {
        if (auto written = rewrite(next); !written)
            return written;
        m_entries = std::move(next);
        return {};
    }
    if (auto appended = append(frame(key, entry)); !appended) {
        // A partly written frame would hide every later one.
        m_needsRewrite = true;
        return appended;
    }
    m_entries = std::move(next);
    ++m_frames;
    // A failed compaction is only logged, because the change itself is already stored in the
    // appended frame.
    if (m_compaction && m_compaction(length(), deletedEntries())) {
        if (auto compacted = compact(); !compacted)
            qCWarning(lcStorage).noquote() << compacted.error().message;
    }
    return {};
}

QByteArray EncryptedBox::frame(const QString& key, const std::optional<Entry>& entry) const {
    QByteArray plain;
    QDataStream out(&plain, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The box name serves as the associated data, matching what load passes to open.
    out << (entry ? putFrame : deleteFrame) << key;
    if (entry)
        out << entry->typeId << entry->payload;
    const QByteArray sealed = m_cipher.seal(plain, m_name.toUtf8());
    // An empty result signals a sealing failure; append and rewrite turn it into an error.
    return sealed.isEmpty() ? QByteArray() : lengthPrefixed(sealed);
}

Outcome<void> EncryptedBox::append(const QByteArray& frameBytes) {
    if (frameBytes.isEmpty())
        return platformError(
            QStringLiteral("The box \"%1\" could not encrypt a value.").arg(m_name));
    QFile file(m_filePath);
    // flush hands the frame to the operating system before success is reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        file.write(frameBytes) != frameBytes.size() || !file.flush())
        return platformError(QStringLiteral("The box \"%1\" could not be written: %2")
                                 .arg(m_name, file.errorString()));
    return {};
}

Outcome<void> EncryptedBox::rewrite(const QHash<QString, Entry>& entries) {
    QByteArray content = fileMagic;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        const QByteArray frameBytes = frame(entry.key(), entry.value());
        if (frameBytes.isEmpty())
            return platformError(
                QStringLiteral("The box \"%1\" could not encrypt a value.").arg(m_name));
        content += frameBytes;
    }
    // QSaveFile writes to a temporary file and replaces the box only on commit, so a failed write
    // leaves the old file as it was.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) ||
        file.write(content) != content.size() || !file.commit())
        return platformError(QStringLiteral("The box \"%1\" could not be saved: %2")
                                 .arg(m_name, file.errorString()));
    // After a rewrite the file holds exactly one put frame per entry and no delete frames.
    m_frames = int(entries.size());
    m_needsRewrite = false;
    return {};
}
