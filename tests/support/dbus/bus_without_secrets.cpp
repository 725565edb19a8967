/*
 * Re-executes the test inside dbus-run-session with a configuration from the source tree, passing
 * the original arguments after "--". The marker variable is set before execvp so the new program
 * inherits it and returns 0 on its second call; execvp returns only on failure, which is reported
 * as 1.
 */
#include "bus_without_secrets.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
const char* const insideMarker = "ZELTO_BUS_WITHOUT_SECRETS";
}

int runInBusWithoutSecretService(char* argv[]) {
    if (std::getenv(insideMarker))
        return 0;
    const char* sourceDir = std::getenv("ZELTO_TEST_SOURCE_DIR");
    if (!sourceDir) {
        std::fputs("ZELTO_TEST_SOURCE_DIR is not set: run this test through ctest\n", stderr);
        return 1;
    }
    const std::string config = std::string("--config-file=") + sourceDir +
                               "/tests/support/dbus/session_without_secrets.conf";
    std::vector<char*> command{const_cast<char*>("dbus-run-session"),
                               const_cast<char*>(config.c_str()), const_cast<char*>("--")};
    for (char** argument = argv; *argument; ++argument)
        command.push_back(*argument);
    command.push_back(nullptr);
    setenv(insideMarker, "1", 1);
    execvp(command.front(), command.data());
    std::perror("dbus-run-session");
    return 1;
}
