#include "library_cubit.h"

#include "common/logging.h"
#include "zelto_player/features/library/domain/usecases/zelto_library_usecase.h"

LibraryCubit::LibraryCubit(ZeltoLibraryUsecase& library, QObject* parent)
    : Cubit(LibraryInitial{}, parent)
    , m_library(library) {}

void LibraryCubit::listenFolderChanges() {
    listen(m_library.listenFolderChanges());
}

QCoro::Task<void> LibraryCubit::listen(QCoro::Task<Outcome<bool>> watch) {
    const auto started = co_await std::move(watch);
    if (!started)
        qCWarning(lcLibrary).noquote()
            << "The downloads folder is not watched:" << started.error().message;
}
