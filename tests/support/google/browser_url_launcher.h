#pragma once

#include "platform/google_oauth/url_launcher.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>

// Stands in for the user's browser: it loads the consent address and follows the redirect
// back to the app's loopback listener. With following off it only records the address,
// like a user who never answers.
class BrowserUrlLauncher final : public UrlLauncher {
public:
    explicit BrowserUrlLauncher(bool follow = true)
        : m_follow(follow) {}

    bool openUrl(const QUrl& url) override;
    // The user comes back to (or walks away from) the browser for the next addresses.
    void setFollow(bool follow) { m_follow = follow; }
    const QList<QUrl>& opened() const { return m_opened; }

private:
    bool m_follow;
    QList<QUrl> m_opened;
    QNetworkAccessManager m_network;
};
