#pragma once

#include "platform/secure_storage/keychain_secure_storage.h"
#include "support/google/browser_url_launcher.h"
#include "support/google/drive_test_server.h"
#include "support/google/google_oauth_test_server.h"
#include "support/qcoro_test.h"
#include "support/test_env.h"
#include "zelto_player/features/cloud/auth/g_drive_auth_context.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"

#include <QTest>

#include <chrono>
#include <memory>

// Google's OAuth and Drive servers on loopback, the user's browser and the real keyring,
// with storage keys of their own for each test.
struct DriveFixture {
    std::unique_ptr<GoogleOAuthTestServer> oauth;
    std::unique_ptr<DriveTestServer> drive;
    std::shared_ptr<KeychainSecureStorage> storage;
    std::shared_ptr<BrowserUrlLauncher> browser;
    std::chrono::milliseconds consentTimeLimit{std::chrono::seconds(10)};

    bool start(bool userAnswers = true) {
        oauth = std::make_unique<GoogleOAuthTestServer>();
        drive = std::make_unique<DriveTestServer>(*oauth);
        storage = std::make_shared<KeychainSecureStorage>(
            TestEnv::uniqueStorageService(QStringLiteral("drive")));
        browser = std::make_shared<BrowserUrlLauncher>(userAnswers);
        return oauth->listen() && drive->listen();
    }

    void stop() {
        for (const char* key : {"type", "data", "expiry", "refreshToken"})
            awaitTask(storage->remove(QLatin1String(key)));
        browser.reset();
        // The loopback servers must outlive their connections, which close as the clients go.
        QTest::qWait(100);
        drive.reset();
        oauth.reset();
    }

    GDriveAuthContext context() const {
        return {oauth->clientConfig(), consentTimeLimit, storage, browser, nullptr};
    }

    // An audio file in the app folder, which the first sign-in (the browser consenting) makes.
    QString addToAppFolder(const QString& name, const QByteArray& content = {}) const {
        GDriveImpl gateway(drive->baseUrl(), context());
        const auto folder = awaitTask(gateway.getFolderId());
        return drive->addItem(name, QStringLiteral("audio/mpeg"),
                              folder.value_or(std::nullopt).value_or(QString()), content);
    }

    std::optional<QString> stored(const char* key) const {
        return awaitTask(storage->read(QLatin1String(key))).value();
    }

    void store(const char* key, const QString& value) const {
        QVERIFY(awaitTask(storage->write(QLatin1String(key), value)));
    }
};
