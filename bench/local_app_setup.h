#pragma once

#include "zelto_player/injection_container.h"

#include <QTemporaryDir>
#include <QUuid>

// The whole app as a new user starts it, offline, with local accounts and everything it stores
// kept in `dir`: what the benchmarks of whole-app figures run.
inline AppConfig localBenchConfig() {
    qunsetenv("FIREBASE_AUTH_EMULATOR_HOST");
    AppConfig config;
    config.probeAddresses = {QStringLiteral("127.0.0.1:9")};
    config.secureStorageService =
        QStringLiteral("zelto-bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    return config;
}

inline PlatformOverrides localBenchOverrides(const QTemporaryDir& dir) {
    PlatformOverrides overrides;
    overrides.nullAudioOutput = true;
    overrides.boxDirectory = dir.filePath(QStringLiteral("box"));
    overrides.accountsFile = dir.filePath(QStringLiteral("accounts.json"));
    overrides.libraryFile = dir.filePath(QStringLiteral("library.sqlite"));
    overrides.temporaryDirectory = dir.path();
    return overrides;
}
