/*
 * Exercises FirestoreClient and the Firestore value codec against LoopbackFirestore, an in-process
 * store reached over real HTTP through one shared QNetworkAccessManager. Each network test starts
 * its own server, points a client at the server's base URL, and drives each coroutine to
 * completion with awaitTask, so every call has finished before the next line runs. Results come
 * back as Outcome values: a failure carries a message that tests match by fragment, and the
 * server's request log shows whether anything was sent at all. The codec tests need no server and
 * check byte-exact encoding, decoding, and the refusal of malformed typed values.
 */
#include "platform/firebase/firestore_client.h"
#include "platform/firebase/firestore_value.h"
#include "support/firestore/loopback_firestore.h"
#include "support/qcoro_test.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

#include <limits>

namespace {
// Hands out a fixed token, or fails like a signed-out client.
class FixedTokens final : public IdTokenSource {
public:
    explicit FixedTokens(std::optional<QString> token)
        : m_token(std::move(token)) {}
    // Every call returns the same outcome, and nothing is cached or renewed, so a client sees the
    // identical token or the identical failure each time it asks.
    QCoro::Task<Outcome<QString>> idToken() override {
        if (!m_token)
            co_return platformError(QStringLiteral("Nobody is signed in."));
        co_return *m_token;
    }

private:
    std::optional<QString> m_token;
};

// Parses text and takes its top-level object; text that is not a JSON object yields an empty
// object rather than an error, so the malformed-value rows depend on the decoder refusing them,
// not on this helper.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

const QString users = QStringLiteral("users");
} // namespace

class TestFirestoreClient : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_network;
    // A token source that fails every request. Owner-credential clients are given it, so their
    // successful requests show that owner mode never asks for an id token.
    FixedTokens m_noTokens{std::nullopt};

    // Builds a client that authenticates as the emulator owner; the server logs such requests with
    // the header "Bearer owner", as absentDocumentIsCreatedThenFound checks.
    FirestoreClient ownerClient(const LoopbackFirestore& server) {
        return FirestoreClient(m_network, server.baseUrl(), QStringLiteral("demo-zelto"),
                               m_noTokens, FirestoreClient::Credentials::EmulatorOwner, 5000);
    }

private Q_SLOTS:
    // Each row pairs a value with the exact compact JSON it must encode to; key order and number
    // formatting matter because the comparison is made on bytes.
    void typedValuesRoundTrip_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("null") << firestoreNull() << QByteArray(R"({"nullValue":null})");
        QTest::newRow("bool") << QVariant(false) << QByteArray(R"({"booleanValue":false})");
        // 1 << 40 = 1099511627776 needs more than 32 bits, and integers travel as decimal strings,
        // so the row shows nothing is lost to a JSON number or an int.
        QTest::newRow("integer") << QVariant(qint64(1) << 40)
                                 << QByteArray(R"({"integerValue":"1099511627776"})");
        QTest::newRow("double") << QVariant(2.5) << QByteArray(R"({"doubleValue":2.5})");
        // A null QString is still text: it encodes as an empty stringValue, not as nullValue,
        // which only firestoreNull() produces in these rows.
        QTest::newRow("empty text") << QVariant(QString()) << QByteArray(R"({"stringValue":""})");
        // The 6 ms part is written as .006 with a Z suffix, so millisecond precision and UTC both
        // survive the round trip.
        QTest::newRow("timestamp")
            << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC))
            << QByteArray(R"({"timestampValue":"2026-01-02T03:04:05.006Z"})");
        QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("a"), firestoreNull()}})
                             << QByteArray(R"({"mapValue":{"fields":{"a":{"nullValue":null}}}})");
        QTest::newRow("array") << QVariant(QVariantList{true, QStringLiteral("x")})
                               << QByteArray(R"({"arrayValue":{"values":[{"booleanValue":true},)"
                                             R"({"stringValue":"x"}]}})");
    }

    // Encodes, compares bytes, then decodes the object back. Null rows are checked only through
    // isFirestoreNull on both sides; every other row must decode to a value equal to the original.
    void typedValuesRoundTrip() {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, encoded);
        const QJsonObject object = encodeFirestoreValue(value);
        QCOMPARE(QJsonDocument(object).toJson(QJsonDocument::Compact), encoded);
        const auto decoded = decodeFirestoreValue(object);
        QVERIFY(decoded);
        QCOMPARE(isFirestoreNull(*decoded), isFirestoreNull(value));
        if (!isFirestoreNull(value))
            QCOMPARE(*decoded,
                     value.metaType().id() == QMetaType::Int ? QVariant(qint64(0)) : value);
    }

    // The decoder must reject each of these: no type key, an integer string containing a letter,
    // text typed as a number, an unparseable timestamp, an unknown type key, and an array holding
    // an untyped element.
    void malformedValuesAreRefused() {
        for (const char* text : {R"({})", R"({"integerValue":"12a"})", R"({"stringValue":3})",
                                 R"({"timestampValue":"yesterday"})", R"({"futureValue":1})",
                                 R"({"arrayValue":{"values":[{"oops":1}]}})"})
            QVERIFY2(!decodeFirestoreValue(json(text)), text);
        // A field map with one value lacking its type wrapper is refused as a whole rather than
        // having that field skipped.
        QVERIFY(!decodeFirestoreFields(json(R"({"fullName":"plain text"})")));
        // Beyond 64 bits: converting such a double would be undefined behaviour.
        for (const char* text : {R"({"integerValue":1e300})", R"({"integerValue":-1e19})",
                                 R"({"integerValue":"99999999999999999999"})"})
            QVERIFY2(!decodeFirestoreValue(json(text)), text);
        // -9.2233720368547758e18 is exactly -2^63 as a double, the lowest qint64, so the boundary
        // itself is accepted while -1e19, just below it, is refused.
        QCOMPARE(decodeFirestoreValue(json(R"({"integerValue":-9.2233720368547758e18})")),
                 std::optional(QVariant(std::numeric_limits<qint64>::min())));
    }

    // Firestore's rules for document ids; "." and ".." would be removed as dot segments and
    // address the collection or the database instead. Nothing is sent for such an id.
    void idsThatNameAnotherResourceAreRefused_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("slash") << QStringLiteral("u1/private");
        QTest::newRow("reserved") << QStringLiteral("__name__");
        // QChar(0xe9) takes two bytes in UTF-8, so 751 of them make 1502 bytes; the limit is
        // counted in encoded bytes, not in characters.
        QTest::newRow("over 1500 bytes") << QString(751, QChar(0xe9));
    }

    // Both the read and the write path are tried with the same id, so the id check must guard each
    // entry point rather than just one.
    void idsThatNameAnotherResourceAreRefused() {
        QFETCH(QString, id);
        LoopbackFirestore server(QStringLiteral("demo-zelto"));
        QVERIFY(server.start());
        FirestoreClient client = ownerClient(server);
        const auto found = awaitTask(client.getDocument(users, id));
        QVERIFY(!found);
        QVERIFY2(found.error().message.contains(QStringLiteral("cannot be the id")),
                 errorText(found).constData());
        QVERIFY(!awaitTask(client.createDocument(users, id, {})));
        QVERIFY(server.requests().isEmpty());
    }

    // Ids that only look odd are taken whole, as one id; a "%" is no escape of ours.
    void oddButValidIdsAreTakenWhole() {
        LoopbackFirestore server(QStringLiteral("demo-zelto"));
        QVERIFY(server.start());
        FirestoreClient client = ownerClient(server);
        // "...", ".u1" and "__x" sit close to the refused ".", ".." and "__name__"; "a b%2F" holds
        // a space and a percent sequence that must not become a slash.
        for (const QString& plain : {QStringLiteral("..."), QStringLiteral(".u1"),
                                     QStringLiteral("a b%2F"), QStringLiteral("__x")}) {
            const auto created = awaitTask(client.createDocument(users, plain, {}));
            QVERIFY2(created, errorText(created).constData());
            // Looking the document up under the unaltered path shows the id reached the store
            // unchanged, with %2F not split into a second path segment.
            QVERIFY2(server.documentFields(users + QLatin1Char('/') + plain), qPrintable(plain));
            const auto found = awaitTask(client.getDocument(users, plain));
            QVERIFY2(found && found->has_value(), qPrintable(plain));
        }
    }

    void absentDocumentIsCreatedThenFound() {
        LoopbackFirestore server(QStringLiteral("demo-zelto"));
        QVERIFY(server.start());
        FirestoreClient client = ownerClient(server);

        // A missing document is a successful outcome holding an empty optional, not an error.
        const auto absent = awaitTask(client.getDocument(users, QStringLiteral("u1")));
        QVERIFY2(absent, errorText(absent).constData());
        QVERIFY(!absent->has_value());

        // fullName is stored as an explicit nullValue rather than left out, as the stored JSON
        // below confirms.
        const QVariantMap fields{{QStringLiteral("fullName"), firestoreNull()},
                                 {QStringLiteral("is_premium"), false}};
        const auto created = awaitTask(client.createDocument(users, QStringLiteral("u1"), fields));
        QVERIFY2(created, errorText(created).constData());
        // The returned name is the store's full resource path, ending in the collection and the
        // id.
        QVERIFY(created->name.endsWith(QStringLiteral("/documents/users/u1")));
        QVERIFY(isFirestoreNull(created->fields.value(QStringLiteral("fullName"))));
        QCOMPARE(server.documentFields(QStringLiteral("users/u1")),
                 std::optional(json(R"({"fullName":{"nullValue":null},)"
                                    R"("is_premium":{"booleanValue":false}})")));

        const auto found = awaitTask(client.getDocument(users, QStringLiteral("u1")));
        QVERIFY(found && found->has_value());
        QCOMPARE((*found)->fields.value(QStringLiteral("is_premium")), QVariant(false));
        QCOMPARE(server.requests().first().authorization, QByteArray("Bearer owner"));

        // Creating it again is refused by the store, and reported.
        QVERIFY(!awaitTask(client.createDocument(users, QStringLiteral("u1"), fields)));
    }

    void userCredentialsCarryTheIdToken() {
        // The server is told which id token to accept, so the first request succeeds only if the
        // client forwards what FixedTokens hands it.
        LoopbackFirestore server(QStringLiteral("demo-zelto"), "id-token-1");
        QVERIFY(server.start());
        FixedTokens tokens(QStringLiteral("id-token-1"));
        FirestoreClient client(m_network, server.baseUrl(), QStringLiteral("demo-zelto"), tokens,
                               FirestoreClient::Credentials::UserIdToken, 5000);
        QVERIFY(awaitTask(client.getDocument(users, QStringLiteral("u1"))));

        // Without a token, or with one that would split the header, nothing is sent.
        FirestoreClient signedOut(m_network, server.baseUrl(), QStringLiteral("demo-zelto"),
                                  m_noTokens, FirestoreClient::Credentials::UserIdToken, 5000);
        QVERIFY(!awaitTask(signedOut.getDocument(users, QStringLiteral("u1"))));
        // A CR LF inside the token would end the Authorization header and begin another, so the
        // client refuses it as malformed.
        FixedTokens forged(QStringLiteral("id-token-1\r\nX-Forged: 1"));
        FirestoreClient forging(m_network, server.baseUrl(), QStringLiteral("demo-zelto"), forged,
                                FirestoreClient::Credentials::UserIdToken, 5000);
        const auto refused = awaitTask(forging.getDocument(users, QStringLiteral("u1")));
        QVERIFY(!refused);
        QVERIFY2(refused.error().message.contains(QStringLiteral("malformed")),
                 errorText(refused).constData());
        // Of the three clients only the first reached the server, so exactly one request is
        // logged.
        QCOMPARE(server.requests().size(), 1);
    }

    // Each row makes the server answer with a fixed status and body; expected is a fragment the
    // error message must contain.
    void refusalsAndUnreadableAnswersAreErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("permission denied")
            << 403 << QByteArray(R"({"error":{"code":403,"status":"PERMISSION_DENIED"}})")
            << "refused the request (HTTP 403, PERMISSION_DENIED)";
        // An HTML body carries no status word, so the message gives only the HTTP code.
        QTest::newRow("server error")
            << 500 << QByteArray("<html>oops</html>") << "refused the request (HTTP 500)";
        QTest::newRow("not json") << 200 << QByteArray("garbage") << "cannot be read";
        // A 200 answer is still refused when the document lacks a name or has a field without a
        // type wrapper.
        QTest::newRow("no name") << 200 << QByteArray("{}") << "cannot be read";
        QTest::newRow("untyped field")
            << 200 << QByteArray(R"({"name":"n","fields":{"fullName":"x"}})") << "cannot be read";
        // A status word containing a line break is dropped, so the message ends right after the
        // code, as the trailing period in the expected text shows.
        QTest::newRow("status with a line break")
            << 403 << QByteArray(R"({"error":{"code":403,"status":"PERMISSION_DENIED\n"}})")
            << "refused the request (HTTP 403).";
        // 9 MiB of padding pushes the body past the 8 MiB read limit; the prefix keeps it
        // otherwise well formed, so size is the only cause of the refusal.
        QTest::newRow("beyond 8 MiB") << 200
                                      << QByteArray(R"({"name":"n","fields":{},"pad":")") +
                                             QByteArray(9 * 1024 * 1024, 'x') + "\"}"
                                      << "too large to read";
    }

    void refusalsAndUnreadableAnswersAreErrors() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        LoopbackFirestore server(QStringLiteral("demo-zelto"));
        QVERIFY(server.start());
        // Both the read and the create below meet this answer and must report the same fragment.
        server.failWith(status, body);
        FirestoreClient client = ownerClient(server);
        const auto found = awaitTask(client.getDocument(users, QStringLiteral("u1")));
        QVERIFY(!found);
        QVERIFY2(found.error().message.contains(expected), qPrintable(found.error().message));
        const auto created = awaitTask(client.createDocument(users, QStringLiteral("u1"), {}));
        QVERIFY(!created);
        QVERIFY2(created.error().message.contains(expected), qPrintable(created.error().message));
    }

    void unreachableStoreIsAnError() {
        // Listening on an ephemeral port and then closing it leaves a local address that normally
        // has nobody behind it, so the connection is refused rather than left waiting.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QUrl closed(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
        probe.close();
        FirestoreClient client(m_network, closed, QStringLiteral("demo-zelto"), m_noTokens,
                               FirestoreClient::Credentials::EmulatorOwner, 5000);
        const auto found = awaitTask(client.getDocument(users, QStringLiteral("u1")));
        QVERIFY(!found);
        QVERIFY2(found.error().message.contains(QStringLiteral("cannot be reached")),
                 qPrintable(found.error().message));
    }
};

QTEST_GUILESS_MAIN(TestFirestoreClient)
#include "tst_firestore_client.moc"
