/*
 * Holds, for each runtime kind, the file name to look for, the argument to pass, how to read the
 * version from the output, and the lowest version accepted. probe runs the program and gives up
 * when it cannot run or exits non-zero, unless the kind tolerates that exit. Otherwise it hands
 * the joined output to fromVersionOutput. That function extracts the version with the kind's
 * pattern and compares its numeric parts with the kind's minimum.
 */
#include "js_runtime_probe.h"

#include "program_run.h"

#include <QRegularExpression>

namespace {
struct KindTraits {
    QString program;
    QString ytDlpName;
    QString query;          // "--version", or "--help" for QuickJS, which has no version option
    bool ignoreExitCode;    // QuickJS's "--help" ends with status 1
    QString versionPattern; // applied to the start of the output, as yt-dlp's re.search with "^"
    // The lowest accepted version as numeric parts, compared part by part with the parsed version.
    QList<int> lowest;
};

KindTraits traits(JsRuntimeProbe::Kind kind) {
    switch (kind) {
    case JsRuntimeProbe::Kind::Deno:
        return {QStringLiteral("deno"),         QStringLiteral("deno"),
                QStringLiteral("--version"),    false,
                QStringLiteral("^deno (\\S+)"), {2, 3, 0}};
    case JsRuntimeProbe::Kind::Node:
        return {QStringLiteral("node"),      QStringLiteral("node"),
                QStringLiteral("--version"), false,
                QStringLiteral("^v(\\S+)"),  {22, 0, 0}};
    case JsRuntimeProbe::Kind::QuickJs:
        return {QStringLiteral("qjs"),
                QStringLiteral("quickjs"),
                QStringLiteral("--help"),
                true,
                QStringLiteral("^QuickJS(?:-ng)?\\s+version\\s+(\\S+)"),
                {2023, 12, 9}};
    }
    Q_UNREACHABLE();
}

// yt-dlp's lenient version_tuple: the parts between "." and "-", a part that is no number -1.
QList<int> versionParts(const QString& version) {
    QList<int> parts;
    // For example, "22.11.0-rc1" splits into "22", "11", "0" and "rc1" and gives [22, 11, 0, -1],
    // and "2.3.0" gives [2, 3, 0].
    for (const QString& part : version.split(QRegularExpression(QStringLiteral("[-.]")))) {
        bool ok = false;
        const int number = part.toInt(&ok);
        parts << (ok ? number : -1);
    }
    return parts;
}
} // namespace

QString JsRuntimeProbe::programName(Kind kind) {
    return traits(kind).program;
}

std::optional<JsRuntime> JsRuntimeProbe::fromVersionOutput(Kind kind, const QString& output,
                                                           const QString& path) {
    const KindTraits kindTraits = traits(kind);
    const QRegularExpressionMatch match =
        QRegularExpression(kindTraits.versionPattern).match(output);
    if (!match.hasMatch())
        return std::nullopt;
    const QString version = match.captured(1);
    // QList comparison is lexicographic, so [22, 1] >= [22, 0, 0] holds and [2, 2, 9] >= [2, 3, 0]
    // does not. A prefix is smaller, so "22.0" gives [22, 0], which falls below [22, 0, 0]. For
    // QuickJS-ng, "0.10.1" gives [0, 10, 1] > [0], but a bare "0" is rejected.
    const QList<int> parts = versionParts(version);
    // QuickJS-ng counts its versions from 0.x and yt-dlp takes any of them.
    const bool supported = kind == Kind::QuickJs && output.startsWith(QLatin1String("QuickJS-ng"))
                               ? parts > QList<int>{0}
                               : parts >= kindTraits.lowest;
    if (!supported)
        return std::nullopt;
    return JsRuntime{kindTraits.ytDlpName, version, path};
}

QCoro::Task<std::optional<JsRuntime>> JsRuntimeProbe::probe(Kind kind, QString path,
                                                            std::chrono::milliseconds timeout) {
    const KindTraits kindTraits = traits(kind);
    const QStringList arguments(kindTraits.query);
    const Outcome<ProgramResult> run = co_await ProgramRun::run(path, arguments, timeout);
    // A failed start, a timeout or a rejected exit yields no runtime rather than an error, so the
    // locator simply tries the next program.
    if (!run || (!run->succeeded() && !kindTraits.ignoreExitCode))
        co_return std::nullopt;
    // yt-dlp reads both channels as one.
    co_return fromVersionOutput(kind, QString::fromUtf8(run->standardOutput + run->standardError),
                                path);
}
