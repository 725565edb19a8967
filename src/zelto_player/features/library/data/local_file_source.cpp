/*
 * Resolves a local track to its file: a file: address is used as given, and a plain path is turned
 * into one.
 */
#include "local_file_source.h"

QCoro::Task<Outcome<ResolvedTrack>> LocalFileSource::resolve(ZeltoMusicMetaDataModel track) {
    const QUrl given(track.playableUrl());
    const QUrl file = given.isLocalFile() ? given : QUrl::fromLocalFile(track.playableUrl());
    co_return ResolvedTrack{MediaRequest{file, {}}, std::move(track)};
}
