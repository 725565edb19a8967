/*
 * Sends a launch's arguments down one of two paths. If any are openable files, FileOpener gets
 * them and nothing else happens. Otherwise, http(s) arguments that hold a YouTube video id are
 * rewritten as watch addresses and looked up one at a time as a coroutine. The tracks found then
 * replace the play queue, starting at the first.
 */
#include "launch_opener.h"

#include "platform/youtube/youtube_video_address.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/library/data/openable_files.h"
#include "zelto_player/features/library/presentation/file_opener.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"

#include <QCoroTask>
#include <QUrl>

namespace {
// Tracks are kept in argument order, and failed addresses are kept apart, so one bad address does
// not stop the rest.
struct LookedUp {
    ZeltoTrackList tracks;
    QStringList failed;
};

// One video after another: yt-dlp runs are heavy, and the order is the launch's.
QCoro::Task<LookedUp> lookUp(YTPlayerUseCase& youTube, QStringList addresses) {
    LookedUp found;
    for (const QString& address : addresses) {
        // Each lookup waits for the one before it. A failed Result records the address and the
        // loop goes on.
        Result<ZeltoMusicMetaDataModel, Failures> video = co_await youTube.getVideo(address);
        if (video)
            found.tracks.append(std::move(*video));
        else
            found.failed.append(address);
    }
    co_return found;
}
} // namespace

LaunchOpener::LaunchOpener(FileOpener& files, YTPlayerUseCase& youTube, ZeltoPlayerCubit& player,
                           ZeltoSnackbar& notices, QObject* parent)
    : QObject(parent)
    , m_files(files)
    , m_youTube(youTube)
    , m_player(player)
    , m_notices(notices) {}

QStringList LaunchOpener::youTubeAddresses(const QStringList& arguments) {
    QStringList addresses;
    for (const QString& argument : arguments) {
        const QUrl address(argument);
        // Arguments without an http or https scheme, such as plain paths, are skipped before any
        // id is looked for.
        if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))
            continue;
        // Each match is rebuilt from its id, so different address forms of one video give the same
        // watch address.
        if (const std::optional<QString> id = YouTubeVideoAddress::videoId(argument))
            addresses << YouTubeVideoAddress::watchUrl(*id);
    }
    return addresses;
}

void LaunchOpener::open(const QStringList& arguments) {
    const QStringList files = openableFiles(arguments, QDir::current());
    // Files take priority: when any argument is an openable file, YouTube addresses in the same
    // launch are ignored.
    if (!files.isEmpty()) {
        m_files.open(files);
        return;
    }
    const QStringList addresses = youTubeAddresses(arguments);
    if (!addresses.isEmpty())
        openVideos(addresses);
}

void LaunchOpener::openVideos(const QStringList& addresses) {
    // Only the first failed address is named in the notice. Tracks that were found still play when
    // others failed, and an empty result leaves the player untouched.
    QCoro::connect(lookUp(m_youTube, addresses), this, [this](const LookedUp& found) {
        if (!found.failed.isEmpty())
            m_notices.failure(QStringLiteral("this YouTube video could not be opened: ") +
                              found.failed.first());
        if (found.tracks.isEmpty())
            return;
        // Index 0 starts playback at the first track found, in launch order.
        m_player.playFromList(found.tracks, 0);
    });
}
