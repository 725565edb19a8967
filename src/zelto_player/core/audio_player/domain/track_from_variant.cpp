/*
 * Accepts a QVariant only when it holds exactly the track record type; anything else is logged and
 * yields nothing.
 */
#include "track_from_variant.h"

#include "common/logging.h"

std::optional<ZeltoMusicMetaDataModel> trackFromVariant(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<ZeltoMusicMetaDataModel>()) {
        qCWarning(lcPlayback) << "ignored a value that is not a track:" << value.typeName();
        return std::nullopt;
    }
    return value.value<ZeltoMusicMetaDataModel>();
}
