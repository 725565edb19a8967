/*
 * Builds the records the crash writer stores at each generation n, and tells a stored record's
 * generation. settings and token tie their fields to n through parity and divisibility tests, the
 * number in strings, and a time moved by n seconds. trackScan and uploadBatch build lists in which
 * every entry carries n. tracksGeneration and uploadsGeneration rebuild the expected list from
 * what they read and compare the two whole, so a mix of two generations is refused.
 */
#include "crash_generations.h"

namespace CrashGenerations {

QString downloadTitle() {
    return QStringLiteral("Crash Track");
}

QHash<QString, QString> tokenBoxKeyring() {
    // A fixed 32-byte key in base64url, so that every process that builds this keyring opens the
    // same token box.
    const QByteArray key(32, 'k');
    return {{QStringLiteral("encryptionKey"),
             QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding))}};
}

ZeltoMusicSettingsModel settings(int generation) {
    const QString n = QString::number(generation);
    ZeltoMusicSettingsModel model;
    model.device = QStringLiteral("android");
    // n % 2 flips between neighbours, so two consecutive generations always differ in that flag as
    // well as in the paths.
    model.cloudSettings = {generation % 2 == 1, QStringLiteral("/downloads/") + n,
                           generation % 3 == 0};
    model.librarySettings = {generation % 2 == 0,
                             {QStringLiteral("/music/a") + n, QStringLiteral("/music/b") + n}};
    model.youtubeSettings = {generation % 5 == 0, generation % 2 == 1};
    return model;
}

FirebaseToken token(int generation) {
    // The expiry is one fixed moment plus n seconds, and the id token is forty copies of
    // "id-token-n-", 440 characters for n = 1.
    const QString n = QString::number(generation);
    // Long enough that a frame crosses a page now and then.
    return {QStringLiteral("user-") + n, QStringLiteral("id-token-%1-").arg(n).repeated(40),
            QStringLiteral("refresh-token-") + n,
            QDateTime(QDate(2030, 1, 1), QTime(0, 0)).addSecs(generation)};
}

MusicFolderScan trackScan(int generation) {
    MusicFolderScan scan;
    for (int i = 0; i < kTracks; ++i) {
        ScannedTrack track;
        track.location = QStringLiteral("/music/track-%1.ogg").arg(i);
        track.file = {1000 + generation, 2000 + generation};
        track.tags.title = QStringLiteral("generation %1").arg(generation);
        track.tags.artist = QStringLiteral("artist %1").arg(generation);
        // durationMs carries n itself, which lets tracksGeneration read the candidate generation
        // off any one track.
        track.tags.durationMs = generation;
        scan.changed << track;
    }
    return scan;
}

std::optional<int> tracksGeneration(const QList<ScannedTrack>& tracks) {
    // No tracks means nothing has been stored yet, which counts as generation 0.
    if (tracks.isEmpty())
        return 0;
    // The first track names the candidate; every track must then match trackScan of it in
    // location, file and tags, so 59 tracks of generation 4 and one of generation 5 fail on that
    // one.
    const int generation = int(tracks.first().tags.durationMs);
    QHash<QString, ScannedTrack> expected;
    for (const ScannedTrack& track : trackScan(generation).changed)
        expected.insert(track.location, track);
    // A count other than kTracks (60) means a partial store, and it is refused even if each track
    // present matches.
    if (tracks.size() != expected.size())
        return std::nullopt;
    for (const ScannedTrack& track : tracks) {
        // value() gives a default ScannedTrack for an unknown location, whose location then
        // differs from the track's, so an unexpected path fails as well.
        const ScannedTrack wanted = expected.value(track.location);
        if (track.location != wanted.location || track.file != wanted.file ||
            track.tags != wanted.tags)
            return std::nullopt;
    }
    return generation;
}

QList<PendingUpload> uploadBatch(int generation) {
    QList<PendingUpload> batch;
    for (int i = 0; i < kUploadsPerBatch; ++i)
        batch << pendingUploadOf(QStringLiteral("/music/%1/%2.mp3").arg(generation).arg(i),
                                 QStringLiteral("title %1.%2").arg(generation).arg(i),
                                 QStringLiteral("artist"), generation);
    return batch;
}

std::optional<int> uploadsGeneration(const QList<PendingUpload>& queue) {
    // A length that is not a multiple of 25 means a batch was cut in two.
    if (queue.size() % kUploadsPerBatch != 0)
        return std::nullopt;
    // A length of 75 means generation 3, and the queue must then equal batches 1, 2 and 3 in that
    // order; an empty queue gives 0.
    const int generation = int(queue.size() / kUploadsPerBatch);
    QList<PendingUpload> expected;
    for (int n = 1; n <= generation; ++n)
        expected << uploadBatch(n);
    return queue == expected ? std::optional<int>(generation) : std::nullopt;
}

} // namespace CrashGenerations
