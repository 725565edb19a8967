#pragma once

#include <QString>

#include <optional>

// Recognises the addresses of one YouTube video: a watch page
// ("https://www.youtube.com/watch?v=ID"), a short link ("https://youtu.be/ID") or a bare
// 11-character id.
namespace YouTubeVideoAddress {
std::optional<QString> videoId(const QString& text);
// The canonical watch page of an id.
QString watchUrl(const QString& videoId);
} // namespace YouTubeVideoAddress
