#pragma once

#include "zelto_player/features/settings/domain/folder_picker.h"

// FolderPicker over QFileDialog, opened without blocking the event loop and modal over the
// application's windows.
class FileDialogFolderPicker final : public FolderPicker {
public:
    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override;
};
