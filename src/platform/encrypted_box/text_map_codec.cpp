/*
 * Serializes a TextMap as a count followed by key/value string pairs in the Qt 6.0 stream format,
 * keeping their order, and decodes it back.
 */
#include "text_map_codec.h"

#include <QDataStream>
#include <QIODevice>

QByteArray encodeTextMap(const TextMap& map) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(map.size());
    for (const auto& [key, value] : map)
        out << key << value;
    return bytes;
}

std::optional<TextMap> decodeTextMap(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 count = 0;
    in >> count;
    TextMap map;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString key;
        QString value;
        in >> key >> value;
        map.append({key, value});
    }
    // Rejects short input (a stream error) and trailing bytes, so only an exact encoding decodes.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return map;
}
