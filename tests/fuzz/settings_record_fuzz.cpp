// The settings record as the secure storage hands it back (compact JSON).
#include "fuzz_support.h"

#include "zelto_player/features/settings/data/zelto_music_settings_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Outcome<ZeltoMusicSettingsModel> model =
        ZeltoMusicSettingsModel::fromJson(Fuzz::bytes(data, size));
    if (!model) {
        Fuzz::check(!model.error().message.isEmpty(), "a refusal says why");
        return 0;
    }
    // The record is written back as it was read, and that text reads as the same record.
    const QByteArray written = model->toJson().toCompactJson();
    const Outcome<ZeltoMusicSettingsModel> again = ZeltoMusicSettingsModel::fromJson(written);
    Fuzz::check(again && *again == *model, "a record survives a write and read");
    Fuzz::check(again->toJson().toCompactJson() == written, "writing a record is stable");
    return 0;
}
