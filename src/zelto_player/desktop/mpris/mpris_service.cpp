/*
 * Creates the root and player adaptors as children of this object, exports them at the MPRIS
 * object path, claims the bus name, and releases both on destruction once published; the player
 * adaptor reports refused D-Bus calls back through refuse.
 */
#include "mpris_service.h"

#include "mpris_root_adaptor.h"

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

} // namespace

MprisService::MprisService(QDBusConnection bus, MprisPlayerAdaptor::Parts player, Desktop desktop,
                           QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {
    // The adaptors belong to this object; the bus exports them with it.
    new MprisRootAdaptor(this, std::move(desktop.raise), std::move(desktop.quit),
                         bool(desktop.openAddress));
    // The player adaptor calls back into this object, so an error reply goes to the D-Bus call
    // under way.
    new MprisPlayerAdaptor(
        this, player, m_bus,
        MprisCoverFiles(std::move(desktop.coverDirectory), std::move(desktop.localImages)),
        std::move(desktop.coverAddress), std::move(desktop.openAddress),
        [this](const QString& message) { refuse(message); });
}

MprisService::~MprisService() {
    // Nothing was put on the bus unless publish succeeded.
    if (!m_published)
        return;
    m_bus.unregisterService(serviceName());
    m_bus.unregisterObject(objectPath);
}

Outcome<void> MprisService::publish() {
    if (!m_bus.isConnected())
        return platformError(QStringLiteral("There is no session bus, so media keys and panel "
                                            "widgets cannot control the player."));
    // The object is registered before the name, so it exists by the time clients see the name
    // appear.
    if (!m_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return platformError(QStringLiteral("The media controls object could not be put on the "
                                            "session bus."));
    if (!m_bus.registerService(serviceName())) {
        // Undone so that a failed publish leaves nothing registered.
        m_bus.unregisterObject(objectPath);
        return platformError(serviceName() +
                             QStringLiteral(" is held by another process (a second instance?), "
                                            "so media keys control that one."));
    }
    m_published = true;
    return {};
}

void MprisService::refuse(const QString& message) {
    // Outside a D-Bus call there is no message to answer, and the refusal is dropped.
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, message);
}
