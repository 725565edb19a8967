#pragma once

#include <QString>

struct RestReply;

// A clear sentence for a failed identity-service call (never containing a key or token).
QString authErrorText(const RestReply& reply);
