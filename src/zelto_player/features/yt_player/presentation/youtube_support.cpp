/*
 * Shows the yt-dlp in use on the settings screen as read-only properties under one change signal.
 * Built on a ManagedExtractor, it reads version, last check, runtime, busy state, progress and
 * last error from it and forwards its change signals. Built on a user-named program, it shows that
 * program as the version and empty values for the rest.
 */
#include "youtube_support.h"

#include "platform/extractor/managed_extractor.h"

#include <QCoroTask>
#include <QLocale>

YouTubeSupport::YouTubeSupport(ManagedExtractor& extractor, QObject* parent)
    : QObject(parent)
    , m_extractor(&extractor) {
    // All six extractor signals feed the one changed signal, so every property is reread on any of
    // them.
    for (const auto signal :
         {&ManagedExtractor::installedVersionChanged, &ManagedExtractor::lastCheckChanged,
          &ManagedExtractor::runtimeChanged, &ManagedExtractor::busyChanged,
          &ManagedExtractor::progressChanged, &ManagedExtractor::lastErrorChanged})
        connect(m_extractor, signal, this, &YouTubeSupport::changed);
}

YouTubeSupport::YouTubeSupport(QString userProgram, QObject* parent)
    : QObject(parent)
    , m_userProgram(std::move(userProgram)) {}

QString YouTubeSupport::version() const {
    if (!m_extractor)
        return m_userProgram;
    return m_extractor->installedVersion();
}

QString YouTubeSupport::lastChecked() const {
    if (!m_extractor || !m_extractor->lastCheck().isValid())
        return {};
    // Shown in the user's locale and local time zone.
    return QLocale().toString(m_extractor->lastCheck().toLocalTime(), QLocale::ShortFormat);
}

QString YouTubeSupport::runtime() const {
    if (!m_extractor || m_extractor->runtimeName().isEmpty())
        return {};
    return m_extractor->runtimeName() + QLatin1Char(' ') + m_extractor->runtimeVersion();
}

bool YouTubeSupport::isBusy() const {
    return m_extractor && m_extractor->isBusy();
}

double YouTubeSupport::progress() const {
    if (!isBusy() || m_extractor->bytesTotal() <= 0)
        return -1;
    // For example, 5 MB received of 20 MB gives 0.25; a zero or unknown total gives -1 rather than
    // a division by it.
    return double(m_extractor->bytesReceived()) / double(m_extractor->bytesTotal());
}

QString YouTubeSupport::problem() const {
    return m_extractor ? m_extractor->lastError() : QString();
}

void YouTubeSupport::updateNow() {
    // The outcome shows through the extractor's own state (version, last check, problem).
    if (m_extractor && !m_extractor->isBusy())
        QCoro::connect(m_extractor->updateNow(), this, [](const Outcome<QString>&) {});
}
