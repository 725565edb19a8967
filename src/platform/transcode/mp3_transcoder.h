#pragma once

#include "common/platform_error.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <stop_token>

// One conversion: the source audio file, the MP3 to write, its tags and its cover.
struct Mp3Job {
    QString sourcePath;
    QString targetPath; // written as MP3 whatever its name ends with; a file there is overwritten
    QString title;
    QString artist;
    QString coverPath;                     // a JPEG or PNG for the front cover; empty for none
    std::chrono::microseconds duration{0}; // of the source, for the progress; 0 when unknown
};

// Turns an audio file into an MP3 by running the ffmpeg program (an argument list, never a
// shell): LAME at a VBR quality, ID3v2.3 tags with the title and artist, and the cover as the
// front picture.
class Mp3Transcoder {
public:
    static constexpr int kDefaultVbrQuality = 2; // LAME's V2, about 190 kb/s
    static constexpr std::chrono::seconds kDefaultSilenceLimit{60};

    // ffmpegPath: a path, or a name looked up on the PATH. An ffmpeg that reports nothing for
    // silenceLimit is taken as stuck.
    explicit Mp3Transcoder(QString ffmpegPath = QStringLiteral("ffmpeg"),
                           int vbrQuality = kDefaultVbrQuality,
                           std::chrono::milliseconds silenceLimit = kDefaultSilenceLimit);

    const QString& program() const { return m_ffmpegPath; }
    // What ffmpeg is run with for the job.
    QStringList arguments(const Mp3Job& job) const;

    // Writes the MP3. onProgress hears the share converted, from 0 to 1, as ffmpeg reports it
    // (only when the job's duration is known), and 1 at the end. A stop request kills ffmpeg.
    // A failure is one sentence: ffmpeg missing, or its own last error line.
    QCoro::Task<Outcome<void>> transcode(Mp3Job job, std::function<void(double)> onProgress = {},
                                         std::stop_token stop = {});

private:
    QString startFailure(const QString& reason) const;

    QString m_ffmpegPath;
    int m_vbrQuality;
    std::chrono::milliseconds m_silenceLimit;
};
