/*
 * Fills the settings with fixed release addresses for yt-dlp and Deno (the Deno build is for
 * 64-bit x86 Linux), plus the publisher's bundled key and its fingerprint. The folder comes from
 * the caller, and the limits and timeouts keep their in-class defaults.
 */
#include "managed_extractor_settings.h"

#include "js_runtime_locator.h"

ManagedExtractorSettings ManagedExtractorSettings::defaults(const QString& folder) {
    ManagedExtractorSettings settings;
    settings.folder = folder;
    settings.releaseBase =
        QUrl(QStringLiteral("https://github.com/yt-dlp/yt-dlp/releases/latest/download/"));
    // The ":/" prefix makes this a Qt resource path, so the key is read from inside the binary.
    settings.signingKeyFile = QStringLiteral(":/platform/extractor/yt-dlp-release-signing.asc");
    settings.signingFingerprint =
        QStringLiteral("AC0C BBE6 848D 6A87 3464 AF4E 57CF 6593 3B5A 7581");
    settings.denoArchive = QUrl(QStringLiteral("https://github.com/denoland/deno/releases/latest/"
                                               "download/deno-x86_64-unknown-linux-gnu.zip"));
    settings.runtimeSearchPath = JsRuntimeLocator::searchPath();
    return settings;
}
