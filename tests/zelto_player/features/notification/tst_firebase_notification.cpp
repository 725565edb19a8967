/*
 * Checks the Firebase notification feature against a fake messaging client. initialize asks for
 * permission and then a token only when the supported flag is true, and it stops with the
 * permission error if that request fails. After handleForegroundNotification, each notification
 * body is written to the given console device. The fake records each request in one list, so the
 * tests compare whole call sequences. Messages are delivered by emitting the client's signals
 * directly.
 */
#include "support/qcoro_test.h"
#include "zelto_player/features/notification/data/messaging_client.h"
#include "zelto_player/features/notification/domain/firebase_notification_impl.h"

#include <QBuffer>
#include <QTest>

namespace {
// A messaging client that records what it is asked and delivers what the test sends.
class FakeMessagingClient final : public MessagingClient {
public:
    // Each request is appended in call order, and the tests compare the whole list, so an extra or
    // reordered request fails them.
    QStringList calls;
    // When set, requestPermission fails with this text.
    std::optional<QString> permissionError;

    QCoro::Task<Outcome<void>> requestPermission() override {
        calls << QStringLiteral("permission");
        if (permissionError)
            co_return platformError(*permissionError);
        co_return Outcome<void>();
    }
    QCoro::Task<Outcome<QString>> token() override {
        calls << QStringLiteral("token");
        co_return QStringLiteral("device-token");
    }
};

// Builds a message whose notification has a fixed title and the given body, with an empty data
// map.
RemoteMessage withBody(std::optional<QString> body) {
    return {RemoteNotification{QStringLiteral("title"), std::move(body)}, {}};
}
} // namespace

class TestFirebaseNotification : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initializeRegistersOnlyWhereSupported_data() {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("desktop") << false << QStringList{};
        QTest::newRow("supported device")
            << true << QStringList{QStringLiteral("permission"), QStringLiteral("token")};
    }
    void initializeRegistersOnlyWhereSupported() {
        QFETCH(bool, supported);
        QFETCH(QStringList, calls);
        FakeMessagingClient client;
        // The second argument is the supported flag, and the "desktop" row passes false and
        // expects no requests at all.
        FirebaseNotificationImpl notifications(client, supported);
        QVERIFY(awaitTask(notifications.initialize()));
        QCOMPARE(client.calls, calls);
    }

    void aFailedPermissionRequestEndsInitialize() {
        FakeMessagingClient client;
        client.permissionError = QStringLiteral("The notification service is unreachable.");
        FirebaseNotificationImpl notifications(client, true);
        const auto initialized = awaitTask(notifications.initialize());
        QCOMPARE(initialized.error().message,
                 QStringLiteral("The notification service is unreachable."));
        // Only "permission" is recorded, so a failed permission request ends initialize before the
        // token is requested.
        QCOMPARE(client.calls, QStringList{QStringLiteral("permission")});
    }

    void printsTheBodyOfEachNotification() {
        FakeMessagingClient client;
        QBuffer console;
        console.open(QIODevice::WriteOnly);
        FirebaseNotificationImpl notifications(client, false, &console);

        // This is emitted before handleForegroundNotification is called, so its body must not
        // reach the console.
        Q_EMIT client.messageReceived(withBody(QStringLiteral("before subscribing")));
        notifications.handleForegroundNotification();
        Q_EMIT client.messageReceived(withBody(QStringLiteral("new song")));
        // A message that carries only data and no notification prints nothing.
        Q_EMIT client.messageReceived(RemoteMessage{std::nullopt, {{QStringLiteral("k"), 1}}});
        // A notification without a body prints nothing, not even an empty line.
        Q_EMIT client.messageReceived(withBody(std::nullopt));
        // Messages that opened the app are printed too, so the output is "new song\nopened\n": one
        // body per line, in arrival order.
        Q_EMIT client.messageOpenedApp(withBody(QStringLiteral("opened")));
        QCOMPARE(console.data(), QByteArray("new song\nopened\n"));
    }
};

QTEST_GUILESS_MAIN(TestFirebaseNotification)
#include "tst_firebase_notification.moc"
