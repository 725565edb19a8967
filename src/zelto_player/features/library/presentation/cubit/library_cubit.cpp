#include "library_cubit.h"

#include "common/logging.h"
#include "zelto_player/features/library/domain/usecases/zelto_library_usecase.h"

static_assert(statusNames<LibraryState, LibraryCubit::Status::Idle, LibraryInitial>);

LibraryCubit::LibraryCubit(ZeltoLibraryUsecase& library, QObject* parent)
    : Cubit(LibraryInitial{}, parent)
    , m_library(library) {}

void LibraryCubit::listenFolderChanges() {
    QCoro::connect(m_library.listenFolderChanges(), this, [](const Outcome<bool>& started) {
        if (!started)
            qCWarning(lcLibrary).noquote()
                << "The downloads folder is not watched:" << started.error().message;
    });
}
