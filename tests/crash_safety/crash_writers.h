#pragma once

#include <QCoroTask>
#include <QString>

// The writes that the crash tests interrupt. Each one writes generation `first`, then the next,
// and so on until it is killed, and prints each generation's number on a line of its own once
// that generation is stored (after a line "started" once it is set up). A failed write ends it
// with the error on stderr and a result other than 0.
namespace CrashWriters {
// Downloads the file `source` again and again into `folder` through the track downloader, as a
// stream of the source's container (its extension).
QCoro::Task<int> downloads(QString folder, QString source, int first);
// Saves the settings record through the settings service, in the keyring service `service`.
QCoro::Task<int> settings(QString service, int first);
// Stores the sign-in token in the token box of `folder`.
QCoro::Task<int> tokenBox(QString folder, int first);
// Stores the library's tracks in the library database at `path`.
QCoro::Task<int> tracks(QString path, int first);
// Adds a batch of uploads to the upload queue of the library database at `path`.
QCoro::Task<int> uploads(QString path, int first);
} // namespace CrashWriters
