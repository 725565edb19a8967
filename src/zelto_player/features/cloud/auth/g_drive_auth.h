#pragma once

#include "g_drive_auth_mixin.h"

#include <memory>

class AuthenticatedHttpClient;

// Grants an HTTP client for Google Drive on the user's behalf.
class GDriveAuth : public GDriveAuthMixin {
public:
    using GDriveAuthMixin::GDriveAuthMixin;

    // Reuses the stored grant (refreshing an expired token) or asks the user's consent.
    virtual QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> login() = 0;
    // As login, but a stored access token is renewed even before its expiry: for when Drive
    // refused it, as it does once the user revoked the app's access.
    virtual QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> loginRenewingToken() = 0;

    // The last login found that Google had ended the stored grant (revoked, or expired) and
    // forgot it: the next login asks for consent.
    bool grantEnded() const { return m_grantEnded; }

protected:
    void setGrantEnded() { m_grantEnded = true; }

private:
    bool m_grantEnded = false;
};
