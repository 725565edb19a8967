#pragma once

#include "g_drive_auth.h"

#include <QUrl>

class GDriveSecureStorage;

// The desktop authorization: consent in the system browser, answer on a loopback address.
class GDriveAuthConsoleImpl final : public GDriveAuth {
public:
    using GDriveAuth::GDriveAuth;

    QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> login() override;
    QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> loginRenewingToken() override;

private:
    QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> signIn(bool renewToken);
    QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>>
    forgetEndedGrant(GDriveSecureStorage& storage);
    void _prompt(const QUrl& address) const;
};

// What the user is told when Google has ended the stored grant.
QString driveAccessEndedSentence();

// The authorization for the running platform.
std::unique_ptr<GDriveAuth> gdriveAuth(GDriveAuthContext context);
