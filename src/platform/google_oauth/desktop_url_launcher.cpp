/*
 * Opens an address with the desktop's default handler through QDesktopServices.
 */
#include "desktop_url_launcher.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopUrlLauncher::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
