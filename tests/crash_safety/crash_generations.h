#pragma once

#include "platform/firebase/firebase_token.h"
#include "zelto_player/features/library/data/music_folder_scan.h"
#include "zelto_player/features/library/data/pending_uploads.h"
#include "zelto_player/features/settings/data/zelto_music_settings_model.h"

#include <QHash>
#include <QList>

#include <optional>

// What the crash writer stores as its generation n of each record, and how a test tells from a
// stored record which generation it is. Every field of a record changes with n, so a record
// made of two generations matches none.
namespace CrashGenerations {
// The title the downloads are saved under.
QString downloadTitle();
// The keyring entries that give the token box its key, as the app keeps them.
QHash<QString, QString> tokenBoxKeyring();

ZeltoMusicSettingsModel settings(int generation);
FirebaseToken token(int generation);

// The library's tracks: the same locations, every tag of generation n.
constexpr int kTracks = 60;
MusicFolderScan trackScan(int generation);
// The generation all tracks share, or nothing when they are a mix or incomplete (0: none yet).
std::optional<int> tracksGeneration(const QList<ScannedTrack>& tracks);

// Generation n adds one batch of uploads; the queue holds batches 1..n, oldest first.
constexpr int kUploadsPerBatch = 25;
QList<PendingUpload> uploadBatch(int generation);
// The number of whole batches the queue holds, or nothing when it is anything else.
std::optional<int> uploadsGeneration(const QList<PendingUpload>& queue);
} // namespace CrashGenerations
