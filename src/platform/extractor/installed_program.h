#pragma once

#include "common/platform_error.h"

#include <QString>

// A program the app keeps in a folder of its own under a fixed name, replaced only by rename
// within that folder so that the name always holds a whole program. The version it replaces
// stays beside it as "<name>.previous" until the new one has proved that it runs.
class InstalledProgram {
public:
    InstalledProgram(QString folder, QString name);

    QString path() const;
    QString previousPath() const;
    bool exists() const;

    // Makes the verified file (in the same folder) executable and puts it in place; the
    // current version, if any, becomes the previous one.
    [[nodiscard]] Outcome<void> replaceWith(const QString& verifiedFile) const;
    // Puts the previous version back in place of a new one that does not run; without a
    // previous version the new one is removed.
    [[nodiscard]] Outcome<void> restorePrevious() const;

private:
    QString m_folder;
    QString m_name;
};
