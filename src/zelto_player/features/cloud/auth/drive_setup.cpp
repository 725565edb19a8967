/*
 * Returns nothing when both the OAuth client id and the secret hold more than whitespace;
 * otherwise, a sentence pointing at the config file.
 */
#include "drive_setup.h"

std::optional<QString> driveSetupProblem(const GDriveAuthContext& context) {
    if (!context.client.clientId.trimmed().isEmpty() &&
        !context.client.clientSecret.trimmed().isEmpty())
        return std::nullopt;
    return QStringLiteral("google drive is not set up: add clientId and clientSecret under "
                          "[google] in ") +
           context.configFilePath;
}
