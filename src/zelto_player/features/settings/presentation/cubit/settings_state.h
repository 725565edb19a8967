#pragma once

#include "zelto_player/features/settings/data/zelto_music_settings_model.h"

#include <memory>
#include <variant>

struct SettingsInitialState {
    static constexpr const char* name = "SettingsInitialState";
    bool operator==(const SettingsInitialState&) const = default;
};

// Compares by the identity of the record it carries, so every re-read is a new state.
struct SettingsLoadSuccessState {
    static constexpr const char* name = "SettingsLoadSuccessState";
    std::shared_ptr<const ZeltoMusicSettingsModel> settings;
    bool operator==(const SettingsLoadSuccessState&) const = default;
};

using SettingsState = std::variant<SettingsInitialState, SettingsLoadSuccessState>;
