#pragma once

#include "zelto_library_usecase.h"

#include <QObject>

class ZeltoMusicSettingsUsecase;

// Watches live as children of this object until it is destroyed.
class ZeltoLibraryUsecaseImpl final : public QObject, public ZeltoLibraryUsecase {
    Q_OBJECT

public:
    explicit ZeltoLibraryUsecaseImpl(ZeltoMusicSettingsUsecase& settings,
                                     QObject* parent = nullptr);

    QCoro::Task<Outcome<bool>> listenFolderChanges() override;

private:
    ZeltoMusicSettingsUsecase& m_settings;
};
