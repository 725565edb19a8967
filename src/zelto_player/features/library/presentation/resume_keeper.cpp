/*
 * Saves the resume point through a single-shot throttle timer. Queue changes, player state and
 * index changes, and whole-second position changes call saveSoon, which starts the timer if it is
 * idle; its timeout calls saveNow. saveNow writes only the place and position when the queue is
 * unchanged and holds the track, and writes the whole queue otherwise. restore puts the stored
 * point back and drops pending saves, and the destructor writes any save still waiting.
 */
#include "resume_keeper.h"

#include "common/logging.h"
#include "zelto_player/core/audio_player/domain/track_from_variant.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/features/library/data/resume_store.h"

ResumeKeeper::ResumeKeeper(ResumeStore& store, ZeltoPlaylistImpl& queue, ZeltoPlayerCubit& player,
                           ZeltoAudioPlayerUsecase& audio, std::chrono::milliseconds interval,
                           QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_queue(queue)
    , m_player(player)
    , m_audio(audio) {
    m_throttle.setSingleShot(true);
    m_throttle.setInterval(interval);
    connect(&m_throttle, &QTimer::timeout, this, &ResumeKeeper::saveNow);
    connect(&m_queue, &ZeltoPlaylistImpl::playlistChanged, this, [this] {
        // Marks the queue as changed so that the next save writes it whole.
        m_queueChanged = true;
        saveSoon();
    });
    connect(&m_player, &ZeltoPlayerCubit::stateChanged, this, &ResumeKeeper::saveSoon);
    connect(&m_player, &ZeltoPlayerCubit::currentIndexChanged, this, &ResumeKeeper::saveSoon);
    connect(&m_audio, &ZeltoAudioPlayerUsecase::wholeSecondPositionChanged, this,
            &ResumeKeeper::saveSoon);
}

ResumeKeeper::~ResumeKeeper() {
    if (m_changed)
        saveNow();
}

void ResumeKeeper::restore() {
    const auto stored = m_store.load();
    if (!stored) {
        qCWarning(lcLibrary).noquote() << stored.error().message;
        return;
    }
    // When nothing was stored yet, the queue and the player are left as they are.
    if (!stored->has_value())
        return;
    const ResumePoint& point = **stored;
    m_queue.restore(point.queue);
    // Clamping keeps the stored index inside the restored queue; index 9 with 5 tracks cues track
    // 4.
    const qsizetype index =
        std::clamp<qsizetype>(point.currentIndex, 0, m_queue.tracks().size() - 1);
    m_player.cue(m_queue.tracks().at(index), index, point.positionMs);
    // What was just put back needs no saving.
    m_throttle.stop();
    m_changed = false;
    m_queueChanged = false;
}

// The first change starts the interval; later ones within it are saved together at its end.
void ResumeKeeper::saveSoon() {
    m_changed = true;
    if (!m_throttle.isActive())
        m_throttle.start();
}

void ResumeKeeper::saveNow() {
    m_changed = false;
    // Nothing is saved while the player is idle or when its track cannot be read; the flag is
    // already cleared, so the destructor does not retry.
    const auto playing = m_player.status() == ZeltoPlayerCubit::Status::Idle
                             ? std::nullopt
                             : trackFromVariant(m_player.track());
    if (!playing)
        return;
    const qint64 positionMs = m_audio.wholeSecondPositionMs();
    const qsizetype at = m_queue.tracks().indexOf(*playing);
    Outcome<void> saved;
    // A track that is in the queue, with the queue unchanged since the last write, needs only its
    // place and position saved.
    if (at >= 0 && !m_queueChanged) {
        saved = m_store.savePlace(int(at), positionMs);
    } else {
        ResumePoint point{m_queue.tracks(), int(at), positionMs};
        // A track played from outside the queue is kept after it, so it is the one resumed.
        if (at < 0) {
            point.queue.append(*playing);
            point.currentIndex = int(point.queue.size() - 1);
        }
        saved = m_store.save(point);
        // A failed full save keeps the queue marked as changed, so the next save writes the whole
        // queue again.
        m_queueChanged = !saved;
    }
    if (!saved)
        qCWarning(lcLibrary).noquote() << saved.error().message;
}
