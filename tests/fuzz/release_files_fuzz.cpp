// Files of an extractor release: the checksum list (SHA2-256SUMS, Deno's .sha256sum) and the
// publisher's armored signing key. The input is read as both.
#include "fuzz_support.h"

#include "platform/extractor/armored_key.h"
#include "platform/extractor/sha256_sums.h"

namespace {
// Checks only a digest that digestFor accepts; a refusal ends the check.
void checkDigest(const QByteArray& sums, const QString& fileName) {
    const Outcome<Sha256Digest> digest = Sha256Sums::digestFor(sums, fileName);
    if (!digest)
        return;
    Fuzz::check(digest->hex.size() == 64 && std::ranges::all_of(digest->hex,
                                                                [](char c) {
                                                                    return (c >= '0' && c <= '9') ||
                                                                           (c >= 'a' && c <= 'f');
                                                                }),
                "a digest is 64 lower-case hex digits");
    // Both sides are lowercased, so upper-case hex or a differently cased name in the list still
    // counts as the listed line.
    const QByteArray lines = sums.toLower();
    const QByteArray name = fileName.toUtf8().toLower();
    // These are the two separators of sha256sum's format: two spaces for text mode, space and
    // asterisk for binary mode. For example, "<64 hex>  yt-dlp".
    Fuzz::check(lines.contains(QByteArray(digest->hex + "  " + name)) ||
                    lines.contains(QByteArray(digest->hex + " *" + name)),
                "a digest is the one listed for the file");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    // The same input is tried under both release file names.
    checkDigest(input, QStringLiteral("yt-dlp"));
    checkDigest(input, QStringLiteral("deno-x86_64-unknown-linux-gnu.zip"));

    // Any input that dearmor accepts must yield at least one byte.
    if (const Outcome<QByteArray> packets = ArmoredKey::dearmor(input))
        Fuzz::check(!packets->isEmpty(), "a key has packets");

    // Any packets, armored as gpg writes them (64 characters a line), read back unchanged.
    if (input.isEmpty())
        return 0;
    // A Comment header and a blank line come before the data, so the reader must skip headers.
    QByteArray armored = "-----BEGIN PGP PUBLIC KEY BLOCK-----\nComment: fuzz\n\n";
    const QByteArray base64 = input.toBase64();
    // Splits the base64 text into lines of 64 characters. For example, 100 input bytes give 136
    // base64 characters: lines of 64, 64 and 8.
    for (qsizetype at = 0; at < base64.size(); at += 64)
        armored += base64.mid(at, 64) + '\n';
    armored += "-----END PGP PUBLIC KEY BLOCK-----\n";
    // No CRC24 checksum line is written, so the reader must accept armor without one.
    const Outcome<QByteArray> packets = ArmoredKey::dearmor(armored);
    Fuzz::check(packets && *packets == input, "armored packets read back unchanged");
    return 0;
}
