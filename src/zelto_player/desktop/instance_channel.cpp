/*
 * Lets one running instance receive the arguments of later launches over a local socket. claim
 * takes a lock file, tries to hand the arguments to a listener, and otherwise listens itself. The
 * listener answers each complete line with "ok\n" and emits its string arguments; handOver
 * succeeds only on that exact answer.
 */
#include "instance_channel.h"

#include "common/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {
constexpr int kAnswerMs = 3000;
// A launch is a line of JSON: a handful of paths, never megabytes.
constexpr qint64 kLongestLaunch = 1024 * 1024;
const QByteArray kTaken = QByteArrayLiteral("ok\n");
} // namespace

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath)) {
    // Only this user may hand arguments over.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            // Several readyRead calls may come before a whole line is in; readLaunch returns until
            // the newline arrives.
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLaunch(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString InstanceChannel::defaultSocketPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The fallback folder carries the user id, so different users do not meet at one socket.
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/zeltomusic-") + QString::number(getuid());
    return folder + QStringLiteral("/zeltomusic.instance");
}

InstanceChannel::Role InstanceChannel::claim(const QStringList& arguments) {
    QDir().mkpath(QFileInfo(m_socketPath).absolutePath());
    // Two launches at once: the lock makes one of them the first, the other hands over.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    // Waits up to kAnswerMs for another launch holding the lock; failing that, the app runs
    // without the channel rather than blocking.
    if (!lock.tryLock(kAnswerMs)) {
        qCWarning(lcShell) << "could not tell whether the app runs already; running alone";
        return Role::Alone;
    }
    if (handOver(arguments))
        return Role::HandedOver;
    // Nobody answered: a socket left by an app that crashed is in the way.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath)) {
        qCWarning(lcShell) << "later launches cannot reach this one:" << m_server.errorString();
        return Role::Alone;
    }
    return Role::First;
}

bool InstanceChannel::handOver(const QStringList& arguments) const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    socket.write(
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    // Each wait is up to kAnswerMs; a listener that closes or stays silent before three bytes
    // arrive counts as no answer.
    while (socket.bytesAvailable() < kTaken.size())
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    return socket.readAll() == kTaken;
}

void InstanceChannel::readLaunch(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // More than kLongestLaunch bytes without a newline ends the connection instead of
        // buffering without limit.
        if (socket->bytesAvailable() > kLongestLaunch)
            socket->abort();
        return;
    }
    const QJsonDocument launch = QJsonDocument::fromJson(socket->readLine(kLongestLaunch));
    QStringList arguments;
    // Malformed JSON or a non-array yields an empty array, and non-string items are dropped.
    for (const QJsonValue& argument : launch.array())
        if (argument.isString())
            arguments << argument.toString();
    socket->write(kTaken);
    socket->disconnectFromServer();
    Q_EMIT argumentsArrived(arguments);
}
