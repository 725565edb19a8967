/*
 * Exposes the settings record to QML as read-only properties taken from the current state, and
 * turns each invokable into a usecase task. When an action succeeds, a getSettings re-read follows
 * and emits a new loaded state. Any failure is logged and sent through failed, and the state is
 * left as it was. Until the first successful re-read, every property reads as empty or false.
 */
#include "settings_cubit.h"

#include "common/logging.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"

static_assert(statusNames<SettingsState, SettingsCubit::Status::NotLoaded, SettingsInitialState>);
static_assert(statusNames<SettingsState, SettingsCubit::Status::Loaded, SettingsLoadSuccessState>);

SettingsCubit::SettingsCubit(ZeltoMusicSettingsUsecase& settings, QObject* parent)
    : Cubit(SettingsInitialState{}, parent)
    , m_settings(settings) {}

const ZeltoMusicSettingsModel* SettingsCubit::settings() const {
    // Returns null in every state other than SettingsLoadSuccessState.
    const auto* loadedState = std::get_if<SettingsLoadSuccessState>(&state());
    return loadedState ? loadedState->settings.get() : nullptr;
}

bool SettingsCubit::loaded() const {
    return settings() != nullptr;
}

QString SettingsCubit::device() const {
    const auto* s = settings();
    return s ? s->device.value_or(QString()) : QString();
}

bool SettingsCubit::isAuthenticated() const {
    const auto* s = settings();
    // An absent flag reads as false, the same as when no record is loaded.
    return s && s->cloudSettings.isAuthenticated.value_or(false);
}

QString SettingsCubit::downloadsFolderPath() const {
    const auto* s = settings();
    return s ? s->cloudSettings.downloadsFolder.value_or(QString()) : QString();
}

bool SettingsCubit::autoCloudSync() const {
    const auto* s = settings();
    return s && s->cloudSettings.autoCloudSync.value_or(false);
}

bool SettingsCubit::keepOriginalAudio() const {
    const auto* s = settings();
    return s && s->youtubeSettings.keepOriginalAudio.value_or(false);
}

bool SettingsCubit::alwaysScanMusicFolder() const {
    const auto* s = settings();
    return s && s->librarySettings.alwaysScanMusicFolder.value_or(false);
}

void SettingsCubit::call() {
    // init writes first-run settings when none exist, and the re-read that follows then loads the
    // screen. This is how the state first becomes loaded.
    runThenUpdate(m_settings.init());
}

void SettingsCubit::downloadsFolder() {
    runThenUpdate(m_settings.createOrUpdateDownloadsFolder());
}

void SettingsCubit::requestGDriveAccess() {
    runThenUpdate(m_settings.requestGDriveAccess());
}

void SettingsCubit::revokeGDriveAccess() {
    runThenUpdate(m_settings.revokeGDriveAuth());
}

void SettingsCubit::autoSyncCloud(bool enabled) {
    runThenUpdate(m_settings.autoSyncMusicToCloud(enabled));
}

void SettingsCubit::setKeepOriginalAudio(bool enabled) {
    runThenUpdate(m_settings.setKeepOriginalAudio(enabled));
}

void SettingsCubit::setAlwaysScanMusicFolder(bool enabled) {
    runThenUpdate(m_settings.setAlwaysScanMusicFolder(enabled));
}

// The work runs to its end; its answer reaches this holder only while it exists.
void SettingsCubit::runThenUpdate(QCoro::Task<Outcome<void>> action) {
    // A success re-reads the whole record instead of patching the state, so the properties show
    // what storage returned.
    QCoro::connect(std::move(action), this, [this](const Outcome<void>& done) {
        if (done)
            update();
        else
            reportFailure(done.error());
    });
}

void SettingsCubit::update() {
    // Nothing waits for this read. Each successful action starts its own read, and each read emits
    // its own state.
    QCoro::connect(m_settings.getSettings(), this, [this](Outcome<ZeltoMusicSettingsModel> read) {
        if (!read) {
            reportFailure(read.error());
            return;
        }
        // The state holds the record through a shared pointer to const, so copying the state does
        // not copy the record.
        emitState(SettingsLoadSuccessState{
            std::make_shared<const ZeltoMusicSettingsModel>(std::move(*read))});
    });
}

void SettingsCubit::reportFailure(const PlatformError& error) {
    // noquote logs the message text without surrounding quotes.
    qCWarning(lcSettings).noquote() << error.message;
    Q_EMIT failed(error.message);
}
