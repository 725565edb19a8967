#pragma once

#include "release_signing_key.h"

#include "support/loopback_http_server.h"

#include <QTemporaryDir>

// yt-dlp's release download folder on 127.0.0.1, as GitHub serves ".../releases/latest/download/":
// the program "yt-dlp" (a stand-in, see extractor_release_stand_in.py), "SHA2-256SUMS" as the
// release workflow writes it (sha256sum over every release file) and "SHA2-256SUMS.sig", a
// detached binary signature by the publisher's key. Deno's archive and its ".sha256sum" are
// served beside it. A release can be published with one of the flaws that a client must refuse.
class LoopbackReleaseServer {
public:
    enum class Flaw {
        None,
        TamperedProgram,  // the program's bytes differ from the signed checksum
        ForeignSignature, // the checksums are signed by a key other than the publisher's
        NoSums,           // the checksum list answers 404
        CutProgram,       // the program's transfer breaks off before its Content-Length
        FailingVersion,   // a properly signed release whose "--version" fails
    };

    LoopbackReleaseServer();

    bool isReady() const { return m_ready; }
    QUrl releaseBase() const;
    QUrl denoArchive() const;
    QByteArray publisherKey() const { return m_publisher.armoredPublicKey(); }
    QString publisherFingerprint() const { return m_publisher.fingerprint(); }

    // The stand-in program of a version, as the release serves it.
    static QByteArray program(const QString& version, bool broken = false);
    void publish(const QString& version, Flaw flaw = Flaw::None);
    // Serves the archive with its checksum line, or with the checksum of other bytes.
    void publishDeno(const QByteArray& archive, bool matchingChecksum = true);

    // How many times the file at this address was asked for.
    int requestsFor(const QUrl& url) const;

private:
    ReleaseSigningKey m_publisher;
    ReleaseSigningKey m_stranger;
    LoopbackHttpServer m_server;
    bool m_ready = false;
};
