#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <optional>

// A Firestore v1 REST stand-in on 127.0.0.1 for one project's "(default)" database: documents
// get (404 NOT_FOUND when absent) and create (POST on a collection with ?documentId=, 409 when it
// exists). Requests must carry "Authorization: Bearer <accepted bearer>"; field values must be
// typed values of the documented kinds. Every request is recorded.
class LoopbackFirestore : public QAbstractHttpServer {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QString documentPath; // "users/abc"; empty for paths outside the database
        QByteArray authorization;
        QJsonObject body;
    };

    explicit LoopbackFirestore(QString projectId, QByteArray acceptedBearer = "owner",
                               QObject* parent = nullptr);

    bool start();
    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>", the form of FIRESTORE_EMULATOR_HOST.
    QString hostAndPort() const;
    QUrl baseUrl() const;

    // Fields in Firestore's typed form, e.g. {"fullName": {"stringValue": "x"}}.
    void putDocument(const QString& path, const QJsonObject& fields);
    std::optional<QJsonObject> documentFields(const QString& path) const;

    // Answers every request with this status and raw body until cleared (status 0).
    void failWith(int status, QByteArray body = {});

    const QList<Request>& requests() const { return m_requests; }

Q_SIGNALS:
    void documentCreated(const QString& path);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    QJsonObject documentJson(const QString& path) const;
    QString m_projectId;
    QByteArray m_acceptedBearer;
    quint16 m_port = 0;
    QHash<QString, QJsonObject> m_documents;
    int m_failStatus = 0;
    QByteArray m_failBody;
    QList<Request> m_requests;
};
