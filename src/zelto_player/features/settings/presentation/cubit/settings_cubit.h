#pragma once

#include "settings_state.h"
#include "zelto_player/core/cubit/cubit.h"

#include <QCoroTask>

class ZeltoMusicSettingsUsecase;

// The settings screen's state holder: the record as last read, and the settings actions.
// Each action waits for the service and then re-reads the record without waiting for it.
class SettingsCubit : public Cubit<SettingsState> {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString device READ device NOTIFY stateChanged)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY stateChanged)
    // Empty when the record names no folder.
    Q_PROPERTY(QString downloadsFolder READ downloadsFolderPath NOTIFY stateChanged)
    Q_PROPERTY(bool autoCloudSync READ autoCloudSync NOTIFY stateChanged)
    Q_PROPERTY(bool keepOriginalAudio READ keepOriginalAudio NOTIFY stateChanged)
    Q_PROPERTY(bool alwaysScanMusicFolder READ alwaysScanMusicFolder NOTIFY stateChanged)

public:
    // SettingsInitialState, SettingsLoadSuccessState.
    enum class Status { NotLoaded, Loaded };
    Q_ENUM(Status)

    explicit SettingsCubit(ZeltoMusicSettingsUsecase& settings, QObject* parent = nullptr);

    Status status() const { return statusOf<Status>(); }
    bool loaded() const;
    QString device() const;
    bool isAuthenticated() const;
    QString downloadsFolderPath() const;
    bool autoCloudSync() const;
    bool keepOriginalAudio() const;
    bool alwaysScanMusicFolder() const;

    Q_INVOKABLE void call();
    void downloadsFolder();
    // QML's name for downloadsFolder(), which the property of the same name hides there.
    Q_INVOKABLE void chooseDownloadsFolder() { downloadsFolder(); }
    Q_INVOKABLE void requestGDriveAccess();
    Q_INVOKABLE void revokeGDriveAccess();
    Q_INVOKABLE void autoSyncCloud(bool enabled);
    Q_INVOKABLE void setKeepOriginalAudio(bool enabled);
    Q_INVOKABLE void setAlwaysScanMusicFolder(bool enabled);

Q_SIGNALS:
    // An action or a re-read failed; the state stays as it was.
    void failed(const QString& message);

private:
    const ZeltoMusicSettingsModel* settings() const;
    void runThenUpdate(QCoro::Task<Outcome<void>> action);
    void update();
    void reportFailure(const PlatformError& error);

    ZeltoMusicSettingsUsecase& m_settings;
};
