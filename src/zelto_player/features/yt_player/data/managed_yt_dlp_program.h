#pragma once

#include "platform/youtube/yt_dlp_program.h"

class ManagedExtractor;

// The app's own yt-dlp: installed and kept current by the managed extractor, renewed at once
// after a failure that looks like an outdated extractor.
class ManagedYtDlpProgram : public YtDlpProgram {
public:
    explicit ManagedYtDlpProgram(ManagedExtractor& extractor)
        : m_extractor(extractor) {}

    QCoro::Task<Outcome<Command>> command() override;
    QCoro::Task<bool> renewedAfter(QString errorText) override;

private:
    ManagedExtractor& m_extractor;
};
