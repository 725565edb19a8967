/*
 * Shows a directory-only file dialog, modal over the whole application, and suspends the coroutine
 * until the dialog finishes. It then returns the first selected path, or nothing.
 */
#include "file_dialog_folder_picker.h"

#include <QCoroSignal>
#include <QFileDialog>

#include <memory>

QCoro::Task<std::optional<QString>> FileDialogFolderPicker::chooseFolder(QString title) {
    // The application window is a Quick window, so the dialog has no widget parent.
    const std::unique_ptr<QFileDialog, void (*)(QFileDialog*)> dialog(
        new QFileDialog(nullptr, title), [](QFileDialog* d) { d->deleteLater(); });
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
    const QStringList chosen = dialog->selectedFiles();
    // A rejected dialog, or one that reports no path or an empty first path, counts as a cancel.
    if (result != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}
