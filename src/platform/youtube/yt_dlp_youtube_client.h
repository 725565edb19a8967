#pragma once

#include "youtube_client.h"
#include "yt_dlp_program.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QStringList>

#include <chrono>

// The YouTube client over the yt-dlp program (run with an argument list, never a shell) for
// search, manifests and captions (yt-dlp fetches them as YouTube expects), and over HTTP for
// stream bytes.
class YtDlpYouTubeClient : public YouTubeClient {
public:
    static constexpr int kSearchCount = 20; // one result page
    static constexpr qint64 kRangeBytes = 10 * 1024 * 1024;

    explicit YtDlpYouTubeClient(std::shared_ptr<YtDlpProgram> program,
                                std::chrono::milliseconds processTimeout = std::chrono::minutes(2),
                                qint64 rangeBytes = kRangeBytes);
    // Runs the program at ytDlpPath as it is; missingProgramAdvice follows the "not found"
    // sentence when it names no program, telling the user how to provide one.
    explicit YtDlpYouTubeClient(QString ytDlpPath, QString missingProgramAdvice = {},
                                std::chrono::milliseconds processTimeout = std::chrono::minutes(2),
                                qint64 rangeBytes = kRangeBytes);

    QCoro::Task<Outcome<QList<YouTubeSearchResult>>> search(QString query) override;
    QCoro::Task<Outcome<QList<YouTubeAudioStream>>> streamManifest(QString address) override;
    QCoro::Task<Outcome<YouTubeSearchResult>> videoDetails(QString address) override;
    QCoro::Task<Outcome<QList<YouTubeCaptionText>>> englishCaptions(QString address) override;
    std::unique_ptr<YouTubeByteStream> streamBytes(YouTubeAudioStream stream) override;

private:
    // Runs yt-dlp with the arguments and reads the JSON object it prints; once more when the
    // program was renewed after its failure.
    QCoro::Task<Outcome<QJsonObject>> runJson(QStringList arguments);
    QCoro::Task<Outcome<QJsonObject>> runJsonOnce(YtDlpProgram::Command command,
                                                  QStringList arguments);
    QCoro::Task<Outcome<QJsonObject>> videoInfo(QString address);
    QString startFailure(const QString& program, const QString& reason) const;

    std::shared_ptr<YtDlpProgram> m_program;
    std::chrono::milliseconds m_processTimeout;
    qint64 m_rangeBytes;
    QNetworkAccessManager m_network;
};
