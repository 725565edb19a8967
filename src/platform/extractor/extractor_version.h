#pragma once

#include "common/platform_error.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

// Asks a yt-dlp program for its version, which also proves that it runs (Python present, the
// program whole).
class ExtractorVersion {
public:
    // The version it prints ("2025.10.22"); an error worded to follow "does not run: ".
    [[nodiscard]] static QCoro::Task<Outcome<QString>> query(QString program,
                                                             std::chrono::milliseconds timeout);
};
