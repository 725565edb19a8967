#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A music file's cover: the picture embedded in it, else an image named like a cover
// (cover.jpg, folder.jpg, and their .png forms) in its folder. Scaled down to fit `maxSize`
// when one is given. Safe on any thread.
std::optional<QImage> coverArtFor(const QString& location, QSize maxSize = {});

// Whether the folder holds an image named like a cover.
bool folderHasCover(const QString& folder);

// The address under which views ask the cover image provider ("cover") for a file's cover.
QString coverAddressFor(const QString& location);
// The file an address of coverAddressFor names, given in its fully encoded form; empty for any
// other address.
QString locationOfCoverAddress(const QString& address);
// The file an image id names: the id is the address without "image://cover/", as views hand it
// to the provider, with some characters decoded.
QString locationOfCoverId(const QString& id);
