#pragma once

#include "youtube_client.h"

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

    // missingProgramAdvice follows the "not found" sentence when ytDlpPath names no program,
    // telling the user how to provide one.
    explicit YtDlpYouTubeClient(QString ytDlpPath, QString missingProgramAdvice = {},
                                std::chrono::milliseconds processTimeout = std::chrono::minutes(2),
                                qint64 rangeBytes = kRangeBytes);

    QCoro::Task<Outcome<QList<YouTubeSearchResult>>> search(QString query) override;
    QCoro::Task<Outcome<QList<YouTubeAudioStream>>> streamManifest(QString address) override;
    QCoro::Task<Outcome<QList<YouTubeCaptionText>>> englishCaptions(QString address) override;
    std::unique_ptr<YouTubeByteStream> streamBytes(YouTubeAudioStream stream) override;

private:
    // Runs yt-dlp with the arguments and reads the JSON object it prints.
    QCoro::Task<Outcome<QJsonObject>> runJson(QStringList arguments);
    QCoro::Task<Outcome<QJsonObject>> videoInfo(QString address);
    QString startFailure(const QString& reason) const;

    QString m_ytDlpPath;
    QString m_missingProgramAdvice;
    std::chrono::milliseconds m_processTimeout;
    qint64 m_rangeBytes;
    QNetworkAccessManager m_network;
};
