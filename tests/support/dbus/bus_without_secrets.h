#pragma once

// Call first in a test's main. Outside such a session it replaces the test program with itself run
// in a private D-Bus session whose bus has no Secret Service, and returns an exit code only when
// that cannot be done; inside it returns 0 and the test goes on.
int runInBusWithoutSecretService(char* argv[]);
