#pragma once

#include "firestore_document.h"
#include "id_token_source.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <optional>

struct RestReply;

// Documents of a project's "(default)" database over the Firestore v1 REST API. Requests carry
// the signed-in user's identity token; an emulator is addressed as its "owner" instead.
class FirestoreClient {
public:
    enum class Credentials { UserIdToken, EmulatorOwner };

    FirestoreClient(QNetworkAccessManager& network, QUrl base, QString projectId,
                    IdTokenSource& tokens, Credentials credentials, int timeoutMs = 30000);

    // The document, or nothing when the service answers that it does not exist; every other
    // refusal is an error.
    QCoro::Task<Outcome<std::optional<FirestoreDocument>>> getDocument(QString collection,
                                                                       QString documentId);
    // Creates "collection/documentId" with the fields; gives the document the service stored.
    QCoro::Task<Outcome<FirestoreDocument>> createDocument(QString collection, QString documentId,
                                                           QVariantMap fields);

private:
    // A request for the collection, or for one of its documents (idInPath), or to create one.
    QCoro::Task<Outcome<QNetworkRequest>> request(QString collection, QString documentId,
                                                  bool idInPath) const;
    [[nodiscard]] static Outcome<FirestoreDocument> documentFrom(const RestReply& reply);

    QNetworkAccessManager& m_network;
    QUrl m_base;
    QString m_projectId;
    IdTokenSource& m_tokens;
    Credentials m_credentials;
    int m_timeoutMs;
};
