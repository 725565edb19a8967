/*
 * Reads the test script's directories from environment variables and makes a storage service name
 * that is fresh for each call.
 */
#include "test_env.h"

#include <QUuid>

namespace TestEnv {
QString sourceDir() {
    return qEnvironmentVariable("ZELTO_TEST_SOURCE_DIR");
}

QString binaryDir() {
    return qEnvironmentVariable("ZELTO_TEST_BINARY_DIR");
}

// For testName "x" this gives "zeltomusic-test-x-" followed by a new UUID without braces.
QString uniqueStorageService(const QString& testName) {
    return QStringLiteral("zeltomusic-test-") + testName + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace TestEnv
