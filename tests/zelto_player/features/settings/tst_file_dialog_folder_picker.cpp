/*
 * Drives the file-dialog folder picker under the offscreen platform. The test starts a choice and
 * waits for a visible QFileDialog among the top-level widgets. It checks the dialog's title,
 * application modality and directory mode, then accepts or rejects the dialog. Accepting must
 * yield the directory set on the dialog, and rejecting must yield nothing.
 */
#include "support/qcoro_test.h"
#include "zelto_player/features/settings/data/file_dialog_folder_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

class TestFileDialogFolderPicker : public QObject {
    Q_OBJECT

    static QFileDialog* openDialog() {
        // Keeps the last visible file dialog found, or null while none is shown.
        QFileDialog* found = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                found = dialog;
        }
        return found;
    }

public:
    // QTEST_MAIN calls this before the application exists, so the dialog can be shown without a
    // display.
    static void initMain() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

private Q_SLOTS:
    void answersTheChosenFolderOrNothing_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void answersTheChosenFolderOrNothing() {
        QFETCH(bool, accept);
        QTemporaryDir folder;
        FileDialogFolderPicker picker;
        // The task is held but not awaited yet, so the test can find and answer the dialog while
        // the choice is pending.
        auto choice = picker.chooseFolder(QStringLiteral("select downloads folder for zeltomusic"));

        // The dialog may only appear after the event loop runs, so this polls until it is visible.
        QTRY_VERIFY(openDialog() != nullptr);
        QFileDialog* dialog = openDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("select downloads folder for zeltomusic"));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        dialog->setDirectory(folder.path());
        if (accept)
            static_cast<QDialog*>(dialog)->accept();
        else
            dialog->reject();

        // The choice completes only after the dialog was accepted or rejected above.
        const auto chosen = awaitTask(std::move(choice));
        QCOMPARE(chosen, accept ? std::optional<QString>(folder.path()) : std::nullopt);
    }
};

QTEST_MAIN(TestFileDialogFolderPicker)
#include "tst_file_dialog_folder_picker.moc"
