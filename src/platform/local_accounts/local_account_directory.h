#pragma once

#include "local_account.h"
#include "local_account_file.h"
#include "scrypt_parameters.h"

#include <QCoroTask>

#include <optional>

// Accounts kept on this computer, for when no cloud project is configured: sign-up and sign-in
// with e-mail and password, and the profile's name. E-mail addresses match case-insensitively
// after trimming. Error texts for the sign-in cases are the same sentences the Firebase client
// gives. Every operation reads the file anew, so other instances' changes are seen at once.
// The directory must outlive the tasks it starts.
class LocalAccountDirectory {
public:
    static constexpr int minimumPasswordLength = 6;

    explicit LocalAccountDirectory(QString filePath,
                                   ScryptParameters parameters = defaultScryptParameters());

    // Whether the accounts file can be read (a missing file can: it holds no accounts yet).
    [[nodiscard]] Outcome<void> readable() const;

    // Refuses an invalid address, a password shorter than 6 characters and an address already
    // registered. An unreadable accounts file is renamed aside and a new one started.
    QCoro::Task<Outcome<LocalAccount>> signUp(QString email, QString password,
                                              std::optional<QString> fullName);
    // An unknown address and a wrong password give the same error after the same time.
    QCoro::Task<Outcome<LocalAccount>> signIn(QString email, QString password);

    [[nodiscard]] Outcome<std::optional<LocalAccount>> account(const QString& userId) const;
    [[nodiscard]] Outcome<void> setFullName(const QString& userId, std::optional<QString> fullName);

private:
    QCoro::Task<void> strengthenHash(QString userId, QString oldHash, QString password);

    LocalAccountFile m_file;
    ScryptParameters m_parameters;
    QString m_decoyHash;
};
