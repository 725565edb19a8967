/*
 * Declares the MPRIS root interface: a fixed identity, desktop entry and MIME types, plus
 * capabilities that follow from which callbacks and options the constructor received.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

#include <functional>

// org.mpris.MediaPlayer2: who the player is and what it opens; raising and quitting go to the
// callbacks given.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    MprisRootAdaptor(QObject* parent, std::function<void()> raise, std::function<void()> quit,
                     bool opensWebAddresses);

    // True only when a callback was given, matching Quit and Raise, which do nothing without one.
    bool canQuit() const { return bool(m_quit); }
    bool canRaise() const { return bool(m_raise); }
    // The service exports no org.mpris.MediaPlayer2.TrackList interface beside this one.
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("zelto music"); }
    // The desktop file's name without its .desktop suffix, as MPRIS expects.
    QString desktopEntry() const { return QStringLiteral("zeltomusic"); }
    QStringList supportedUriSchemes() const {
        // https is listed only when the service was given an address opener; file addresses are
        // always offered.
        return m_opensWebAddresses ? QStringList{QStringLiteral("file"), QStringLiteral("https")}
                                   : QStringList{QStringLiteral("file")};
    }
    QStringList supportedMimeTypes() const;

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    std::function<void()> m_raise;
    std::function<void()> m_quit;
    bool m_opensWebAddresses;
};
