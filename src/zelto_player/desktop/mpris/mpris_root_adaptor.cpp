/*
 * Implements the methods and MIME list of the MPRIS root interface; Raise and Quit forward to the
 * callbacks held from construction.
 */
#include "mpris_root_adaptor.h"

MprisRootAdaptor::MprisRootAdaptor(QObject* parent, std::function<void()> raise,
                                   std::function<void()> quit, bool opensWebAddresses)
    : QDBusAbstractAdaptor(parent)
    , m_raise(std::move(raise))
    , m_quit(std::move(quit))
    , m_opensWebAddresses(opensWebAddresses) {}

// The containers and codecs of local files and of the streams the sources hand to the engine.
QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return {
        QStringLiteral("audio/mpeg"),  QStringLiteral("audio/flac"), QStringLiteral("audio/x-flac"),
        QStringLiteral("audio/ogg"),   QStringLiteral("audio/opus"), QStringLiteral("audio/mp4"),
        QStringLiteral("audio/x-m4a"), QStringLiteral("audio/aac"),  QStringLiteral("audio/webm"),
        QStringLiteral("audio/wav"),   QStringLiteral("audio/x-wav")};
}

void MprisRootAdaptor::Raise() {
    // With no callback the call does nothing; canRaise reports false then, so clients are told not
    // to ask.
    if (m_raise)
        m_raise();
}

void MprisRootAdaptor::Quit() {
    // Same rule as Raise: CanQuit is false when no quit callback was given.
    if (m_quit)
        m_quit();
}
