#pragma once

#include "zelto_player/core/config/app_config.h"

#include <QObject>

#include <memory>

class CenterNotificationTrigger;
class NetworkInfo;
class ReachabilityChecker;
class SecureStorage;
class ZeltoSnackbar;

// The composition root: builds every service and state holder once, in a fixed order, and
// keeps them for the life of the process.
class InjectionContainer : public QObject {
    Q_OBJECT

public:
    explicit InjectionContainer(AppConfig config, QObject* parent = nullptr);
    ~InjectionContainer() override;

    const AppConfig& config() const { return m_config; }
    SecureStorage& secureStorage() const { return *m_secureStorage; }
    NetworkInfo* networkInfo() const { return m_networkInfo; }
    CenterNotificationTrigger* centerNotificationTrigger() const { return m_centerNotifications; }
    ZeltoSnackbar* snackbar() const { return m_snackbar; }

private:
    AppConfig m_config;
    std::unique_ptr<SecureStorage> m_secureStorage;
    ReachabilityChecker* m_reachability = nullptr;
    NetworkInfo* m_networkInfo = nullptr;
    CenterNotificationTrigger* m_centerNotifications = nullptr;
    ZeltoSnackbar* m_snackbar = nullptr;
};
