#pragma once

#include "common/platform_error.h"
#include "library_state.h"
#include "zelto_player/core/cubit/cubit.h"

#include <QCoroTask>

class ZeltoLibraryUsecase;

// The library screen's state holder. It has no loaded library yet: it stays in
// LibraryInitial and passes the screen's folder watch on to the library service.
class LibraryCubit : public Cubit<LibraryState> {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)

public:
    // LibraryInitial.
    enum class Status { Idle };
    Q_ENUM(Status)

    explicit LibraryCubit(ZeltoLibraryUsecase& library, QObject* parent = nullptr);

    Status status() const { return statusOf<Status>(); }

    // Starts a watch of the downloads folder without waiting for it; a failure is logged.
    Q_INVOKABLE void listenFolderChanges();

private:
    ZeltoLibraryUsecase& m_library;
};
