#pragma once

class QUrl;

// Opens an address in the user's default browser.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Returns false when no application could be asked to open the address.
    virtual bool openUrl(const QUrl& url) = 0;
};
