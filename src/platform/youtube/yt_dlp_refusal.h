#pragma once

#include <QString>

#include <optional>

// The plain sentence for a refusal that yt-dlp reports in its own words (YouTube asking to
// prove the user is not a bot, a video that is gone, private, blocked here or age-restricted);
// nothing for any other error.
[[nodiscard]] std::optional<QString> ytDlpRefusalSentence(const QString& errorLine);
