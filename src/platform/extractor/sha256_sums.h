#pragma once

#include "sha256_digest.h"

#include "common/platform_error.h"

#include <QByteArray>
#include <QString>

// A checksum list as sha256sum writes it: "<64 hex digits>  <name>" a line ("*" before the name
// in binary mode). yt-dlp's SHA2-256SUMS lists every file of a release; Deno's ".sha256sum" files
// hold one line.
class Sha256Sums {
public:
    // The digest listed for the file name; an error worded to follow "could not be
    // verified: " when the list has none or is malformed.
    [[nodiscard]] static Outcome<Sha256Digest> digestFor(const QByteArray& sums,
                                                         const QString& fileName);
};
