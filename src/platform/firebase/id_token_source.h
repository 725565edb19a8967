#pragma once

#include "common/platform_error.h"

#include <QCoroTask>
#include <QString>

// Hands out a current identity token, renewing it first when it has expired.
class IdTokenSource {
public:
    virtual ~IdTokenSource() = default;
    virtual QCoro::Task<Outcome<QString>> idToken() = 0;
};
