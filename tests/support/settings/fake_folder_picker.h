#pragma once

#include "zelto_player/features/settings/domain/folder_picker.h"

#include <QStringList>

// Answers every folder choice with `answer` (nothing: the user cancels).
class FakeFolderPicker final : public FolderPicker {
public:
    std::optional<QString> answer;
    QStringList titles;

    QCoro::Task<std::optional<QString>> chooseFolder(QString title) override {
        titles << title;
        // A copy: QCoro moves from an lvalue given to co_return.
        co_return std::optional<QString>(answer);
    }
};
