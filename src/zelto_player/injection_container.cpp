#include "injection_container.h"

#include "platform/secure_storage/keychain_secure_storage.h"
#include "zelto_player/core/network/network_info.h"
#include "zelto_player/core/network/reachability_checker.h"
#include "zelto_player/core/notifications/center_notification_trigger.h"
#include "zelto_player/core/widgets/zelto_snackbar.h"

InjectionContainer::InjectionContainer(AppConfig config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config)) {
    m_secureStorage = std::make_unique<KeychainSecureStorage>(m_config.secureStorageService);
    m_reachability = new ReachabilityChecker(m_config.probeAddresses, m_config.probeIntervalMs,
                                             m_config.probeTimeoutMs, this);
    m_networkInfo = new NetworkInfoImpl(m_reachability, this);
    m_centerNotifications = new CenterNotificationTrigger(this);
    m_snackbar = new ZeltoSnackbar(3000, 1000, this);
}

InjectionContainer::~InjectionContainer() = default;
