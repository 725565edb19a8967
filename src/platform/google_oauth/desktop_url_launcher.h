/*
 * A UrlLauncher that hands addresses to the desktop's default handler.
 */
#pragma once

#include "url_launcher.h"

class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override;
};
