#pragma once

#include "g_drive_auth.h"

#include <QUrl>

// The desktop authorization: consent in the system browser, answer on a loopback address.
class GDriveAuthConsoleImpl final : public GDriveAuth {
public:
    using GDriveAuth::GDriveAuth;

    QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> login() override;

private:
    void _prompt(const QUrl& address) const;
};

// The authorization for the running platform.
std::unique_ptr<GDriveAuth> gdriveAuth(GDriveAuthContext context);
