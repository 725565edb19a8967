#pragma once

#include <QString>

#include <functional>
#include <stop_token>

// How far a download has come: its step, and the share of that step done, from 0 to 1, or
// below 0 while the length of the step is unknown.
struct DownloadProgress {
    enum class Step { Downloading, Converting };
    Step step = Step::Downloading;
    double fraction = -1;
    bool operator==(const DownloadProgress&) const = default;
};

// What the caller of a download hands it: where its progress goes, and the token that calls
// it off (the work stops at its next step, a running conversion is killed).
struct DownloadControl {
    std::function<void(DownloadProgress)> onProgress;
    std::stop_token stop;
    // The path of the file once it is whole under its name.
    std::function<void(const QString&)> onSaved;

    void report(DownloadProgress progress) const {
        if (onProgress)
            onProgress(progress);
    }
};
