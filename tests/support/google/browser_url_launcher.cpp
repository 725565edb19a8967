/*
 * Records each opened address and, while following, fetches it with a GET whose reply deletes
 * itself once finished.
 */
#include "browser_url_launcher.h"

#include <QNetworkReply>

bool BrowserUrlLauncher::openUrl(const QUrl& url) {
    m_opened.append(url);
    if (m_follow) {
        QNetworkReply* reply = m_network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    return true;
}
