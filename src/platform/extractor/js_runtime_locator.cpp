/*
 * Searches a list of folders for a JavaScript runtime that yt-dlp accepts. Every folder is tried
 * for one kind before the next kind is tried, so the preferred kind beats folder order. Each
 * executable file found is probed, and the first supported one wins.
 */
#include "js_runtime_locator.h"

#include "js_runtime_probe.h"

#include <QDir>
#include <QFileInfo>

JsRuntimeLocator::JsRuntimeLocator(QStringList folders, std::chrono::milliseconds timeout)
    : m_folders(std::move(folders))
    , m_timeout(timeout) {}

QStringList JsRuntimeLocator::searchPath() {
    // Empty entries, as in "a::b" or a trailing separator, are skipped.
    return qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

QCoro::Task<std::optional<JsRuntime>> JsRuntimeLocator::find() const {
    for (const JsRuntimeProbe::Kind kind : JsRuntimeProbe::kKinds) {
        for (const QString& folder : m_folders) {
            const QFileInfo program(QDir(folder).filePath(JsRuntimeProbe::programName(kind)));
            if (!program.isFile() || !program.isExecutable())
                continue;
            // A too-old runtime early on the PATH does not hide a good one further on.
            std::optional<JsRuntime> runtime =
                co_await JsRuntimeProbe::probe(kind, program.absoluteFilePath(), m_timeout);
            if (runtime)
                co_return runtime;
        }
    }
    co_return std::nullopt;
}
