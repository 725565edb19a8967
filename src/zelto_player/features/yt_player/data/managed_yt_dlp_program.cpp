/*
 * Adapts the managed extractor to YtDlpProgram: command passes on the extractor's ready program
 * and arguments, and renewedAfter updates the extractor when an error looks outdated.
 */
#include "managed_yt_dlp_program.h"

#include "platform/extractor/managed_extractor.h"
#include "platform/extractor/outdated_extractor_signs.h"

QCoro::Task<Outcome<YtDlpProgram::Command>> ManagedYtDlpProgram::command() {
    const Outcome<ExtractorCommand> ready = co_await m_extractor.ready();
    if (!ready)
        co_return std::unexpected(ready.error());
    co_return Command{ready->program, ready->arguments};
}

QCoro::Task<bool> ManagedYtDlpProgram::renewedAfter(QString errorText) {
    if (!OutdatedExtractorSigns::matches(errorText))
        co_return false;
    const QString before = m_extractor.installedVersion();
    const Outcome<QString> now = co_await m_extractor.updateNow();
    // True only when the update succeeded and the installed version differs from the one before
    // it.
    co_return now&&* now != before;
}
