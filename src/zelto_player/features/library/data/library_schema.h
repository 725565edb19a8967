#pragma once

#include <QStringList>

// The library database's schema, one entry per version: entry i takes a database of version i
// to version i + 1. New versions are appended, never edited, so every database migrates forward
// through the same steps.
const QList<QStringList>& librarySchemaMigrations();
