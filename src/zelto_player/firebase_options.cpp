/*
 * Answers true only for Android, iOS and macOS builds, fixed at compile time.
 */
#include "firebase_options.h"

#include <QtGlobal>

bool DefaultFirebaseOptions::isSupportedDevice() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}
