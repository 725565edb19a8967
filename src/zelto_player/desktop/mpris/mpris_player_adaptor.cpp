#include "mpris_player_adaptor.h"

#include "mpris_metadata.h"

#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"

#include <algorithm>

namespace {

const QString mprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

// Presents the player to MPRIS clients as the Player interface. Properties are read on demand from
// the cubit, queue and audio use case. Cubit and queue changes call announceChanges, which hands
// the full property map to the notifier. Engine positions pass through a jump detector, so only
// jumps emit Seeked. Positions are in microseconds on the bus and milliseconds in the player.
MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* parent, Parts parts, const QDBusConnection& bus,
                                       MprisCoverFiles covers,
                                       MprisLocalTrack::CoverAddress coverAddress,
                                       std::function<bool(const QString&)> openAddress,
                                       std::function<void(const QString&)> refuse)
    : QDBusAbstractAdaptor(parent)
    , m_parts(parts)
    , m_covers(std::move(covers))
    , m_coverAddress(std::move(coverAddress))
    , m_openAddress(std::move(openAddress))
    , m_refuse(std::move(refuse))
    , m_notifier(bus, mprisPath, playerInterface, announced()) {
    // The clock starts with the adaptor; its elapsed milliseconds time the samples the jump
    // detector compares.
    m_clock.start();
    ZeltoPlayerCubit* player = &m_parts.player;
    // Rebases first so a pause, resume or new track is not later reported as a jump, then
    // announces.
    connect(player, &CubitBase::stateChanged, this, [this] {
        rebasePosition();
        announceChanges();
    });
    connect(player, &ZeltoPlayerCubit::audioOnCompleteChanged, this,
            &MprisPlayerAdaptor::announceChanges);
    connect(player, &ZeltoPlayerCubit::currentIndexChanged, this,
            &MprisPlayerAdaptor::announceChanges);
    connect(&m_parts.queue, &ZeltoPlaylistImpl::playlistChanged, this,
            &MprisPlayerAdaptor::announceChanges);
    // Engine positions are only checked for jumps; a moving position is reported through Seeked,
    // not through announceChanges.
    connect(&m_parts.audio, &ZeltoAudioPlayerUsecase::currentPosition, this,
            &MprisPlayerAdaptor::followPosition);
}

// The cubit holds the track as a QVariant. When it holds no track record, there is no shown track.
std::optional<ZeltoMusicMetaDataModel> MprisPlayerAdaptor::shownTrack() const {
    const QVariant track = m_parts.player.track();
    if (!track.canConvert<ZeltoMusicMetaDataModel>())
        return std::nullopt;
    return track.value<ZeltoMusicMetaDataModel>();
}

QString MprisPlayerAdaptor::playbackStatus() const {
    switch (m_parts.player.status()) {
    case ZeltoPlayerCubit::Status::Playing:
        return QStringLiteral("Playing");
    case ZeltoPlayerCubit::Status::Paused:
        return QStringLiteral("Paused");
    case ZeltoPlayerCubit::Status::Idle:
        break;
    }
    return QStringLiteral("Stopped");
}

// The end-of-track modes as MPRIS sees them: shuffle is Shuffle and goes round the queue
// again (Playlist); repeat all goes round in order (Playlist); loop repeats the track (Track);
// in order and stop end (None).
QString MprisPlayerAdaptor::loopStatus() const {
    switch (m_parts.player.audioOnComplete()) {
    case ZeltoAudioOnComplete::loop:
        return QStringLiteral("Track");
    case ZeltoAudioOnComplete::shuffle:
    case ZeltoAudioOnComplete::repeatAll:
        return QStringLiteral("Playlist");
    case ZeltoAudioOnComplete::inOrder:
    case ZeltoAudioOnComplete::stop:
        break;
    }
    return QStringLiteral("None");
}

// Shuffle always goes round the queue: Playlist keeps it, None leaves it for in order.
void MprisPlayerAdaptor::setLoopStatus(const QString& status) {
    // Playlist while shuffle is on is left alone, since shuffle already goes round the queue.
    // Unknown statuses are ignored.
    if (status == u"Track")
        m_parts.player.setAudioOnComplete(ZeltoAudioOnComplete::loop);
    else if (status == u"Playlist" && !shuffle())
        m_parts.player.setAudioOnComplete(ZeltoAudioOnComplete::repeatAll);
    else if (status == u"None")
        m_parts.player.setAudioOnComplete(ZeltoAudioOnComplete::inOrder);
}

bool MprisPlayerAdaptor::shuffle() const {
    return m_parts.player.audioOnComplete() == ZeltoAudioOnComplete::shuffle;
}

// Shuffle off keeps going round the queue, now in order; the other modes are not shuffled.
void MprisPlayerAdaptor::setShuffle(bool on) {
    if (on)
        m_parts.player.setAudioOnComplete(ZeltoAudioOnComplete::shuffle);
    else if (shuffle())
        m_parts.player.setAudioOnComplete(ZeltoAudioOnComplete::repeatAll);
}

QVariantMap MprisPlayerAdaptor::metadata() {
    const std::optional<ZeltoMusicMetaDataModel> track = shownTrack();
    if (!track)
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(MprisMetadata::noTrack())}};
    // The map is rebuilt only when the shown track changes, so tags are not re-read and covers are
    // not re-resolved on every announce.
    if (track != m_described) {
        m_metadata = MprisMetadata::of(*track, m_covers.artUrl(track->albumArtUrl()));
        m_described = track;
    }
    return m_metadata;
}

qlonglong MprisPlayerAdaptor::position() const {
    // Engine milliseconds become microseconds; converting to qlonglong first keeps the
    // multiplication in 64 bits.
    return qlonglong(m_parts.audio.positionMs()) * 1000;
}

bool MprisPlayerAdaptor::canGoNext() const {
    return !m_parts.queue.getPlaylist().isEmpty();
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    // Needs a track before the current one and a non-empty queue; index 0 gives false.
    return m_parts.player.currentIndex() > 0 && canGoNext();
}

bool MprisPlayerAdaptor::canPlay() const {
    // Play is possible with a track loaded or any entry queued.
    return canPause() || canGoNext();
}

bool MprisPlayerAdaptor::canPause() const {
    return m_parts.player.status() != ZeltoPlayerCubit::Status::Idle;
}

bool MprisPlayerAdaptor::canSeek() const {
    const std::optional<ZeltoMusicMetaDataModel> track = shownTrack();
    // A track with no known length cannot be sought, because Seek and SetPosition measure against
    // the length.
    return track && track->duration().count() > 0;
}

void MprisPlayerAdaptor::Next() {
    m_parts.player.playNext();
}

void MprisPlayerAdaptor::Previous() {
    m_parts.player.playPrevious();
}

void MprisPlayerAdaptor::Pause() {
    // Acts only while playing, because pauseOrResume toggles and would resume a paused track.
    if (m_parts.player.status() == ZeltoPlayerCubit::Status::Playing)
        m_parts.player.pauseOrResume();
}

void MprisPlayerAdaptor::PlayPause() {
    // With a track loaded, the toggle acts; otherwise Play starts from the queue.
    if (canPause())
        m_parts.player.pauseOrResume();
    else
        Play();
}

// The controller has no stop: paused at the start is where a stopped track resumes from.
void MprisPlayerAdaptor::Stop() {
    if (!canPause())
        return;
    Pause();
    m_parts.player.seekTo(0);
}

// With nothing shown, the queue's current entry starts.
void MprisPlayerAdaptor::Play() {
    switch (m_parts.player.status()) {
    case ZeltoPlayerCubit::Status::Playing:
        return;
    case ZeltoPlayerCubit::Status::Paused:
        m_parts.player.pauseOrResume();
        return;
    case ZeltoPlayerCubit::Status::Idle:
        break;
    }
    const ZeltoTrackList& queue = m_parts.queue.getPlaylist();
    // The index is clamped into the queue. For example, index 5 in a 3-track queue starts entry 2,
    // and -1 starts entry 0.
    if (!queue.isEmpty())
        m_parts.player.play(
            queue.at(std::clamp<qsizetype>(m_parts.player.currentIndex(), 0, queue.size() - 1)));
}

// Past the end is the next track, before the start is the start.
void MprisPlayerAdaptor::Seek(qlonglong offset) {
    const std::optional<ZeltoMusicMetaDataModel> track = shownTrack();
    if (!track)
        return;
    // The offset is in microseconds from the current position, and results below zero clamp to 0.
    // For example, 3000000 with offset -5000000 seeks to 0.
    const qint64 targetUs = std::max<qint64>(position() + offset, 0);
    // With a known length, a target beyond it moves to the next track. With no length, the seek
    // goes through.
    if (track->duration().count() > 0 && targetUs > track->duration().count()) {
        m_parts.player.playNext();
        return;
    }
    // Microseconds back to milliseconds for the cubit.
    m_parts.player.seekTo(targetUs / 1000);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    const std::optional<ZeltoMusicMetaDataModel> track = shownTrack();
    // Ignored when the id is not the shown track's, or when the position is outside 0 to the
    // track's length.
    if (!track || trackId != MprisMetadata::trackId(*track) || position < 0 ||
        position > track->duration().count())
        return;
    m_parts.player.seekTo(position / 1000);
}

void MprisPlayerAdaptor::OpenUri(const QString& uri) {
    // Non-file addresses go to the opener callback first. If it declines or is missing, fromUri
    // rejects the address and the reason is passed to m_refuse.
    if (!QUrl(uri).isLocalFile() && m_openAddress && m_openAddress(uri))
        return;
    const Outcome<ZeltoMusicMetaDataModel> track = MprisLocalTrack::fromUri(uri, m_coverAddress);
    if (!track) {
        m_refuse(track.error().message);
        return;
    }
    m_parts.player.play(*track);
}

QVariantMap MprisPlayerAdaptor::announced() {
    // Every announced property is rebuilt on each call; only metadata() keeps a cache.
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("LoopStatus"), loopStatus()},
        {QStringLiteral("Shuffle"), shuffle()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), canGoNext()},
        {QStringLiteral("CanGoPrevious"), canGoPrevious()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPause()},
        {QStringLiteral("CanSeek"), canSeek()},
    };
}

void MprisPlayerAdaptor::announceChanges() {
    m_notifier.update(announced());
}

// The engine's own state says whether the position moves: the controller shows a pause or a
// resume only once the cover is in. Positions of a track still loading belong to no shown
// track: they set the reference only.
void MprisPlayerAdaptor::followPosition(qint64 positionMs) {
    const bool advancing = m_parts.audio.playerState() == ZeltoPlayerState::playing;
    if (m_parts.player.loadingTrack().isValid()) {
        m_jumps.rebase(positionMs, advancing, m_clock.elapsed());
        return;
    }
    // Seeked carries the new position in microseconds.
    if (m_jumps.jumped(positionMs, advancing, m_clock.elapsed()))
        Q_EMIT Seeked(qlonglong(positionMs) * 1000);
}

// A new track, a pause or a resume changes how the position moves from here on.
void MprisPlayerAdaptor::rebasePosition() {
    // Uses the engine's position and state at the moment of the cubit's change.
    m_jumps.rebase(m_parts.audio.positionMs(),
                   m_parts.audio.playerState() == ZeltoPlayerState::playing, m_clock.elapsed());
}
