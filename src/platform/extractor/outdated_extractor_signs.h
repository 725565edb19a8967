#pragma once

#include <QString>

// Tells from yt-dlp's error output whether the failure looks like an extractor that YouTube has
// outgrown, so that an update check is worth making at once.
class OutdatedExtractorSigns {
public:
    static bool matches(const QString& errorText);
};
