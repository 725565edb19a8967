#pragma once

#include <QString>

// A file name that every common file system takes, made of `baseName` and `extension` (with its
// dot): the characters Windows refuses (< > : " / \ | ? *) and control characters dropped,
// trailing dots and spaces trimmed, Windows' reserved device names (CON, NUL, COM1...) given a
// trailing "_", and the whole cut to 200 bytes of UTF-8 on a character boundary, the extension
// kept. A name with nothing left is "untitled".
QString safeFileName(const QString& baseName, const QString& extension);

// `fileName` in `folder` if no file has that name yet, else the first free "name (2).ext",
// "name (3).ext"...
QString freeFileName(const QString& folder, const QString& fileName);
