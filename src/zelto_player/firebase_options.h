#pragma once

#include <QString>

// Options of the native Firebase client, used only where that client runs (Android, iOS, macOS).
// The values are deployment settings; the desktop builds never read them.
struct FirebaseOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString storageBucket;
    QString iosClientId;
    QString iosBundleId;
};

struct DefaultFirebaseOptions {
    static bool isSupportedDevice();
};
