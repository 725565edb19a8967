#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// An ordered map of text keys to text values as entry bytes, for adapters of flat records.
using TextMap = QList<std::pair<QString, QString>>;

QByteArray encodeTextMap(const TextMap& map);
// Nothing when the bytes are not a complete text map.
std::optional<TextMap> decodeTextMap(const QByteArray& bytes);
