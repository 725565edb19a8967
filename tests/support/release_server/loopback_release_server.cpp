/*
 * Serves a signed yt-dlp release and a Deno archive from the loopback server. Each publish
 * installs routes for the program, its SHA2-256SUMS list and the detached signature over that
 * list. The Flaw given to publish spoils one link of that chain. Routes replace earlier ones on
 * the same path, so the latest publish is what gets served.
 */
#include "loopback_release_server.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTcpSocket>

namespace {
const QByteArray kReleasePath = "/yt-dlp/yt-dlp/releases/latest/download/";
const QByteArray kDenoPath = "/denoland/deno/releases/latest/download/";
const QByteArray kDenoArchive = "deno-x86_64-unknown-linux-gnu.zip";

QByteArray sha256Hex(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// "sha256sum -- *" over the release's files, sorted by name as the shell expands them.
QByteArray releaseSums(const QByteArray& program) {
    // The other four entries depend on the program's first 64 bytes, so each version gets a
    // different sums file; the list is already in name order.
    const QList<std::pair<QByteArray, QByteArray>> files = {
        {"yt-dlp", program},
        {"yt-dlp.exe", "MZ windows build of " + program.left(64)},
        {"yt-dlp.tar.gz", "source tarball of " + program.left(64)},
        {"yt-dlp_linux", "ELF build of " + program.left(64)},
        {"yt-dlp_macos", "Mach-O build of " + program.left(64)},
    };
    QByteArray sums;
    for (const auto& [name, bytes] : files)
        sums += sha256Hex(bytes) + "  " + name + '\n';
    return sums;
}
} // namespace

LoopbackReleaseServer::LoopbackReleaseServer()
    : m_publisher(QStringLiteral("Zelto Test Publisher <publisher@example.invalid>"))
    , m_stranger(QStringLiteral("Zelto Test Stranger <stranger@example.invalid>")) {
    // Ready only when both signing identities work and the port is open.
    m_ready = m_publisher.isReady() && m_stranger.isReady() && m_server.listen();
}

QUrl LoopbackReleaseServer::releaseBase() const {
    return m_server.url(QString::fromLatin1(kReleasePath));
}

QUrl LoopbackReleaseServer::denoArchive() const {
    return m_server.url(QString::fromLatin1(kDenoPath + kDenoArchive));
}

QByteArray LoopbackReleaseServer::program(const QString& version, bool broken) {
    QFile file(QStringLiteral(EXTRACTOR_RELEASE_STAND_IN));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty when the template file cannot be read; otherwise its @VERSION@ and @BROKEN@ markers
    // are filled in.
    return file.readAll()
        .replace("@VERSION@", version.toUtf8())
        .replace("@BROKEN@", broken ? "yes" : "no");
}

void LoopbackReleaseServer::publish(const QString& version, Flaw flaw) {
    const QByteArray signedProgram = program(version, flaw == Flaw::FailingVersion);
    const QByteArray sums = releaseSums(signedProgram);
    const QByteArray signature =
        (flaw == Flaw::ForeignSignature ? m_stranger : m_publisher).detachedSignature(sums);
    // Sums and signature describe the untouched program; TamperedProgram changes only the bytes
    // served, so their hash no longer matches the list.
    const QByteArray served =
        flaw == Flaw::TamperedProgram ? signedProgram + "\nprint('injected')\n" : signedProgram;

    const bool cut = flaw == Flaw::CutProgram;
    m_server.routeRaw("GET", kReleasePath + "yt-dlp",
                      [served, cut](const HttpRequest& request, QTcpSocket* socket) {
                          if (!cut)
                              return LoopbackHttpServer::writeResponse(
                                  socket, HttpResponse::bytes(request, served));
                          // Announces the whole file, sends half of it, and hangs up.
                          socket->write("HTTP/1.1 200 OK\r\nContent-Type: "
                                        "application/octet-stream\r\nContent-Length: " +
                                        QByteArray::number(served.size()) + "\r\n\r\n" +
                                        served.left(served.size() / 2));
                          socket->flush();
                          // The client gets half the bytes that Content-Length promised before the
                          // connection closes.
                          socket->disconnectFromHost();
                      });
    m_server.route("GET", kReleasePath + "SHA2-256SUMS", [sums, flaw](const HttpRequest&) {
        // NoSums removes only the list; the signature route still answers.
        return flaw == Flaw::NoSums ? HttpResponse::text("Not Found", 404)
                                    : HttpResponse::text(sums);
    });
    m_server.route("GET", kReleasePath + "SHA2-256SUMS.sig",
                   [signature](const HttpRequest& request) {
                       return HttpResponse::bytes(request, signature);
                   });
}

// With matchingChecksum false, the line hashes the archive plus extra bytes, so it never matches
// what is served.
void LoopbackReleaseServer::publishDeno(const QByteArray& archive, bool matchingChecksum) {
    // Deno's release workflow: "shasum -a 256 <archive> > <archive>.sha256sum".
    const QByteArray line =
        sha256Hex(matchingChecksum ? archive : archive + "other") + "  " + kDenoArchive + '\n';
    m_server.route("GET", kDenoPath + kDenoArchive, [archive](const HttpRequest& request) {
        return HttpResponse::bytes(request, archive, "application/zip");
    });
    m_server.route("GET", kDenoPath + kDenoArchive + ".sha256sum",
                   [line](const HttpRequest&) { return HttpResponse::text(line); });
}

int LoopbackReleaseServer::requestsFor(const QUrl& url) const {
    // Counts by path alone; the query is not compared.
    return static_cast<int>(m_server.requestsTo(url.path().toUtf8()).size());
}
