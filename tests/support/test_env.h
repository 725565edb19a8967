#pragma once

#include <QString>

// Paths and services the test script provides.
namespace TestEnv {
QString sourceDir();
QString binaryDir();
// A secure-storage service name of its own for each test run, so runs never see each other's keys.
QString uniqueStorageService(const QString& testName);
} // namespace TestEnv
