#pragma once

#include <QDir>
#include <QStringList>

// The music files a launch or a drop names, as absolute paths: relative ones are taken from
// `folder`, file addresses become paths, and anything else (options, other addresses, files
// that are not music) is left out.
QStringList openableFiles(const QStringList& arguments, const QDir& folder);
