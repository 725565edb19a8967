#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The platform's folder chooser.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;

    // The chosen folder's path, or nothing when the user cancels.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title) = 0;
};
