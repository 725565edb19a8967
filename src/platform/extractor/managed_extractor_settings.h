#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

// Where the managed extractor comes from and where it is kept.
struct ManagedExtractorSettings {
    QString folder; // the app's own, e.g. its data folder + "/yt-dlp"
    // Ends with "/": the release files are releaseBase + "yt-dlp", "SHA2-256SUMS",
    // "SHA2-256SUMS.sig".
    QUrl releaseBase;
    QString signingKeyFile; // the publisher's armored OpenPGP key
    QString signingFingerprint;
    // Deno's release archive for this platform; its SHA-256 is published at the address +
    // ".sha256sum".
    QUrl denoArchive;
    // Folders searched for deno, node and qjs before Deno is downloaded.
    QStringList runtimeSearchPath;
    QString gpgvProgram = QStringLiteral("gpgv");
    std::chrono::seconds checkInterval = std::chrono::hours(24);
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
    std::chrono::milliseconds programTimeout = std::chrono::seconds(60);
    qint64 maxExtractorBytes = 64LL * 1024 * 1024;
    qint64 maxRuntimeArchiveBytes = 256LL * 1024 * 1024;
    qint64 maxRuntimeBytes = 512LL * 1024 * 1024;

    // The official addresses and the publisher's key that ships inside the library.
    static ManagedExtractorSettings defaults(const QString& folder);
};
