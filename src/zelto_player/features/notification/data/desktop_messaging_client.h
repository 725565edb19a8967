#pragma once

#include "messaging_client.h"

// The messaging client of desktop platforms, which have no push delivery: it never delivers
// a message and refuses permission and token requests.
class DesktopMessagingClient final : public MessagingClient {
    Q_OBJECT

public:
    using MessagingClient::MessagingClient;

    QCoro::Task<Outcome<void>> requestPermission() override;
    QCoro::Task<Outcome<QString>> token() override;
};
