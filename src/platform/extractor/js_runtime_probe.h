#pragma once

#include "js_runtime.h"

#include <QCoroTask>

#include <chrono>
#include <optional>

// Tells whether a program is a JavaScript runtime that yt-dlp supports, the way yt-dlp itself
// does (yt_dlp/utils/_jsruntime.py): the same version query, pattern and lowest version.
class JsRuntimeProbe {
public:
    enum class Kind { Deno, Node, QuickJs };
    // yt-dlp's order of preference.
    static constexpr Kind kKinds[] = {Kind::Deno, Kind::Node, Kind::QuickJs};

    // The program's usual file name ("deno", "node", "qjs").
    static QString programName(Kind kind);
    // The runtime that this output of the version query describes, when yt-dlp supports it.
    static std::optional<JsRuntime> fromVersionOutput(Kind kind, const QString& output,
                                                      const QString& path);
    // Runs the version query of the program at path.
    static QCoro::Task<std::optional<JsRuntime>> probe(Kind kind, QString path,
                                                       std::chrono::milliseconds timeout);
};
