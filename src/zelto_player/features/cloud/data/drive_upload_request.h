#pragma once

#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QString>

#include <chrono>
#include <optional>

// A local audio file to put into the app folder, with what the app shows of it.
struct DriveUploadRequest {
    QString path;
    // The file's name in Drive.
    QString name;
    QString mimeType;
    QString title;
    QString artist;
    std::optional<std::chrono::milliseconds> duration;
};

// How an upload cuts the file and how long it waits after a failure.
struct DriveUploadOptions {
    // Drive takes chunks in multiples of 256 KiB (only the last may be shorter).
    qint64 chunkSize = 8 * 1024 * 1024;
    // Doubled after every failure in a row, up to maxWait.
    std::chrono::milliseconds firstWait{1000};
    std::chrono::milliseconds maxWait{32'000};
    int maxFailures = 8;
    // A file still being written keeps changing; after this many fresh starts the upload gives up.
    int maxRestarts = 3;
};

// The file in the app folder that holds the local file.
struct DriveUploadResult {
    DriveFile file;
    // The folder held the file already (same name and size, or same content): nothing was sent.
    bool alreadyThere = false;
};
