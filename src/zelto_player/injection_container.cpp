/*
 * Builds and wires the app's object graph in one constructor. Platform services come first, then
 * the single mpv audio engine and the YouTube client (a user-named yt-dlp or a managed copy).
 * Networking, notices, accounts, Drive, settings, the download chain and the cubits the screens
 * use follow. Most objects are QObject children of the container or owned by its smart-pointer
 * members, and later steps take references to earlier ones, so construction order matters. The
 * local library, its stores and everything that reads them exist only when the library database
 * opens, and the destructor removes those views before the stores they read.
 */
#include "injection_container.h"

#include "common/logging.h"

#include "platform/audio_engine/mpv_audio_engine.h"
#include "platform/extractor/managed_extractor.h"
#include "platform/google_oauth/desktop_url_launcher.h"
#include "platform/secure_storage/session_fallback_storage.h"
#include "platform/transcode/mp3_transcoder.h"
#include "platform/youtube/yt_dlp_youtube_client.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_side_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/core/cubit/page_cubit.h"
#include "zelto_player/core/lyrics/lrclib_track_lyrics.h"
#include "zelto_player/core/network/network_info.h"
#include "zelto_player/core/network/reachability_checker.h"
#include "zelto_player/core/notifications/center_notification_trigger.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/desktop/launch_opener.h"
#include "zelto_player/desktop/motion/motion_preference.h"
#include "zelto_player/desktop/window_placement.h"
#include "zelto_player/features/cloud/auth/g_drive_auth_context.h"
#include "zelto_player/features/cloud/data/drive_durations.h"
#include "zelto_player/features/cloud/data/drive_lyrics_source.h"
#include "zelto_player/features/cloud/data/drive_media_source.h"
#include "zelto_player/features/cloud/data/drive_offline_keeper.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"
#include "zelto_player/features/cloud/presentation/g_drive_listing.h"
#include "zelto_player/features/firebase_auth/data/firebase_account_backend.h"
#include "zelto_player/features/firebase_auth/data/local_account_backend.h"
#include "zelto_player/features/firebase_auth/data/zelto_firebase_auth_impl.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"
#include "zelto_player/features/library/data/cover_art.h"
#include "zelto_player/features/library/data/library_catalog.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/library_scanner.h"
#include "zelto_player/features/library/data/library_tracks.h"
#include "zelto_player/features/library/data/local_file_source.h"
#include "zelto_player/features/library/data/local_lyrics_source.h"
#include "zelto_player/features/library/data/pending_uploads.h"
#include "zelto_player/features/library/data/play_history.h"
#include "zelto_player/features/library/data/playlist_store.h"
#include "zelto_player/features/library/data/resume_store.h"
#include "zelto_player/features/library/domain/play_history_recorder.h"
#include "zelto_player/features/library/domain/usecases/zelto_library_usecase_impl.h"
#include "zelto_player/features/library/presentation/cubit/library_cubit.h"
#include "zelto_player/features/library/presentation/file_opener.h"
#include "zelto_player/features/library/presentation/library_browser.h"
#include "zelto_player/features/library/presentation/listening_shelves.h"
#include "zelto_player/features/library/presentation/playlist_shelf.h"
#include "zelto_player/features/library/presentation/resume_keeper.h"
#include "zelto_player/features/library/presentation/upload_center.h"
#include "zelto_player/features/notification/data/desktop_messaging_client.h"
#include "zelto_player/features/settings/data/file_dialog_folder_picker.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase_impl.h"
#include "zelto_player/features/settings/presentation/cubit/settings_cubit.h"
#include "zelto_player/features/yt_player/data/managed_yt_dlp_program.h"
#include "zelto_player/features/yt_player/data/thumbnail_fetcher.h"
#include "zelto_player/features/yt_player/data/youtube_track_source.h"
#include "zelto_player/features/yt_player/data/yt_dlp_setup_advice.h"
#include "zelto_player/features/yt_player/data/yt_player_impl.h"
#include "zelto_player/features/yt_player/domain/track_downloader.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case_impl.h"
#include "zelto_player/features/yt_player/presentation/cubit/yt_player_cubit.h"
#include "zelto_player/features/yt_player/presentation/youtube_support.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// Per-user app data with a zelto_music subfolder, used when no box directory is given.
QString defaultBoxDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/zelto_music");
}

// Where the platform keeps the user's music, also before the folder exists.
QString desktopMusicFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // When the platform reports no Music location, the Music folder in the home directory is used.
    return music.isEmpty() ? QDir::home().filePath(QStringLiteral("Music")) : music;
}

// make runs only when given is null, so an override skips building the default.
template <typename T> std::shared_ptr<T> orDefault(std::shared_ptr<T> given, auto make) {
    return given ? std::move(given) : make();
}

// A Firebase project when one is configured, else accounts on this computer: the app is usable
// on its first start without any deployment settings.
std::unique_ptr<AccountBackend> accountBackendFor(const AppConfig& config,
                                                  const QString& accountsFile) {
    // An empty accounts file falls back to LocalAccountBackend's own default file.
    if (FirebaseAccountBackend::isConfigured(config))
        return std::make_unique<FirebaseAccountBackend>(config);
    return std::make_unique<LocalAccountBackend>(
        accountsFile.isEmpty() ? LocalAccountBackend::defaultAccountsFile() : accountsFile);
}
// The publisher's release and key unless the configuration names others.
ManagedExtractorSettings extractorSettings(const AppConfig& config, const QString& folder) {
    ManagedExtractorSettings settings = ManagedExtractorSettings::defaults(folder);
    // An empty setting keeps the default; a given base has its path end in '/', so /releases and
    // /releases/ both become /releases/.
    if (!config.ytDlpReleaseBase.isEmpty()) {
        settings.releaseBase = config.ytDlpReleaseBase;
        if (!settings.releaseBase.path().endsWith(QLatin1Char('/')))
            settings.releaseBase.setPath(settings.releaseBase.path() + QLatin1Char('/'));
    }
    if (!config.denoArchiveUrl.isEmpty())
        settings.denoArchive = config.denoArchiveUrl;
    // The fingerprint is taken only together with a key file; a fingerprint given alone is
    // ignored.
    if (!config.ytDlpSigningKeyFile.isEmpty()) {
        settings.signingKeyFile = config.ytDlpSigningKeyFile;
        settings.signingFingerprint = config.ytDlpSigningFingerprint;
    }
    return settings;
}
} // namespace

InjectionContainer::InjectionContainer(AppConfig config, PlatformOverrides overrides,
                                       QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_windowSettingsFile(overrides.windowSettingsFile.isEmpty()
                               ? WindowPlacement::defaultSettingsFile()
                               : overrides.windowSettingsFile) {
    m_secureStorage = std::make_shared<SessionFallbackStorage>(m_config.secureStorageService);
    m_urlLauncher =
        orDefault(overrides.urlLauncher, [] { return std::make_shared<DesktopUrlLauncher>(); });
    m_folderPicker = orDefault(overrides.folderPicker,
                               [] { return std::make_shared<FileDialogFolderPicker>(); });
    // Empty overrides mean the system temporary folder and the user's Music folder; both feed the
    // settings, the library scanner and the library use case below.
    const QString temporaryDirectory =
        overrides.temporaryDirectory.isEmpty() ? QDir::tempPath() : overrides.temporaryDirectory;
    const QString musicDirectory =
        overrides.musicDirectory.isEmpty() ? desktopMusicFolder() : overrides.musicDirectory;

    // The one audio player comes first: everything that plays is built around it.
    MpvAudioEngine::Options engineOptions;
    engineOptions.nullAudioOutput = overrides.nullAudioOutput;
    engineOptions.audioOutput = overrides.audioOutput;
    m_audioEngine = std::make_unique<MpvAudioEngine>(engineOptions);

    // Sets m_youTubeClient, m_youTubeSupport and, for the managed copy, m_extractor; it must run
    // before the next line dereferences the client and before the extractor's notices are
    // connected.
    makeYouTubeClient(overrides.extractorFolder);
    m_ytPlayer = std::make_unique<YTPlayerImpl>(*m_youTubeClient, m_config.youtubeWatchPrefix,
                                                m_config.youtubeThumbnailPrefix);

    m_reachability = new ReachabilityChecker(m_config.probeAddresses, m_config.probeIntervalMs,
                                             m_config.probeTimeoutMs, this);
    m_networkInfo = new NetworkInfoImpl(m_reachability, this);
    m_centerNotifications = new CenterNotificationTrigger(this);
    m_snackbar = new ZeltoSnackbar(3000, 1000, this);
    // m_extractor is set only for the app's own yt-dlp, so a user-named program sends no notices.
    if (m_extractor)
        connect(m_extractor, &ManagedExtractor::notice, m_snackbar, &ZeltoSnackbar::failure);

    // The box directory is the override when given, else the per-user default.
    m_firebaseAuth = std::make_unique<ZeltoFirebaseAuthImpl>(
        accountBackendFor(m_config, overrides.accountsFile), *m_secureStorage,
        overrides.boxDirectory.isEmpty() ? defaultBoxDirectory() : overrides.boxDirectory);

    // Drive sign-in shares the secure storage and URL launcher with the rest of the app.
    GDriveAuthContext driveAuth;
    driveAuth.client = {m_config.googleClientId, m_config.googleClientSecret,
                        m_config.googleAuthEndpoint, m_config.googleTokenEndpoint,
                        m_config.googleRevokeEndpoint};
    driveAuth.consentTimeLimit = std::chrono::seconds(m_config.consentTimeoutSeconds);
    driveAuth.storage = m_secureStorage;
    driveAuth.urlLauncher = m_urlLauncher;
    driveAuth.configFilePath = AppConfig::configFilePath();
    // Kept as the concrete GDriveImpl for the upload center below, as well as in m_gDrive.
    const auto drive = std::make_shared<GDriveImpl>(m_config.driveBase, driveAuth);
    m_gDrive = drive;

    // The folder check passed to settings looks for music files but skips the temporary directory,
    // so files under it do not count.
    m_settings = std::make_unique<ZeltoMusicSettingsUsecaseImpl>(
        *m_secureStorage, *m_gDrive, *m_folderPicker,
        SettingsPlaces{temporaryDirectory, musicDirectory,
                       [temporaryDirectory](const QString& folder) {
                           return holdsMusicFiles(folder, SkippedFolders({temporaryDirectory}));
                       }});
    m_mp3Transcoder = std::make_unique<Mp3Transcoder>(m_config.ffmpegPath);
    m_thumbnails = std::make_unique<ThumbnailFetcher>();
    // The transcoder and thumbnail fetcher are built first because the downloader takes references
    // to them; the use case likewise needs the player, settings and downloader.
    m_trackDownloader = std::make_unique<TrackDownloader>(*m_mp3Transcoder, *m_thumbnails);
    m_ytPlayerUseCase =
        std::make_unique<YTPlayerUseCaseImpl>(*m_ytPlayer, *m_settings, *m_trackDownloader);
    // An empty configured base uses LrclibTrackLyrics' own default; the one instance is shared by
    // the YouTube, local and Drive lyrics sources.
    const std::shared_ptr<LrclibTrackLyrics> lrclib =
        m_config.lrclibBase.isEmpty() ? LrclibTrackLyrics::create()
                                      : LrclibTrackLyrics::create(m_config.lrclibBase);
    // The same source plays YouTube tracks in the audio player and supplies lyrics to the side
    // player.
    m_youTubeSource = std::make_shared<YouTubeTrackSource>(*m_ytPlayerUseCase, lrclib);
    m_audioPlayer = new ZeltoAudioPlayerUsecaseImpl(*m_audioEngine, this);
    m_audioPlayer->addSource(std::make_shared<LocalFileSource>());
    m_audioPlayer->addSource(m_youTubeSource);
    m_driveDurations = std::make_shared<DriveDurations>(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
        QStringLiteral("/drive_durations.json"));
    // The size setting is in megabytes, and the qint64 cast comes before the multiplication so the
    // product is computed in 64 bits: 4096 MB becomes 4294967296 bytes.
    const auto driveOffline = std::make_shared<DriveOfflineCache>(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
            QStringLiteral("/drive_offline"),
        qint64(m_config.driveOfflineCacheMB) * 1024 * 1024);
    const auto driveSource = std::make_shared<DriveMediaSource>(
        m_gDrive, m_config.driveBase, m_config.driveDownloadPrefix, m_config.defaultAlbumArtUrl,
        m_driveDurations, driveOffline);
    m_audioPlayer->addSource(driveSource);
    // The keeper shares the cache with the Drive source and follows the audio player; its failures
    // become snackbar notices.
    m_driveOffline = new DriveOfflineKeeper(driveOffline, driveSource, this);
    m_driveOffline->follow(*m_audioPlayer);
    connect(m_driveOffline, &DriveOfflineKeeper::failed, m_snackbar, &ZeltoSnackbar::failure);
    // Comes after the snackbar exists, since a set-aside database is reported through it, and
    // before the library use case, which takes the scanner made here.
    openLibrary(overrides.libraryFile.isEmpty()
                    ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                          QStringLiteral("/library.sqlite")
                    : overrides.libraryFile,
                temporaryDirectory);
    // The raw pointer is kept for the connection below, while m_library owns the object.
    auto* library = new ZeltoLibraryUsecaseImpl(*m_settings, m_libraryScanner, temporaryDirectory);
    m_library.reset(library);
    m_playlist = new ZeltoPlaylistImpl(this);
    m_libraryCubit = new LibraryCubit(*m_library, QDir::cleanPath(musicDirectory), this);
    m_ytPlayerCubit = new YtPlayerCubit(*m_ytPlayerUseCase, *m_playlist, *m_snackbar, this);
    // Every saved download is handed to the library use case.
    connect(m_ytPlayerCubit, &YtPlayerCubit::downloadSaved, library,
            &ZeltoLibraryUsecaseImpl::downloadSaved);
    m_pageCubit = new PageCubit(this);
    m_sidePlayerCubit = new ZeltoSidePlayerCubit(*m_playlist, this);
    m_sidePlayerCubit->addLyricsSource(m_youTubeSource);
    m_sidePlayerCubit->addLyricsSource(std::make_shared<LocalLyricsSource>(lrclib));
    m_sidePlayerCubit->addLyricsSource(std::make_shared<DriveLyricsSource>(lrclib));
    m_playerCubit =
        new ZeltoPlayerCubit(*m_audioPlayer, *m_playlist, *m_sidePlayerCubit, *m_snackbar, this);
    m_firebaseAuthCubit = new FirebaseAuthCubit(
        *m_firebaseAuth, *m_snackbar,
        [player = m_playerCubit] {
            if (player->isPlaying())
                player->pauseOrResume();
        },
        this);
    m_settingsCubit = new SettingsCubit(*m_settings, this);
    // Covers of library tracks, read small: enough for the colour of the now-playing screen.
    m_playerCubit->setLocalImages([](const QUrl& address) {
        return coverArtFor(locationOfCoverAddress(address.toString(QUrl::FullyEncoded)),
                           QSize(256, 256));
    });
    m_libraryBrowser = new LibraryBrowser(m_libraryCatalog.get(), m_libraryScanner, *m_playerCubit,
                                          m_config.defaultAlbumArtUrl, this);
    m_playlistShelf = new PlaylistShelf(m_playlistStore.get(), *m_playerCubit, *m_snackbar, this);
    m_listeningShelves = new ListeningShelves(m_playHistory.get(), this);
    // History, resume and uploads all read stores made by openLibrary, so they are built only when
    // the database opened.
    if (m_libraryDatabase) {
        m_historyRecorder = new PlayHistoryRecorder(*m_playHistory, *m_audioPlayer, this);
        connect(m_historyRecorder, &PlayHistoryRecorder::recorded, m_listeningShelves,
                &ListeningShelves::refresh);
        m_resumeKeeper = new ResumeKeeper(*m_resumeStore, *m_playlist, *m_playerCubit,
                                          *m_audioPlayer, std::chrono::seconds(5), this);
        // Restores the saved queue once the keeper is wired to the playlist and players.
        m_resumeKeeper->restore();
        m_pendingUploads = std::make_unique<PendingUploads>(*m_libraryDatabase);
        m_uploadCenter =
            new UploadCenter(*m_pendingUploads, *drive, *m_settings, *m_snackbar, this);
    }

    m_driveListing = new GDriveListing(m_gDrive, m_config.driveDownloadPrefix,
                                       m_config.defaultAlbumArtUrl, m_driveDurations, this);
    m_driveListing->keepOfflineWith(m_driveOffline);
    m_messaging = std::make_unique<DesktopMessagingClient>();
    m_fileOpener = new FileOpener(*m_playerCubit, m_config.defaultAlbumArtUrl, this);
    m_launchOpener =
        new LaunchOpener(*m_fileOpener, *m_ytPlayerUseCase, *m_playerCubit, *m_snackbar, this);
    m_motion = new MotionPreference(QDBusConnection::sessionBus(), this);
    // The upload center exists only with a library database, so uploads are wired only then.
    if (m_uploadCenter)
        connectUploads();
}

// The library's views go before the stores and database they read, which are members; the
// keeper and the recorder store their last word on the way.
InjectionContainer::~InjectionContainer() {
    // A yt-dlp or runtime download still under way holds the extractor: it is left to finish
    // (or to the process's end) rather than destroyed under its own work.
    if (m_extractor && m_extractor->isBusy())
        m_extractor->setParent(nullptr);
    // The destructor body runs before members are destroyed, so these objects go while the stores
    // and database they read still exist. Deleting a QObject child also removes it from this
    // object's children, so it is not deleted twice, and deleting a null pointer does nothing.
    delete m_uploadCenter;
    delete m_resumeKeeper;
    delete m_historyRecorder;
    delete m_listeningShelves;
    delete m_playlistShelf;
    delete m_libraryBrowser;
    // The scanner goes after the browser, which was given it.
    delete m_libraryScanner;
}

// The program the user names is run as it is; otherwise the app keeps its own.
void InjectionContainer::makeYouTubeClient(const QString& extractorFolder) {
    // A configured path is run as it is: no managed extractor is made, and the setup advice names
    // the config file.
    if (!m_config.ytDlpPath.isEmpty()) {
        m_youTubeSupport = new YouTubeSupport(m_config.ytDlpPath, this);
        m_youTubeClient = std::make_unique<YtDlpYouTubeClient>(
            m_config.ytDlpPath, ytDlpSetupAdvice(AppConfig::configFilePath()));
        return;
    }
    // The managed copy lives in the override folder, else in AppData under yt-dlp.
    m_extractor = new ManagedExtractor(
        extractorSettings(m_config,
                          extractorFolder.isEmpty()
                              ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                    QStringLiteral("/yt-dlp")
                              : extractorFolder),
        this);
    m_youTubeSupport = new YouTubeSupport(*m_extractor, this);
    // The client runs yt-dlp through the managed extractor rather than from a fixed path.
    m_youTubeClient =
        std::make_unique<YtDlpYouTubeClient>(std::make_shared<ManagedYtDlpProgram>(*m_extractor));
}

// With automatic sync on, finished downloads and files new to the library go to Drive; what
// reaches the folder shows on the cloud page; a queue left from the last run goes on.
void InjectionContainer::connectUploads() {
    connect(m_uploadCenter, &UploadCenter::passEnded, m_driveListing,
            [listing = m_driveListing](int sent) {
                // Reloads the Drive listing only when a pass actually sent files.
                if (sent > 0)
                    listing->reload();
            });
    connect(m_ytPlayerCubit, &YtPlayerCubit::downloadSaved, m_uploadCenter,
            [center = m_uploadCenter](const ZeltoMusicMetaDataModel& file) {
                center->offerNewFiles({pendingUploadOf(file.playableUrl(), file.title(),
                                                       file.composer(), file.durationMs())});
            });
    connect(m_libraryScanner, &LibraryScanner::tracksAdded, m_uploadCenter,
            [center = m_uploadCenter](const QList<ScannedTrack>& tracks) {
                QList<PendingUpload> uploads;
                uploads.reserve(tracks.size());
                // Each scanned track becomes one pending upload, built from its location and tags.
                for (const ScannedTrack& track : tracks)
                    uploads.append(pendingUploadOf(track.location, track.tags.title,
                                                   track.tags.artist, track.tags.durationMs));
                center->offerNewFiles(uploads);
            });
    // Resumed after the connections are made, so a pass over the queue left from the last run
    // already reaches the listing.
    m_uploadCenter->resume();
}

void InjectionContainer::openLibrary(const QString& file, const QString& temporaryDirectory) {
    Outcome<std::unique_ptr<LibraryDatabase>> database = LibraryDatabase::open(file);
    if (!database) {
        // The app still plays and streams; only the library of local files is missing.
        qCWarning(lcLibrary).noquote() << database.error().message;
        return;
    }
    m_libraryDatabase = std::move(*database);
    // A database file that could not be read and was moved aside gives its new path here, and the
    // user is told where it went.
    if (const auto& aside = m_libraryDatabase->setAside())
        m_snackbar->info(
            QStringLiteral("your music library could not be read and was set aside as ") + *aside +
            QStringLiteral("; the next scan builds it anew"));
    // Every store below shares the one database, which m_libraryDatabase owns.
    m_libraryTracks = std::make_unique<LibraryTracks>(*m_libraryDatabase);
    m_libraryCatalog =
        std::make_unique<LibraryCatalog>(*m_libraryDatabase, m_config.defaultAlbumArtUrl);
    m_playlistStore = std::make_unique<PlaylistStore>(*m_libraryDatabase);
    m_playHistory = std::make_unique<PlayHistory>(*m_libraryDatabase);
    m_resumeStore = std::make_unique<ResumeStore>(*m_libraryDatabase);
    // The scanner is told to skip the temporary directory.
    m_libraryScanner = new LibraryScanner(*m_libraryTracks, {temporaryDirectory}, this);
}
