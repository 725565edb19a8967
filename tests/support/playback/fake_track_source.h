#pragma once

#include "zelto_player/core/audio_player/domain/track_source.h"

#include <QCoroTimer>
#include <QHash>
#include <QStringList>

#include <chrono>

// A source of tracks answering from a table: playable address -> what the engine opens.
// Addresses not in the table are refused; answers can wait a while first.
class FakeTrackSource final : public TrackSource {
public:
    explicit FakeTrackSource(ZeltoMusicSource kind)
        : m_kind(kind) {}

    QHash<QString, MediaRequest> media;
    bool lengthFromEngine = false;
    std::chrono::milliseconds delay{0};
    QStringList asked;

    ZeltoMusicSource source() const override { return m_kind; }

    QCoro::Task<Outcome<ResolvedTrack>> resolve(ZeltoMusicMetaDataModel track) override {
        asked << track.playableUrl();
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        if (!media.contains(track.playableUrl()))
            co_return platformError(QStringLiteral("This source has no such track."));
        co_return ResolvedTrack{media.value(track.playableUrl()), std::move(track),
                                lengthFromEngine};
    }

private:
    ZeltoMusicSource m_kind;
};
