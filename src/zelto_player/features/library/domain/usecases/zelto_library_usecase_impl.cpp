#include "zelto_library_usecase_impl.h"

#include "zelto_player/features/library/data/folder_watch.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"

#include <QPointer>

ZeltoLibraryUsecaseImpl::ZeltoLibraryUsecaseImpl(ZeltoMusicSettingsUsecase& settings,
                                                 QObject* parent)
    : QObject(parent)
    , m_settings(settings) {}

QCoro::Task<Outcome<bool>> ZeltoLibraryUsecaseImpl::listenFolderChanges() {
    const QPointer<ZeltoLibraryUsecaseImpl> self(this);
    const auto settings = co_await m_settings.getSettings();
    if (!settings)
        co_return std::unexpected(settings.error());
    const QString folder = settings->cloudSettings.downloadsFolder.value_or(QString());
    if (self && !folder.isEmpty()) {
        // A folder that cannot be watched is logged by the watch and otherwise ignored.
        auto* watch = new FolderWatch(folder, this);
        if (!watch->start())
            delete watch;
    }
    co_return true;
}
