#pragma once

#include <QString>
#include <QStringList>

// How to run the managed yt-dlp: the program, and the arguments that go before every call's own.
struct ExtractorCommand {
    QString program;
    QStringList arguments;

    bool operator==(const ExtractorCommand&) const = default;
};
