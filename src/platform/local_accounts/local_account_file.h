#pragma once

#include "common/platform_error.h"
#include "stored_local_account.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>

// The one file of accounts on this computer, shared by every running instance of the app.
// Reads see a whole file (writes are atomic renames). Every change takes a lock file beside it,
// reads the file anew, applies the change and writes the result back, so concurrent changes from
// several instances all survive. The file is readable by its owner only, in a private folder.
class LocalAccountFile {
public:
    // Gives the accounts to write, or an error that leaves the file as it was.
    using Change =
        std::function<Outcome<QList<StoredLocalAccount>>(QList<StoredLocalAccount> accounts)>;
    enum class WhenUnreadable {
        Fail,
        // The unreadable file is renamed aside for the user and the change starts from nothing.
        SetAside,
    };

    explicit LocalAccountFile(QString filePath,
                              std::chrono::milliseconds lockWait = std::chrono::seconds(5));

    // A missing file reads as no accounts; an unreadable one as an error, leaving it untouched.
    [[nodiscard]] Outcome<QList<StoredLocalAccount>> read() const;
    [[nodiscard]] Outcome<void> update(const Change& change,
                                       WhenUnreadable whenUnreadable = WhenUnreadable::Fail);

private:
    [[nodiscard]] Outcome<void> preparePrivateFolder() const;
    [[nodiscard]] Outcome<void> setAside() const;
    [[nodiscard]] Outcome<void> write(const QList<StoredLocalAccount>& accounts) const;

    QString m_filePath;
    std::chrono::milliseconds m_lockWait;
};
