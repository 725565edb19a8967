#pragma once

#include "zelto_player/core/config/app_config.h"

#include <QObject>

#include <memory>

class AudioEngine;
class CenterNotificationTrigger;
class FileOpener;
class LaunchOpener;
class MotionPreference;
class FirebaseAuthCubit;
class FolderPicker;
class GDrive;
class DriveDurations;
class DriveOfflineKeeper;
class GDriveListing;
class LibraryBrowser;
class LibraryCatalog;
class LibraryCubit;
class LibraryDatabase;
class LibraryScanner;
class LibraryTracks;
class ManagedExtractor;
class ListeningShelves;
class PendingUploads;
class PlayHistory;
class PlayHistoryRecorder;
class PlaylistShelf;
class PlaylistStore;
class ResumeKeeper;
class ResumeStore;
class MessagingClient;
class Mp3Transcoder;
class NetworkInfo;
class PageCubit;
class ReachabilityChecker;
class SecureStorage;
class SessionFallbackStorage;
class SettingsCubit;
class ThumbnailFetcher;
class TrackDownloader;
class UploadCenter;
class UrlLauncher;
class YouTubeClient;
class YouTubeSupport;
class YTPlayer;
class YTPlayerUseCase;
class YouTubeTrackSource;
class YtPlayerCubit;
class ZeltoAudioPlayerUsecaseImpl;
class ZeltoFirebaseAuth;
class ZeltoLibraryUsecase;
class ZeltoMusicSettingsUsecase;
class ZeltoPlayerCubit;
class ZeltoPlaylistImpl;
class ZeltoSidePlayerCubit;
class ZeltoSnackbar;

// Platform pieces a test replaces; empty members take the real ones.
struct PlatformOverrides {
    std::shared_ptr<UrlLauncher> urlLauncher;
    std::shared_ptr<FolderPicker> folderPicker;
    bool nullAudioOutput = false;
    // Otherwise the sound outputs the player tries; empty: the player's own choice.
    QByteArray audioOutput;
    QString boxDirectory;       // default: the per-user app data directory
    QString accountsFile;       // default: accounts.json in the per-user app data directory
    QString libraryFile;        // default: library.sqlite in the per-user app data directory
    QString temporaryDirectory; // default: the platform's temporary directory
    QString musicDirectory;     // default: the desktop's music folder
    QString extractorFolder;    // default: yt-dlp in the per-user app data directory
    QString windowSettingsFile; // default: window.conf in the per-user config directory
};

// The composition root: builds every service and state holder once, in a fixed order (every
// collaborator exists before the one that needs it), and keeps them for the life of the process.
class InjectionContainer : public QObject {
    Q_OBJECT

public:
    explicit InjectionContainer(AppConfig config, PlatformOverrides overrides = {},
                                QObject* parent = nullptr);
    ~InjectionContainer() override;

    const AppConfig& config() const { return m_config; }
    // The keyring, or this run's memory where the keyring cannot be used (see its `open`).
    SessionFallbackStorage& secureStorage() const { return *m_secureStorage; }
    AudioEngine& audioEngine() const { return *m_audioEngine; }
    YTPlayer& ytPlayer() const { return *m_ytPlayer; }
    NetworkInfo* networkInfo() const { return m_networkInfo; }
    CenterNotificationTrigger* centerNotificationTrigger() const { return m_centerNotifications; }
    ZeltoFirebaseAuth& firebaseAuth() const { return *m_firebaseAuth; }
    GDrive& gDrive() const { return *m_gDrive; }
    ZeltoMusicSettingsUsecase& settingsUsecase() const { return *m_settings; }
    YTPlayerUseCase& ytPlayerUseCase() const { return *m_ytPlayerUseCase; }
    ZeltoAudioPlayerUsecaseImpl* audioPlayer() const { return m_audioPlayer; }
    ZeltoLibraryUsecase& libraryUsecase() const { return *m_library; }
    ZeltoPlaylistImpl* playlist() const { return m_playlist; }
    LibraryCubit* libraryCubit() const { return m_libraryCubit; }
    LibraryBrowser* libraryBrowser() const { return m_libraryBrowser; }
    PlaylistShelf* playlistShelf() const { return m_playlistShelf; }
    ListeningShelves* listeningShelves() const { return m_listeningShelves; }
    YtPlayerCubit* ytPlayerCubit() const { return m_ytPlayerCubit; }
    YouTubeSupport* youTubeSupport() const { return m_youTubeSupport; }
    PageCubit* pageCubit() const { return m_pageCubit; }
    ZeltoSidePlayerCubit* sidePlayerCubit() const { return m_sidePlayerCubit; }
    ZeltoPlayerCubit* playerCubit() const { return m_playerCubit; }
    FirebaseAuthCubit* firebaseAuthCubit() const { return m_firebaseAuthCubit; }
    SettingsCubit* settingsCubit() const { return m_settingsCubit; }
    GDriveListing* driveListing() const { return m_driveListing; }
    // None without a library database, which keeps the queue.
    UploadCenter* uploadCenter() const { return m_uploadCenter; }
    FileOpener* fileOpener() const { return m_fileOpener; }
    LaunchOpener* launchOpener() const { return m_launchOpener; }
    MotionPreference* motion() const { return m_motion; }
    ZeltoSnackbar* snackbar() const { return m_snackbar; }
    MessagingClient& messagingClient() const { return *m_messaging; }
    // Where the window's size, position and maximised state are kept.
    const QString& windowSettingsFile() const { return m_windowSettingsFile; }

private:
    void openLibrary(const QString& file, const QString& temporaryDirectory);
    void makeYouTubeClient(const QString& extractorFolder);
    void connectUploads();

    AppConfig m_config;
    QString m_windowSettingsFile;
    std::shared_ptr<SessionFallbackStorage> m_secureStorage;
    std::shared_ptr<UrlLauncher> m_urlLauncher;
    std::shared_ptr<FolderPicker> m_folderPicker;
    std::unique_ptr<AudioEngine> m_audioEngine;
    ManagedExtractor* m_extractor = nullptr; // none when the user names the program
    YouTubeSupport* m_youTubeSupport = nullptr;
    std::unique_ptr<YouTubeClient> m_youTubeClient;
    std::unique_ptr<YTPlayer> m_ytPlayer;
    ReachabilityChecker* m_reachability = nullptr;
    NetworkInfo* m_networkInfo = nullptr;
    CenterNotificationTrigger* m_centerNotifications = nullptr;
    std::unique_ptr<ZeltoFirebaseAuth> m_firebaseAuth;
    std::shared_ptr<GDrive> m_gDrive;
    std::shared_ptr<DriveDurations> m_driveDurations;
    std::unique_ptr<ZeltoMusicSettingsUsecase> m_settings;
    std::unique_ptr<Mp3Transcoder> m_mp3Transcoder;
    std::unique_ptr<ThumbnailFetcher> m_thumbnails;
    std::unique_ptr<TrackDownloader> m_trackDownloader;
    std::unique_ptr<YTPlayerUseCase> m_ytPlayerUseCase;
    std::shared_ptr<YouTubeTrackSource> m_youTubeSource;
    ZeltoAudioPlayerUsecaseImpl* m_audioPlayer = nullptr;
    std::unique_ptr<LibraryDatabase> m_libraryDatabase;
    std::unique_ptr<LibraryTracks> m_libraryTracks;
    LibraryScanner* m_libraryScanner = nullptr;
    std::unique_ptr<ZeltoLibraryUsecase> m_library;
    ZeltoPlaylistImpl* m_playlist = nullptr;
    LibraryCubit* m_libraryCubit = nullptr;
    LibraryBrowser* m_libraryBrowser = nullptr;
    std::unique_ptr<LibraryCatalog> m_libraryCatalog;
    std::unique_ptr<PlaylistStore> m_playlistStore;
    std::unique_ptr<PlayHistory> m_playHistory;
    std::unique_ptr<ResumeStore> m_resumeStore;
    PlaylistShelf* m_playlistShelf = nullptr;
    ListeningShelves* m_listeningShelves = nullptr;
    PlayHistoryRecorder* m_historyRecorder = nullptr;
    ResumeKeeper* m_resumeKeeper = nullptr;
    std::unique_ptr<PendingUploads> m_pendingUploads;
    UploadCenter* m_uploadCenter = nullptr;
    FileOpener* m_fileOpener = nullptr;
    LaunchOpener* m_launchOpener = nullptr;
    MotionPreference* m_motion = nullptr;
    YtPlayerCubit* m_ytPlayerCubit = nullptr;
    PageCubit* m_pageCubit = nullptr;
    ZeltoSidePlayerCubit* m_sidePlayerCubit = nullptr;
    ZeltoPlayerCubit* m_playerCubit = nullptr;
    FirebaseAuthCubit* m_firebaseAuthCubit = nullptr;
    SettingsCubit* m_settingsCubit = nullptr;
    GDriveListing* m_driveListing = nullptr;
    DriveOfflineKeeper* m_driveOffline = nullptr;
    ZeltoSnackbar* m_snackbar = nullptr;
    std::unique_ptr<MessagingClient> m_messaging;
};
