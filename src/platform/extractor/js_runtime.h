#pragma once

#include <QString>

// A JavaScript runtime that yt-dlp can use to solve YouTube's challenges.
struct JsRuntime {
    QString name; // as yt-dlp's --js-runtimes names it: "deno", "node" or "quickjs"
    QString version;
    QString path;

    bool operator==(const JsRuntime&) const = default;
};
