#pragma once

#include "js_runtime.h"

#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <optional>

// Finds a supported JavaScript runtime among the programs of the given folders (the PATH's,
// by default), trying Deno, then Node, then QuickJS, as yt-dlp prefers them.
class JsRuntimeLocator {
public:
    explicit JsRuntimeLocator(QStringList folders = searchPath(),
                              std::chrono::milliseconds timeout = std::chrono::seconds(15));

    static QStringList searchPath();

    QCoro::Task<std::optional<JsRuntime>> find() const;

private:
    QStringList m_folders;
    std::chrono::milliseconds m_timeout;
};
