#pragma once

#include "g_drive_auth_context.h"

#include "common/platform_error.h"

#include <QCoroTask>

// The sign-out shared by every Drive authorization.
class GDriveAuthMixin {
public:
    explicit GDriveAuthMixin(GDriveAuthContext context);
    virtual ~GDriveAuthMixin() = default;

    // Forgets the stored grant, then asks Google, without waiting, to revoke it there too.
    QCoro::Task<Outcome<void>> logOut();

protected:
    const GDriveAuthContext& context() const { return m_context; }

private:
    GDriveAuthContext m_context;
};
