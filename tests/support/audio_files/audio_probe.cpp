/*
 * Runs ffprobe for format and stream sections as JSON, waiting up to 30 seconds; a timeout, crash,
 * nonzero exit or output that is not a JSON object gives an empty object.
 */
#include "audio_probe.h"

#include <QJsonDocument>
#include <QProcess>

QJsonObject probeAudioFile(const QString& path) {
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                   QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"),
                   path});
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitStatus() != QProcess::NormalExit ||
        ffprobe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}
