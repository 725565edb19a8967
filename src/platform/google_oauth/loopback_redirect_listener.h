#pragma once

#include "common/platform_error.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <optional>

class QTcpSocket;

// Receives the browser's answer to a consent request on http://127.0.0.1:<free port>/.
// It takes exactly one answer, then stops listening; it gives up after the time limit or
// on cancel(). finished() is emitted once, when result() has become available.
class LoopbackRedirectListener : public QObject {
    Q_OBJECT

public:
    explicit LoopbackRedirectListener(std::chrono::milliseconds timeLimit,
                                      QObject* parent = nullptr);

    [[nodiscard]] Outcome<void> listen();
    QUrl redirectUri() const;

    bool isFinished() const { return m_result.has_value(); }
    // The query of the answer, or why there is none.
    const Outcome<QUrlQuery>& result() const { return *m_result; }

    void cancel();

Q_SIGNALS:
    void finished();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void finish(Outcome<QUrlQuery> result);

    QTcpServer m_server;
    QTimer m_timeLimit;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::optional<Outcome<QUrlQuery>> m_result;
};
