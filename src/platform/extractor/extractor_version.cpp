/*
 * Runs a yt-dlp program with "--version" under a timeout and turns what it prints into a version
 * string or an error sentence. A program that cannot be run passes its error through unchanged. A
 * non-zero exit becomes an error naming the exit code and the last printable line of standard
 * error. Otherwise the trimmed standard output must be exactly a date-shaped version.
 */
#include "extractor_version.h"

#include "program_run.h"

#include "common/printable_text.h"

#include <QRegularExpression>

namespace {
// The last line yt-dlp wrote to standard error, in brackets, or nothing.
QString lastErrorLine(const QByteArray& standardError) {
    // Only the last line counts: if printableLines yields ["a", "b"], the suffix is " (b)". With
    // no lines the suffix is empty, and the sentence ends straight after the exit code.
    const QStringList lines = printableLines(standardError);
    return lines.isEmpty() ? QString() : QStringLiteral(" (") + lines.last() + u')';
}

QStringList versionArguments() {
    return {QStringLiteral("--version")};
}
} // namespace

QCoro::Task<Outcome<QString>> ExtractorVersion::query(QString program,
                                                      std::chrono::milliseconds timeout) {
    const QStringList arguments = versionArguments();
    const Outcome<ProgramResult> run = co_await ProgramRun::run(program, arguments, timeout);
    if (!run)
        co_return std::unexpected(run.error());
    if (!run->succeeded())
        co_return platformError(
            QStringLiteral("--version failed with exit code %1").arg(run->exitCode) +
            lastErrorLine(run->standardError) + u'.');
    // optparse's "version" action prints __version__ alone: "2025.10.22", nightlies with a
    // fourth part.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d{4}\\.\\d{2}\\.\\d{2}(?:\\.\\d+)?)")));
    // Trimming drops the trailing newline. The anchored pattern then needs the whole text to be
    // the version, so "2025.10.22.123" matches but "yt-dlp 2025.10.22" does not.
    const QString printed = QString::fromUtf8(run->standardOutput).trimmed();
    const QRegularExpressionMatch match = pattern.match(printed);
    if (!match.hasMatch())
        co_return platformError(QStringLiteral("--version printed no yt-dlp version."));
    co_return match.captured(1);
}
