#pragma once

// Call first in a test's main. Outside such a session it replaces the test program with itself run
// in a private D-Bus session whose bus has no Secret Service, and returns an exit code only when
// that cannot be done; inside it returns 0 and the test goes on.
int runInBusWithoutSecretService(char* argv[]);

// QTEST_GUILESS_MAIN for a test that runs on such a bus.
#define ZELTO_TEST_MAIN_WITHOUT_SECRET_SERVICE(TestObject)                                         \
    int main(int argc, char* argv[]) {                                                             \
        if (const int failed = runInBusWithoutSecretService(argv))                                 \
            return failed;                                                                         \
        QCoreApplication app(argc, argv);                                                          \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
